// The AVX-512 multiply-and-add: the AVX2 kernel's method on 64 words a round.
#include <immintrin.h>

#include "par2/gf16_kernel_levels.h"

namespace mimkelv::par2 {

void MulAddAvx512(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst,
                  std::size_t n) {
  // The 16-byte tables repeated in each lane by hand: the broadcast intrinsics of some compilers
  // read an undefined vector, which their warnings refuse.
  alignas(64) std::uint8_t rows[9][64];
  for (int lane = 0; lane < 4; ++lane) {
    for (int b = 0; b < 16; ++b) {
      rows[8][16 * lane + b] = static_cast<std::uint8_t>(b < 8 ? 2 * b : 2 * (b - 8) + 1);
      for (int k = 0; k < 8; ++k) rows[k][16 * lane + b] = f.nibble[k][b];
    }
  }
  const __m512i split = _mm512_load_si512(rows[8]);
  const __m512i mask = _mm512_set1_epi8(0x0F);
  __m512i t[8];
  for (int k = 0; k < 8; ++k) t[k] = _mm512_load_si512(rows[k]);
  std::size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    const __m512i a = _mm512_shuffle_epi8(_mm512_loadu_si512(src + i), split);
    const __m512i b = _mm512_shuffle_epi8(_mm512_loadu_si512(src + i + 64), split);
    // The masked forms: the plain ones read an undefined vector in some compilers' headers.
    const __m512i lo = _mm512_maskz_unpacklo_epi64(0xFF, a, b);
    const __m512i hi = _mm512_maskz_unpackhi_epi64(0xFF, a, b);
    const __m512i n0 = _mm512_and_si512(lo, mask);
    const __m512i n1 = _mm512_and_si512(_mm512_srli_epi16(lo, 4), mask);
    const __m512i n2 = _mm512_and_si512(hi, mask);
    const __m512i n3 = _mm512_and_si512(_mm512_srli_epi16(hi, 4), mask);
    // Three-way XORs in one instruction each (0x96: a ^ b ^ c).
    const __m512i plo = _mm512_xor_si512(
        _mm512_ternarylogic_epi64(_mm512_shuffle_epi8(t[0], n0), _mm512_shuffle_epi8(t[2], n1),
                                  _mm512_shuffle_epi8(t[4], n2), 0x96),
        _mm512_shuffle_epi8(t[6], n3));
    const __m512i phi = _mm512_xor_si512(
        _mm512_ternarylogic_epi64(_mm512_shuffle_epi8(t[1], n0), _mm512_shuffle_epi8(t[3], n1),
                                  _mm512_shuffle_epi8(t[5], n2), 0x96),
        _mm512_shuffle_epi8(t[7], n3));
    _mm512_storeu_si512(dst + i, _mm512_xor_si512(_mm512_loadu_si512(dst + i),
                                                  _mm512_unpacklo_epi8(plo, phi)));
    _mm512_storeu_si512(dst + i + 64, _mm512_xor_si512(_mm512_loadu_si512(dst + i + 64),
                                                       _mm512_unpackhi_epi8(plo, phi)));
  }
  for (; i + 1 < n; i += 2) {
    const unsigned lo = src[i], hi = src[i + 1];
    dst[i] ^= f.nibble[0][lo & 15] ^ f.nibble[2][lo >> 4] ^ f.nibble[4][hi & 15] ^ f.nibble[6][hi >> 4];
    dst[i + 1] ^=
        f.nibble[1][lo & 15] ^ f.nibble[3][lo >> 4] ^ f.nibble[5][hi & 15] ^ f.nibble[7][hi >> 4];
  }
}

}  // namespace mimkelv::par2
