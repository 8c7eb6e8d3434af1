// The AVX2 UUE and XXE kernels: a full line's 60 characters in two overlapping steps of 32, and
// a full UUE line written from its 45 bytes the same way.
#include <immintrin.h>

#include "decenc/avx2_table.h"
#include "decenc/avx2_unpack.h"
#include "decenc/kernel_levels.h"
#include "decenc/uu_alphabets.h"

namespace mimkelv::decenc {
namespace {

// 32 UUE characters to 24 bytes: the value is (c - 32) & 63 for c in 0x20..0x60.
[[gnu::always_inline]] inline bool UueBlock32(const char* in, std::uint8_t* out) {
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const __m256i ok = _mm256_and_si256(_mm256_cmpgt_epi8(s, _mm256_set1_epi8(0x1F)),
                                      _mm256_cmpgt_epi8(_mm256_set1_epi8(0x61), s));
  if (_mm256_movemask_epi8(ok) != -1) return false;
  const __m256i values =
      _mm256_and_si256(_mm256_sub_epi8(s, _mm256_set1_epi8(0x20)), _mm256_set1_epi8(0x3F));
  const __m256i m1 = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
  const __m256i m2 = _mm256_madd_epi16(m1, _mm256_set1_epi32(0x00011000));
  const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                        1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(m2, pack),
                                                     _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
  return true;
}

constexpr Avx2Rows kXxeRows = MakeAvx2Rows(kXxeTable);

}  // namespace

// 60 characters of a full line: blocks at 0 and 28 (a whole number of groups), 53 bytes written.
bool UueFullLineAvx2(const char* in, std::uint8_t* out) {
  return UueBlock32(in, out) && UueBlock32(in + 28, out + 21);
}

// The same for XXE, whose alphabet needs a table.
bool XxeFullLineAvx2(const char* in, std::uint8_t* out) {
  __m256i a, b;
  if (!TableValues32(in, kXxeRows, &a) || !TableValues32(in + 28, kXxeRows, &b)) return false;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), PackValues32(a));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 21), PackValues32(b));
  return true;
}

// 45 bytes (reading 4 more) to the 60 characters of a full UUE line: blocks at 0 and 21.
void UueEncodeLine45Avx2(const std::uint8_t* in, char* out) {
  for (int k = 0; k < 2; ++k) {
    const __m256i v = Unpack24Avx2(in + 21 * k);
    const __m256i zero = _mm256_cmpeq_epi8(v, _mm256_setzero_si256());
    const __m256i chars = _mm256_add_epi8(_mm256_add_epi8(v, _mm256_set1_epi8(0x20)),
                                          _mm256_and_si256(zero, _mm256_set1_epi8(0x40)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 28 * k), chars);
  }
}

}  // namespace mimkelv::decenc
