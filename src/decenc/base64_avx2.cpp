// The AVX2 Base64 kernels: 32 characters to 24 bytes and 24 bytes to 32 characters a step, with
// whole-line forms for MIME's 76-character lines; the scalar kernels take what is left.
#include <immintrin.h>

#include "decenc/avx2_unpack.h"
#include "decenc/kernel_levels.h"

namespace mimkelv::decenc {
namespace {

// The characters of 32 six-bit values.
[[gnu::always_inline]] inline __m256i Base64Chars32(__m256i values) {
  __m256i index = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
  const __m256i less = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);
  index = _mm256_or_si256(index, _mm256_and_si256(less, _mm256_set1_epi8(13)));
  const __m256i shift =
      _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                       '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,
                       'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                       '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  return _mm256_add_epi8(_mm256_shuffle_epi8(shift, index), values);
}

// 32 characters to 24 bytes per step: nibble lookups validate and translate, two
// multiply-adds pack the 6-bit values. Writes 32 bytes at out; false on a foreign character.
[[gnu::always_inline]] inline bool DecodeBlock32(const char* in, std::uint8_t* out) {
  const __m256i lut_lo =
      _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B,
                       0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                       0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i lut_hi =
      _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m256i lut_roll =
      _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4, -65,
                       -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i slash = _mm256_set1_epi8(0x2F);
  const __m256i merge1 = _mm256_set1_epi32(0x01400140);
  const __m256i merge2 = _mm256_set1_epi32(0x00011000);
  const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                        1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const __m256i hi_n = _mm256_and_si256(_mm256_srli_epi32(s, 4), nibble);
  const __m256i lo_n = _mm256_and_si256(s, nibble);
  const __m256i hi = _mm256_shuffle_epi8(lut_hi, hi_n);
  const __m256i lo = _mm256_shuffle_epi8(lut_lo, lo_n);
  if (!_mm256_testz_si256(lo, hi)) return false;
  const __m256i eq_slash = _mm256_cmpeq_epi8(s, slash);
  const __m256i roll = _mm256_shuffle_epi8(lut_roll, _mm256_add_epi8(eq_slash, hi_n));
  const __m256i values = _mm256_add_epi8(s, roll);
  const __m256i m1 = _mm256_maddubs_epi16(values, merge1);
  const __m256i m2 = _mm256_madd_epi16(m1, merge2);
  const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(m2, pack), lanes);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
  return true;
}

}  // namespace

std::size_t Base64DecodeQuadsAvx2(const char* in, std::size_t n, std::uint8_t* out,
                                  std::size_t* consumed) {
  std::size_t i = 0;
  std::uint8_t* o = out;
  while (i + 32 <= n && DecodeBlock32(in + i, o)) {
    o += 24;
    i += 32;
  }
  std::size_t rest = 0;
  const std::size_t tail = Base64DecodeQuadsScalar(in + i, n - i, o, &rest);
  *consumed = i + rest;
  return static_cast<std::size_t>(o - out) + tail;
}

// One MIME line of 76 characters: three overlapping 32-character blocks (0, 32 and 44; 44 is a
// whole number of groups) give its 57 bytes. False when a character is outside the alphabet.
bool Base64DecodeLine76Avx2(const char* in, std::uint8_t* out) {
  return DecodeBlock32(in, out) && DecodeBlock32(in + 32, out + 24) &&
         DecodeBlock32(in + 44, out + 33);
}

std::size_t Base64EncodeBlockAvx2(const std::uint8_t* in, std::size_t n, char* out) {
  char* o = out;
  std::size_t i = 0;
  // 24 bytes per step; the loads reach 4 bytes beyond the step, so the last ones stay scalar.
  while (i + 28 <= n) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), Base64Chars32(Unpack24Avx2(in + i)));
    i += 24;
    o += 32;
  }
  return static_cast<std::size_t>(o - out) + Base64EncodeBlockScalar(in + i, n - i, o);
}

// The 57 bytes of one 76-character line: blocks at 0, 24 and 33 (overlapping), reading 4 more.
void Base64EncodeLine57Avx2(const std::uint8_t* in, char* out) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Base64Chars32(Unpack24Avx2(in)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), Base64Chars32(Unpack24Avx2(in + 24)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 44), Base64Chars32(Unpack24Avx2(in + 33)));
}

}  // namespace mimkelv::decenc
