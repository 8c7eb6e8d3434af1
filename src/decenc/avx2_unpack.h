// The AVX2 step that Base64 and UUE encoding share: 24 bytes to 32 six-bit values.
#pragma once

#include <cstdint>

#ifndef __AVX2__
#error "for the AVX2 kernel files only, which are built with -mavx2"
#endif
#include <immintrin.h>

namespace mimkelv::decenc {

// 24 bytes (reading 28) to 32 six-bit values, one per byte, in character order.
[[gnu::always_inline]] inline __m256i Unpack24Avx2(const std::uint8_t* in) {
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12));
  __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
  v = _mm256_shuffle_epi8(v, _mm256_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1, 10,
                                             11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
  const __m256i t0 = _mm256_and_si256(v, _mm256_set1_epi32(0x0fc0fc00));
  const __m256i t1 = _mm256_mulhi_epu16(t0, _mm256_set1_epi32(0x04000040));
  const __m256i t2 = _mm256_and_si256(v, _mm256_set1_epi32(0x003f03f0));
  const __m256i t3 = _mm256_mullo_epi16(t2, _mm256_set1_epi32(0x01000010));
  return _mm256_or_si256(t1, t3);
}

}  // namespace mimkelv::decenc
