// BinHex's characters to bytes, before the run-length expansion: the loop that the scalar and the
// AVX2 kernels share, the AVX2 one taking 32 characters a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decenc/binhex_alphabet.h"

namespace mimkelv::decenc {

// The characters of in[0, n) to bytes at raw, line breaks passed over, until one that is neither
// of the alphabet nor a line break; bits and bit_count carry the bits left over from one call to
// the next. Sets *consumed to the characters taken and returns the bytes written. Wide::kSteps32
// says whether 32 alphabet characters go at once, by Wide::Bits192(in, block) (192 bits as 24
// bytes, 32 written; false when a character is outside the alphabet); a Wide type of a kernel
// file's own keeps each instantiation inside its file.
template <typename Wide>
[[gnu::always_inline]] inline std::size_t BinHexSixBits(const unsigned char* in, std::size_t n,
                                                        std::size_t* consumed, std::uint8_t* raw,
                                                        std::uint32_t& bits_io, int& bit_count_io) {
  // Copies of their own: state that the byte stores might alias would be reloaded each byte.
  std::uint32_t bits = bits_io;
  int bit_count = bit_count_io;
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < n) {
    const unsigned char c = in[i];
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if constexpr (Wide::kSteps32) {
      std::uint8_t block[32];
      if (i + 32 <= n && Wide::Bits192(reinterpret_cast<const char*>(in + i), block)) {
        const auto load_be64 = [](const std::uint8_t* p) {
          std::uint64_t v;
          std::memcpy(&v, p, 8);
          return __builtin_bswap64(v);
        };
        const auto store_be64 = [](std::uint8_t* p, std::uint64_t v) {
          v = __builtin_bswap64(v);
          std::memcpy(p, &v, 8);
        };
        // 192 new bits after the 0, 2 or 4 left over; as many are left over after them.
        std::uint64_t a0 = load_be64(block), a1 = load_be64(block + 8), a2 = load_be64(block + 16);
        const int shift = bit_count;
        if (shift != 0) {
          const std::uint64_t pending = bits & ((1u << shift) - 1);
          bits = static_cast<std::uint32_t>(a2 & ((1u << shift) - 1));
          a2 = (a1 << (64 - shift)) | (a2 >> shift);
          a1 = (a0 << (64 - shift)) | (a1 >> shift);
          a0 = (pending << (64 - shift)) | (a0 >> shift);
        }
        store_be64(raw + o, a0);
        store_be64(raw + o + 8, a1);
        store_be64(raw + o + 16, a2);
        o += 24;
        i += 32;
        continue;
      }
    }
    const std::uint8_t v = kBinHexValues.of[c];
    if (v >= 64) break;  // the closing ":", a blank or damage: the byte-wise way decides
    bits = (bits << 6) | v;
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      raw[o++] = static_cast<std::uint8_t>(bits >> bit_count);
    }
    ++i;
  }
  bits_io = bits;
  bit_count_io = bit_count;
  *consumed = i;
  return o;
}

}  // namespace mimkelv::decenc
