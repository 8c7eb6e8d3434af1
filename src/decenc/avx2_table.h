// The AVX2 step that XXE and BinHex decoding share: 32 characters of any 64-character alphabet
// (7-bit ASCII) to 24 bytes, by a table lookup of eight 16-entry rows.
#pragma once

#include <array>
#include <cstdint>

#ifndef __AVX2__
#error "for the AVX2 kernel files only, which are built with -mavx2"
#endif
#include <immintrin.h>

namespace mimkelv::decenc {

// The rows of a character-to-value table: row h holds characters 16h to 16h + 15; a value with
// its high bit set marks a character outside the alphabet.
struct Avx2Rows {
  alignas(32) std::uint8_t row[8][32];
};

constexpr Avx2Rows MakeAvx2Rows(const std::array<std::uint8_t, 256>& table) {
  Avx2Rows r{};
  for (int h = 0; h < 8; ++h) {
    for (int l = 0; l < 16; ++l) {
      const std::uint8_t v = table[static_cast<std::size_t>(h * 16 + l)];
      r.row[h][l] = r.row[h][l + 16] = v < 64 ? v : 0x80;
    }
  }
  return r;
}

// The 32 values of 32 characters; false when one is outside the alphabet.
[[gnu::always_inline]] inline bool TableValues32(const char* in, const Avx2Rows& rows,
                                                 __m256i* values) {
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i lo = _mm256_and_si256(s, nibble);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(s, 4), nibble);
  // Characters from 0x80 have a high nibble of 8 or more and match no row.
  __m256i v = _mm256_set1_epi8(static_cast<char>(0x80));
  for (int h = 0; h < 8; ++h) {
    const __m256i row = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows.row[h]));
    v = _mm256_blendv_epi8(v, _mm256_shuffle_epi8(row, lo),
                           _mm256_cmpeq_epi8(hi, _mm256_set1_epi8(static_cast<char>(h))));
  }
  if (_mm256_movemask_epi8(v) != 0) return false;
  *values = v;
  return true;
}

// 32 six-bit values to 24 bytes at out (32 bytes are written).
[[gnu::always_inline]] inline __m256i PackValues32(__m256i values) {
  const __m256i m1 = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
  const __m256i m2 = _mm256_madd_epi16(m1, _mm256_set1_epi32(0x00011000));
  const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                        1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(m2, pack),
                                     _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
}

}  // namespace mimkelv::decenc
