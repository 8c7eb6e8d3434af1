// Decodes the input with every yEnc kernel this machine may run, in blocks cut where the first
// byte says, and checks that the vector kernels give the scalar kernel's bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/fuzz_kernels.h"
#include "yenc/yenc_decode_kernel.h"
#include "yenc/yenc_kernels.h"

namespace {

using Kernel = mimkelv::YencDecodeStep (*)(const std::uint8_t*, std::size_t, bool, std::uint8_t*,
                                           mimkelv::YencDecodeState&);

std::vector<std::uint8_t> Run(Kernel kernel, const std::uint8_t* data, std::size_t size,
                              std::size_t block, const mimkelv::YencDecodeState& start) {
  mimkelv::YencDecodeState state = start;
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> buf(size + 64);
  std::size_t pos = 0;
  while (pos < size && !state.ended) {
    const std::size_t n = std::min(block, size - pos);
    const bool at_end = pos + n == size;
    const mimkelv::YencDecodeStep step = kernel(data + pos, n, at_end, buf.data(), state);
    out.insert(out.end(), buf.begin(), buf.begin() + step.written);
    // A block of 4 or more always moves on, unless it begins with the end of the data.
    if (step.consumed == 0 && !at_end && !state.ended) __builtin_trap();
    if (step.consumed == 0) break;
    pos += step.consumed;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  mimkelv::YencDecodeState start;
  start.newsreader = data[0] & 1;
  start.line_limit = (data[0] & 2) ? 128 : 0;
  const std::size_t block = 4 + data[1] % 97;
  data += 2;
  size -= 2;
  const auto& tables = mimkelv::YencKernelTables();
  const auto expected =
      Run(tables.Own(mimkelv::KernelLevel::kScalar)->decode, data, size, block, start);
  mimkelv::fuzz::AtEveryKernelLevel([&](mimkelv::KernelLevel level) {
    const mimkelv::YencKernels* own = tables.Own(level);
    if (level != mimkelv::KernelLevel::kScalar && own != nullptr &&
        Run(own->decode, data, size, block, start) != expected)
      __builtin_trap();
  });
  return 0;
}
