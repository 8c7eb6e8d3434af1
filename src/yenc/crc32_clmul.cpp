// The CRC-32 fold by carry-less multiplication (PCLMULQDQ, SSE4.1): the same value as the
// tables of crc32.cpp, 64 bytes a step.
#include <immintrin.h>

#include "yenc/yenc_kernel_levels.h"

namespace mimkelv {
namespace {

inline __m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// a folded by the constants k onto next.
inline __m128i Fold(__m128i a, __m128i k, __m128i next) {
  // Each half of a is multiplied by the matching half of k; XOR is addition here, so the products
  // and next can be joined in any order.
  const __m128i lo = _mm_clmulepi64_si128(a, k, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(a, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(hi, next), lo);
}

}  // namespace

// Folds four 128-bit lanes at a time, then reduces (Barrett) to 32 bits. n >= 64, n % 16 == 0;
// crc is the inverted register.
std::uint32_t Crc32FoldClmul(std::uint32_t crc, const unsigned char* buf, std::size_t n) {
  alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
  alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
  alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
  alignas(16) static const std::uint64_t poly[] = {0x01db710641, 0x01f7011641};
  __m128i x1 = Load(buf), x2 = Load(buf + 16), x3 = Load(buf + 32), x4 = Load(buf + 48);
  // The register goes into the first four bytes only, as the table form does with its first word.
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
  buf += 64;
  n -= 64;
  // Each lane is carried 64 bytes on and takes in the block found there. For n = 160, 96 bytes
  // remain after the first load: one turn here, then two of the 16-byte loop.
  while (n >= 64) {
    const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
    const __m128i x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
    const __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
    const __m128i x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
    x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
    x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), Load(buf));
    x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), Load(buf + 16));
    x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), Load(buf + 32));
    x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), Load(buf + 48));
    buf += 64;
    n -= 64;
  }
  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
  // x1 holds the earliest bytes, so it is folded over x2, x3 and x4 in input order.
  x1 = Fold(x1, x0, x2);
  x1 = Fold(x1, x0, x3);
  x1 = Fold(x1, x0, x4);
  while (n >= 16) {
    x1 = Fold(x1, x0, Load(buf));
    buf += 16;
    n -= 16;
  }
  // The low half of x1 is multiplied onto its high half; this must come before the shift that
  // discards the low half.
  x2 = _mm_clmulepi64_si128(x1, x0, 0x10);
  // Keeps the low 32 bits of each 64-bit half.
  x3 = _mm_setr_epi32(~0, 0, ~0, 0);
  x1 = _mm_srli_si128(x1, 8);
  x1 = _mm_xor_si128(x1, x2);
  x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, x3);
  x1 = _mm_clmulepi64_si128(x1, x0, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
  // The Barrett step: the low 32 bits times the second constant of poly give a quotient, cut to 32
  // bits again. Its product with the first constant cancels the low 32 bits of x1, which leaves
  // the remainder in 32-bit lane 1.
  x2 = _mm_and_si128(x1, x3);
  x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
  x2 = _mm_and_si128(x2, x3);
  x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

}  // namespace mimkelv
