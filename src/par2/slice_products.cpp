/*
 * Computes each output slice as a sum of input slices times factors in GF(2^16), sized to a memory
 * budget. Slices are worked through in bands: the output rows start at zero, inputs are read in
 * rounds and multiplied in, and the finished rows go to the sink. The steps share their buffers
 * without locks, so each pool run must have ended before the next one begins.
 */
#include "par2/slice_products.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "par2/gf16_kernels.h"
#include "par2/packet_reader.h"
#include "par2/worker_pool.h"

namespace mimkelv::par2 {
namespace {

constexpr std::size_t kAlign = 64;
constexpr std::size_t kChunk = 16384;        // bytes of a slice one task works on (of blocks)
constexpr std::size_t kOutputsPerTask = 16;
constexpr std::size_t kMaxGroup = 16;        // input slices read per round

struct Aligned {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, Aligned>;
// aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes become 128.
Buffer Allocate(std::size_t n) {
  return Buffer(static_cast<std::uint8_t*>(std::aligned_alloc(kAlign, (n + kAlign - 1) / kAlign * kAlign)));
}

}  // namespace

ProductsResult ComputeProducts(const SliceProducts& job, WorkerPool& pool, const ProductSink& sink,
                               const ProductProgress& progress) {
  ProductsResult result;
  const std::uint64_t s = job.slice_size;
  const std::size_t outs = job.outputs;
  if (outs == 0) {
    result.ok = true;
    return result;
  }
  // Three quarters of the budget to the outputs, the rest to a round of inputs.
  const std::size_t out_budget = job.memory_budget / 4 * 3;
  // Outputs too large to hold whole are made in bands. With a 160 MiB budget, 40 outputs of 4 MiB
  // exceed the 120 MiB share, so width is about 3 MiB and two bands cover a slice. One split block
  // is the least, even if that exceeds the budget.
  std::uint64_t width = s;
  if (outs * s > out_budget)
    width = std::max<std::uint64_t>(kSplitBlock, out_budget / outs / kSplitBlock * kSplitBlock);
  result.whole_slices = width >= s;
  // Rows in whole blocks of the split layout; the bytes past a slice's end are zeros.
  const std::size_t stride =
      static_cast<std::size_t>((width + kSplitBlock - 1) / kSplitBlock * kSplitBlock);
  const Gf16Kernels& kernels = Gf16KernelTables().Active();
  // In that example 40 MiB are left, room for 13 inputs. The inner min keeps the subtraction from
  // wrapping when the outputs alone exceed the budget; a round then has one input.
  const std::size_t group = static_cast<std::size_t>(std::clamp<std::uint64_t>(
      (job.memory_budget - std::min(job.memory_budget, outs * stride)) / stride, 1, kMaxGroup));
  Buffer out_buf = Allocate(outs * stride);
  Buffer in_buf = Allocate(group * stride);
  if (!out_buf || !in_buf) {
    result.error = "out of memory";
    return result;
  }
  std::vector<std::unique_ptr<FileReader>> files;
  std::map<std::string, std::size_t> file_of;
  for (const SliceSource& in : job.inputs) {
    if (file_of.emplace(in.path, files.size()).second)
      files.push_back(std::make_unique<FileReader>(in.path));
  }
  std::vector<Gf16Factor> factors(outs * group);
  const std::uint64_t total = static_cast<std::uint64_t>(job.inputs.size()) * s;
  std::uint64_t done = 0;
  std::atomic<bool> failed{false};
  std::string error;
  std::mutex error_mutex;
  auto fail = [&](std::string why) {
    std::lock_guard<std::mutex> lock(error_mutex);
    if (!failed.exchange(true)) error = std::move(why);
  };
  for (std::uint64_t x = 0; x < s && !failed; x += width) {
    const std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(width, s - x));
    const std::size_t padded = (len + kSplitBlock - 1) / kSplitBlock * kSplitBlock;
    const std::size_t chunks = (padded + kChunk - 1) / kChunk;
    const std::size_t blocks = (outs + kOutputsPerTask - 1) / kOutputsPerTask;
    pool.Run(outs, [&](std::size_t r) { std::memset(out_buf.get() + r * stride, 0, padded); });
    for (std::size_t g0 = 0; g0 < job.inputs.size() && !failed; g0 += group) {
      const std::size_t gn = std::min(group, job.inputs.size() - g0);
      // Read the round's inputs and make its factors.
      pool.Run(gn + outs, [&](std::size_t t) {
        // Tasks below gn read one input each; the others fill one output's row of factors. The
        // table holds a single round, so it is made again for each round of each band.
        if (t >= gn) {
          const std::size_t r = t - gn;
          for (std::size_t j = 0; j < gn; ++j) PrepareFactor(job.factor(r, g0 + j), factors[r * group + j]);
          return;
        }
        const SliceSource& in = job.inputs[g0 + t];
        thread_local std::vector<std::uint8_t> raw;
        if (raw.size() < padded) raw.resize(padded);
        // An input shorter than a slice counts as zeros past its end: one of 3.5 MiB, in the band
        // from 3 MiB, has half a MiB to read. The memset below clears what an earlier read left in
        // raw.
        const std::uint64_t have = in.length > x ? std::min<std::uint64_t>(in.length - x, len) : 0;
        const FileReader& file = *files[file_of.at(in.path)];
        if (have > 0 && (!file.ok() || file.reader().read(in.offset + x, raw.data(), have) != have)) {
          fail(in.path + ": cannot be read");
          return;
        }
        std::memset(raw.data() + have, 0, padded - have);
        kernels.to_split(raw.data(), in_buf.get() + t * stride, padded);
      });
      if (failed) break;
      // Each task owns one chunk of up to 16 output rows, so no two add to the same bytes. With 40
      // outputs and 192 chunks, task 200 has c = 8 and b = 1: rows 16 to 31 from byte 131072.
      pool.Run(chunks * blocks, [&](std::size_t t) {
        const std::size_t c = t % chunks, b = t / chunks;
        const std::size_t at = c * kChunk, n = std::min(kChunk, padded - at);
        const std::size_t r_end = std::min(outs, (b + 1) * kOutputsPerTask);
        for (std::size_t r = b * kOutputsPerTask; r < r_end; ++r) {
          std::uint8_t* dst = out_buf.get() + r * stride + at;
          for (std::size_t j = 0; j < gn; ++j) {
            const Gf16Factor& f = factors[r * group + j];
            if (f.value != 0) kernels.mul_add(f, in_buf.get() + j * stride + at, dst, n);
          }
        }
      });
      done += gn * len;
      if (progress) progress(std::min(done, total), total);
    }
    if (failed) break;
    pool.Run(outs, [&](std::size_t r) {
      if (failed) return;
      thread_local std::vector<std::uint8_t> plain;
      if (plain.size() < padded) plain.resize(padded);
      kernels.from_split(out_buf.get() + r * stride, plain.data(), padded);
      // The sink may be called from several threads at once, for different outputs, and gets len
      // bytes without the padding.
      if (!sink(r, x, plain.data(), len)) fail("cannot be written");
    });
  }
  // On failure, earlier bands may already have reached the sink.
  result.ok = !failed;
  result.error = error;
  return result;
}

}  // namespace mimkelv::par2
