/*
 * Picks the kernel for a block by ActiveKernelLevel() and holds the byte-by-byte one. The vector
 * kernels call that one too, for the input left after their last full step. The column in the
 * state passes through these calls, so line ends fall alike however the input is cut.
 */
#include "yenc/yenc_encode_kernel.h"

#include "base/cpu_features.h"

namespace mimkelv {

std::size_t YencEncodeBlockScalar(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                  YencEncodeState& state) {
  std::uint8_t* o = out;
  unsigned column = state.column;
  for (std::size_t i = 0; i < n; ++i) {
    const auto e = static_cast<std::uint8_t>(in[i] + 42);
    // These four would break the text, so they go out 64 higher behind an "=": input 19 gives 61
    // and is written as "=" and 125.
    if (e == 0 || e == 10 || e == 13 || e == 61) {
      *o++ = '=';
      *o++ = static_cast<std::uint8_t>(e + 64);
      column += 2;
    } else {
      *o++ = e;
      ++column;
    }
    // Tested after a whole pair, so one begun at column 127 is not split. The column left is below
    // 128, as the vector kernels' 127 - column needs.
    if (column >= kYencLineLength) {
      *o++ = '\r';
      *o++ = '\n';
      column = 0;
    }
  }
  state.column = column;
  return static_cast<std::size_t>(o - out);
}

// A build without a vector kernel runs the scalar one in its place.
#ifndef MIMKELV_YENC_AVX2
std::size_t YencEncodeBlockAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                YencEncodeState& state) {
  return YencEncodeBlockScalar(in, n, out, state);
}
#endif

#ifndef MIMKELV_YENC_AVX512
std::size_t YencEncodeBlockAvx512(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                  YencEncodeState& state) {
  return YencEncodeBlockScalar(in, n, out, state);
}
#endif

std::size_t YencEncodeBlock(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                            YencEncodeState& state) {
  switch (ActiveKernelLevel()) {
    case KernelLevel::kAvx512:
      return YencEncodeBlockAvx512(in, n, out, state);
    case KernelLevel::kAvx2:
      return YencEncodeBlockAvx2(in, n, out, state);
    case KernelLevel::kScalar:
      break;
  }
  return YencEncodeBlockScalar(in, n, out, state);
}

}  // namespace mimkelv
