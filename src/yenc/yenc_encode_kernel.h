// The yEnc data kernel: turns raw bytes into escaped, line-broken yEnc text, buffer to buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mimkelv {

// Characters on a data line before it is ended; an escape pair may push a line to 129.
inline constexpr unsigned kYencLineLength = 128;

// Carried from one call to the next so that a stream may be encoded in any blocks.
struct YencEncodeState {
  unsigned column = 0;  // characters already on the current data line
};

// Room the output of one call may need for n input bytes (includes the vector kernels' slack).
constexpr std::size_t YencEncodeBound(std::size_t n) { return 2 * n + n / 32 + 256; }

// Encodes n bytes into out (at least YencEncodeBound(n) bytes) and returns the bytes written.
// Runs the kernel of the active level (YencKernelTables()); every kernel writes the same bytes.
std::size_t YencEncodeBlock(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                            YencEncodeState& state);

}  // namespace mimkelv
