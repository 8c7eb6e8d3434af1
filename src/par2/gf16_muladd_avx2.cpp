// The AVX2 multiply-and-add: 32 words a round. The low and high bytes of the words are gathered
// into two vectors, each nibble looks its product up with one byte shuffle per product byte,
// and the two product vectors are interleaved back into words.
#include <immintrin.h>

#include "par2/gf16_kernel_levels.h"

namespace mimkelv::par2 {

void MulAddAvx2(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0,
                                         2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  const __m256i mask = _mm256_set1_epi8(0x0F);
  __m256i t[8];
  for (int k = 0; k < 8; ++k) {
    t[k] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(f.nibble[k])));
  }
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a =
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), split);
    const __m256i b = _mm256_shuffle_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 32)), split);
    const __m256i lo = _mm256_unpacklo_epi64(a, b);
    const __m256i hi = _mm256_unpackhi_epi64(a, b);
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
    auto* d0 = reinterpret_cast<__m256i*>(dst + i);
    auto* d1 = reinterpret_cast<__m256i*>(dst + i + 32);
    _mm256_storeu_si256(d0, _mm256_xor_si256(_mm256_loadu_si256(d0), _mm256_unpacklo_epi8(plo, phi)));
    _mm256_storeu_si256(d1, _mm256_xor_si256(_mm256_loadu_si256(d1), _mm256_unpackhi_epi8(plo, phi)));
  }
  for (; i + 1 < n; i += 2) {
    const unsigned lo = src[i], hi = src[i + 1];
    dst[i] ^= f.nibble[0][lo & 15] ^ f.nibble[2][lo >> 4] ^ f.nibble[4][hi & 15] ^ f.nibble[6][hi >> 4];
    dst[i + 1] ^=
        f.nibble[1][lo & 15] ^ f.nibble[3][lo >> 4] ^ f.nibble[5][hi & 15] ^ f.nibble[7][hi >> 4];
  }
}

}  // namespace mimkelv::par2
