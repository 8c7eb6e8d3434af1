/*
 * Encodes byte by byte and dispatches to the active level's kernel; the vector kernels finish
 * their tails in the scalar loop, sharing its column state.
 */
#include "yenc/yenc_encode_kernel.h"

#include "yenc/yenc_kernel_levels.h"
#include "yenc/yenc_kernels.h"

namespace mimkelv {

std::size_t YencEncodeBlockScalar(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                  YencEncodeState& state) {
  std::uint8_t* o = out;
  unsigned column = state.column;
  for (std::size_t i = 0; i < n; ++i) {
    // The sum wraps at 256: input 214 becomes 0, written as "=" and "@" (64).
    const auto e = static_cast<std::uint8_t>(in[i] + 42);
    if (e == 0 || e == 10 || e == 13 || e == 61) {
      *o++ = '=';
      *o++ = static_cast<std::uint8_t>(e + 64);
      column += 2;
    } else {
      *o++ = e;
      ++column;
    }
    // Not "==": a pair begun at column 127 jumps to 129.
    if (column >= kYencLineLength) {
      *o++ = '\r';
      *o++ = '\n';
      column = 0;
    }
  }
  state.column = column;
  return static_cast<std::size_t>(o - out);
}

std::size_t YencEncodeBlock(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                            YencEncodeState& state) {
  return YencKernelTables().Active().encode(in, n, out, state);
}

}  // namespace mimkelv
