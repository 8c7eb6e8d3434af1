// The AVX-512 multiply-and-add on the split layout: a block's 64 low bytes in one vector, its
// 64 high bytes in another, the AVX2 kernel's look-ups on both.
#include <immintrin.h>

#include "par2/gf16_kernel_levels.h"

namespace mimkelv::par2 {

void MulAddAvx512(const Gf16Factor& f, const std::uint8_t* src, std::uint8_t* dst,
                  std::size_t n) {
  // The 16-byte tables repeated in each lane by hand: the broadcast intrinsics of some compilers
  // read an undefined vector, which their warnings refuse.
  alignas(64) std::uint8_t rows[8][64];
  for (int lane = 0; lane < 4; ++lane) {
    for (int b = 0; b < 16; ++b) {
      for (int k = 0; k < 8; ++k) rows[k][16 * lane + b] = f.nibble[k][b];
    }
  }
  const __m512i mask = _mm512_set1_epi8(0x0F);
  __m512i t[8];
  for (int k = 0; k < 8; ++k) t[k] = _mm512_load_si512(rows[k]);
  for (std::size_t i = 0; i < n; i += kSplitBlock) {
    const __m512i lo = _mm512_loadu_si512(src + i);
    const __m512i hi = _mm512_loadu_si512(src + i + 64);
    const __m512i n0 = _mm512_and_si512(lo, mask);
    const __m512i n1 = _mm512_and_si512(_mm512_srli_epi16(lo, 4), mask);
    const __m512i n2 = _mm512_and_si512(hi, mask);
    const __m512i n3 = _mm512_and_si512(_mm512_srli_epi16(hi, 4), mask);
    // Three-way XORs in one instruction each (0x96: a ^ b ^ c), the destination among them.
    const __m512i plo = _mm512_ternarylogic_epi64(
        _mm512_loadu_si512(dst + i),
        _mm512_xor_si512(_mm512_shuffle_epi8(t[0], n0), _mm512_shuffle_epi8(t[2], n1)),
        _mm512_xor_si512(_mm512_shuffle_epi8(t[4], n2), _mm512_shuffle_epi8(t[6], n3)), 0x96);
    const __m512i phi = _mm512_ternarylogic_epi64(
        _mm512_loadu_si512(dst + i + 64),
        _mm512_xor_si512(_mm512_shuffle_epi8(t[1], n0), _mm512_shuffle_epi8(t[3], n1)),
        _mm512_xor_si512(_mm512_shuffle_epi8(t[5], n2), _mm512_shuffle_epi8(t[7], n3)), 0x96);
    _mm512_storeu_si512(dst + i, plo);
    _mm512_storeu_si512(dst + i + 64, phi);
  }
}

}  // namespace mimkelv::par2
