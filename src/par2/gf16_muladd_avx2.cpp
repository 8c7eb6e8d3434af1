// The AVX2 multiply-and-add on the split layout: 64 words a block, their low bytes in two
// vectors and their high bytes in two; each nibble looks its product up with one byte shuffle
// per product byte. And the layout's conversions, by byte shuffles within lanes.
#include <immintrin.h>

#include "par2/gf16_kernel_levels.h"

namespace mimkelv::par2 {

void MulAddAvx2(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  const __m256i mask = _mm256_set1_epi8(0x0F);
  __m256i t[8];
  for (int k = 0; k < 8; ++k) {
    t[k] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(f.nibble[k])));
  }
  for (std::size_t i = 0; i < n; i += kSplitBlock) {
    for (std::size_t h = 0; h < 64; h += 32) {
      const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + h));
      const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 64 + h));
      const __m256i n0 = _mm256_and_si256(lo, mask);
      const __m256i n1 = _mm256_and_si256(_mm256_srli_epi16(lo, 4), mask);
      const __m256i n2 = _mm256_and_si256(hi, mask);
      const __m256i n3 = _mm256_and_si256(_mm256_srli_epi16(hi, 4), mask);
      const __m256i plo = _mm256_xor_si256(
          _mm256_xor_si256(_mm256_shuffle_epi8(t[0], n0), _mm256_shuffle_epi8(t[2], n1)),
          _mm256_xor_si256(_mm256_shuffle_epi8(t[4], n2), _mm256_shuffle_epi8(t[6], n3)));
      const __m256i phi = _mm256_xor_si256(
          _mm256_xor_si256(_mm256_shuffle_epi8(t[1], n0), _mm256_shuffle_epi8(t[3], n1)),
          _mm256_xor_si256(_mm256_shuffle_epi8(t[5], n2), _mm256_shuffle_epi8(t[7], n3)));
      auto* dlo = reinterpret_cast<__m256i*>(dst + i + h);
      auto* dhi = reinterpret_cast<__m256i*>(dst + i + 64 + h);
      _mm256_storeu_si256(dlo, _mm256_xor_si256(_mm256_loadu_si256(dlo), plo));
      _mm256_storeu_si256(dhi, _mm256_xor_si256(_mm256_loadu_si256(dhi), phi));
    }
  }
}

// Words 0-15 and 16-31 of a vector pair: even bytes to the front of each lane, odd ones behind,
// then the lanes' halves gathered. The 64 words of a block as two such pairs.
void ToSplitAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0,
                                         2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  for (std::size_t i = 0; i < n; i += kSplitBlock) {
    for (std::size_t h = 0; h < 64; h += 32) {
      // a holds words h to h + 15, b the 16 after them.
      const __m256i a = _mm256_shuffle_epi8(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 2 * h)), split);
      const __m256i b = _mm256_shuffle_epi8(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 2 * h + 32)), split);
      // a: [lo 0-7 | hi 0-7 || lo 8-15 | hi 8-15], b the same for words 16-31.
      const __m256i lo = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xD8);
      const __m256i hi = _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a, b), 0xD8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + h), lo);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 64 + h), hi);
    }
  }
}

void FromSplitAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  for (std::size_t i = 0; i < n; i += kSplitBlock) {
    for (std::size_t h = 0; h < 64; h += 32) {
      // The lanes ordered so that unpacking within them gives words in order.
      const __m256i lo = _mm256_permute4x64_epi64(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + h)), 0xD8);
      const __m256i hi = _mm256_permute4x64_epi64(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 64 + h)), 0xD8);
      const __m256i a = _mm256_unpacklo_epi8(lo, hi);  // words 0-7 || 8-15
      const __m256i b = _mm256_unpackhi_epi8(lo, hi);  // words 16-23 || 24-31
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 2 * h), a);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 2 * h + 32), b);
    }
  }
}

}  // namespace mimkelv::par2
