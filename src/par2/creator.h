// Making a recovery set: the index file (main, file description, slice checksum and creator
// packets) and the volume files "STEM.volFIRST+COUNT.par2" holding 1, 2, 4, ... recovery
// slices, each with copies of the index's packets among them, as par2cmdline lays them out.
// No file is replaced; every file appears under its name only when complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mimkelv::par2 {

class WorkerPool;

struct CreateOptions {
  std::string par2_path;  // the index file: "holiday.par2"
  std::vector<std::string> files;
  std::uint32_t percent = 5;     // recovery slices as a share of the input slices
  std::uint64_t slice_size = 0;  // 0: chosen for at most kDefaultSliceCount slices
  std::string creator = "Created by mimkelv-cli.";
  std::size_t memory_budget = 160u << 20;
};

inline constexpr std::uint32_t kDefaultSliceCount = 2000;

struct CreateResult {
  bool ok = false;
  std::string error;  // one line, naming the file
  std::vector<std::string> written;  // the index first, then the volumes
  std::uint64_t slice_size = 0;
  std::uint32_t input_slices = 0;
  std::uint32_t recovery_slices = 0;
};

// What is being done ("hashing", "computing") and how far, in bytes.
using CreateProgress =
    std::function<void(const char* stage, std::uint64_t done, std::uint64_t total)>;

CreateResult CreateRecoverySet(const CreateOptions& options, WorkerPool& pool,
                               const CreateProgress& progress);

// The volume files' names and their slices: (first exponent, count) each, 1, 2, 4, ... and the
// rest, for count recovery slices.
std::vector<std::pair<std::uint32_t, std::uint32_t>> VolumePlan(std::uint32_t count);
// "holiday.vol07+08.par2": both numbers as wide as the widest of the set.
std::string VolumeName(const std::string& stem, std::uint32_t first, std::uint32_t count,
                       int first_digits, int count_digits);

}  // namespace mimkelv::par2
