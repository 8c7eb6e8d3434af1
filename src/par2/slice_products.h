// Sums of input slices times factors, the one computation behind making recovery slices and
// rebuilding missing input slices. Memory is bounded by a budget, not by the set: when all
// outputs do not fit, they are made a stretch of bytes at a time, each stretch reading every
// input once more. The work of each round is spread over the pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mimkelv::par2 {

class WorkerPool;

struct SliceSource {
  std::string path;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // at most the slice size; zeros fill the rest
};

struct SliceProducts {
  std::uint64_t slice_size = 0;
  std::vector<SliceSource> inputs;
  std::size_t outputs = 0;
  // The factor of input in in output out.
  std::function<std::uint16_t(std::size_t out, std::size_t in)> factor;
  std::size_t memory_budget = 160u << 20;
};

// Gets each output's bytes [begin, begin + n) once they are complete; from pool threads, for
// different outputs at once. False stops the work.
using ProductSink =
    std::function<bool(std::size_t out, std::uint64_t begin, const std::uint8_t* data, std::size_t n)>;
// done and total in input bytes read.
using ProductProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct ProductsResult {
  bool ok = false;
  std::string error;  // a file that could not be read, or the sink's refusal
  bool whole_slices = false;  // each output came in one piece
};

ProductsResult ComputeProducts(const SliceProducts& job, WorkerPool& pool, const ProductSink& sink,
                               const ProductProgress& progress);

}  // namespace mimkelv::par2
