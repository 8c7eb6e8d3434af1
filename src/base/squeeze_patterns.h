// Byte-shuffle patterns for dropping bytes from a 16-byte vector: for each 16-bit keep mask, the
// kept positions first (as shuffle indices), then 0x80 (a zero byte). The vector decoders that
// drop escape characters and line breaks share them.
#pragma once

#include <cstdint>

namespace mimkelv {

// 65536 patterns of 16 bytes (1 MiB), made at the first call. A decode drops few bytes from each
// 16, so it touches few of them.
using SqueezePattern = std::uint8_t[16];
const SqueezePattern* SqueezePatterns();

}  // namespace mimkelv
