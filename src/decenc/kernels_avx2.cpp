// The AVX2 kernels of the decoding library, format by format; what a step leaves over goes to
// the scalar kernels. Built on the AVX2 level's flags; every helper stays inside this file.
#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/squeeze_patterns.h"
#include "decenc/binhex_alphabet.h"
#include "decenc/binhex_six_bits.h"
#include "decenc/kernel_levels.h"
#include "decenc/quoted_printable_run.h"
#include "decenc/uu_alphabets.h"

namespace mimkelv::decenc {
namespace {

// Base64 and UUE encoding: 24 bytes (reading 28) to 32 six-bit values, one per byte, in character
// order.
[[gnu::always_inline]] inline __m256i Unpack24(const std::uint8_t* in) {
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

// XXE and BinHex decoding: 32 characters of any 64-character alphabet (7-bit ASCII) to 24 bytes,
// by a table lookup of eight 16-entry rows. Row h holds characters 16h to 16h + 15; a value with
// its high bit set marks a character outside the alphabet. Made from the alphabet while compiling:
// no function of a library type is then built on this file's flags.
struct Rows {
  alignas(32) std::uint8_t row[8][32];
};

consteval Rows MakeRows(const char* alphabet) {
  Rows r{};
  for (auto& row : r.row)
    for (auto& v : row) v = 0x80;
  for (int i = 0; i < 64; ++i) {
    const auto c = static_cast<unsigned char>(alphabet[i]);
    r.row[c >> 4][c & 15] = r.row[c >> 4][(c & 15) + 16] = static_cast<std::uint8_t>(i);
  }
  return r;
}

// The 32 values of 32 characters; false when one is outside the alphabet.
[[gnu::always_inline]] inline bool TableValues32(const char* in, const Rows& rows,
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

}  // namespace

// Base64: 32 characters to 24 bytes and 24 bytes to 32 characters a step, with whole-line forms
// for MIME's 76-character lines.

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

// Each MIME line of 76 characters: three overlapping 32-character blocks (0, 32 and 44; 44 is a
// whole number of groups) give its 57 bytes.
std::size_t Base64DecodeLines76Avx2(const char* in, const char* end, std::size_t max_lines,
                                    std::uint8_t* out, const char** next) {
  std::size_t lines = 0;
  while (lines < max_lines && end - in >= 78) {
    const std::size_t eol = in[76] == '\n' ? 1 : (in[76] == '\r' && in[77] == '\n') ? 2 : 0;
    if (eol == 0 || !DecodeBlock32(in, out) || !DecodeBlock32(in + 32, out + 24) ||
        !DecodeBlock32(in + 44, out + 33))
      break;
    out += 57;
    in += 76 + eol;
    ++lines;
  }
  *next = in;
  return lines;
}

std::size_t Base64EncodeBlockAvx2(const std::uint8_t* in, std::size_t n, char* out) {
  char* o = out;
  std::size_t i = 0;
  // 24 bytes per step; the loads reach 4 bytes beyond the step, so the last ones stay scalar.
  while (i + 28 <= n) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), Base64Chars32(Unpack24(in + i)));
    i += 24;
    o += 32;
  }
  return static_cast<std::size_t>(o - out) + Base64EncodeBlockScalar(in + i, n - i, o);
}

// The 57 bytes of each 76-character line: blocks at 0, 24 and 33 (overlapping), reading 4 more.
char* Base64EncodeLines57Avx2(const std::uint8_t* in, std::size_t lines, const char* eol,
                              std::size_t eol_size, char* out) {
  for (; lines > 0; --lines, in += 57) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Base64Chars32(Unpack24(in)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), Base64Chars32(Unpack24(in + 24)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 44), Base64Chars32(Unpack24(in + 33)));
    std::memcpy(out + 76, eol, eol_size);
    out += 76 + eol_size;
  }
  return out;
}

// Quoted-printable: 32 bytes a step while they hold only text, "=XX", soft line breaks, line
// ends and single blanks inside a line; then the scalar kernel's text run, copying plain runs 32
// bytes at a time.

namespace {

struct Avx2Wide {
  static constexpr bool kCopies32 = true;

  // Bit k set: in[k] is one of the characters the state machine must look at.
  [[gnu::always_inline]] static unsigned SpecialMask32(const char* in) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i special = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(s, _mm256_set1_epi8('=')),
                        _mm256_cmpeq_epi8(s, _mm256_set1_epi8(' '))),
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(s, _mm256_set1_epi8('\t')),
                                        _mm256_cmpeq_epi8(s, _mm256_set1_epi8('\r'))),
                        _mm256_cmpeq_epi8(s, _mm256_set1_epi8('\n'))));
    return static_cast<unsigned>(_mm256_movemask_epi8(special));
  }

  [[gnu::always_inline]] static void Copy32(const char* in, std::uint8_t* out) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
  }
};

// Per byte of x: its value as a hex digit (either case), 0 where it is none; *valid marks the
// digits.
[[gnu::always_inline]] inline __m256i HexDigits(__m256i x, __m256i* valid) {
  const __m256i d = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
  const __m256i is_digit = _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
  const __m256i l =
      _mm256_sub_epi8(_mm256_or_si256(x, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
  const __m256i is_letter = _mm256_cmpeq_epi8(_mm256_min_epu8(l, _mm256_set1_epi8(5)), l);
  *valid = _mm256_or_si256(is_digit, is_letter);
  return _mm256_or_si256(_mm256_and_si256(d, is_digit),
                         _mm256_and_si256(_mm256_add_epi8(l, _mm256_set1_epi8(10)), is_letter));
}

[[gnu::always_inline]] inline std::uint32_t Bits(__m256i v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

[[gnu::always_inline]] inline std::uint8_t* PutKept16(const SqueezePattern* table, __m128i v,
                                                      unsigned keep, std::uint8_t* out) {
  const __m128i pattern = _mm_load_si128(reinterpret_cast<const __m128i*>(table[keep]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, pattern));
  return out + __builtin_popcount(keep);
}

// 32 bytes a step while they hold only text, "=XX", soft line breaks ("=" CR LF or "=" LF), line
// ends and single blanks inside a line; anything else (blanks that may trail, a stray "=") stops
// it for the state machine. Needs two bytes after each step; writes at most what it reads.
// Returns where it stopped.
[[gnu::noinline]] std::size_t VectorRun(const char* data, std::size_t i, std::size_t stop,
                                        std::size_t size, std::uint8_t*& out) {
  const SqueezePattern* const table = SqueezePatterns();
  const __m256i eq = _mm256_set1_epi8('=');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i tab = _mm256_set1_epi8('\t');
  std::uint8_t* o = out;
  std::uint64_t carry = 0;  // bytes at the start of this step that the last step's "=" used
  while (i + 32 <= stop && i + 34 <= size) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 1));
    const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 2));
    const __m256i eqs = _mm256_cmpeq_epi8(v, eq);
    __m256i valid1, valid2;
    const __m256i high = HexDigits(v1, &valid1);
    const __m256i low = HexDigits(v2, &valid2);
    const __m256i escapes = _mm256_and_si256(eqs, _mm256_and_si256(valid1, valid2));
    const std::uint32_t e = Bits(eqs);
    const std::uint32_t x = Bits(escapes);
    const __m256i lf1 = _mm256_cmpeq_epi8(v1, lf);
    const std::uint32_t soft_crlf =
        e & Bits(_mm256_and_si256(_mm256_cmpeq_epi8(v1, cr), _mm256_cmpeq_epi8(v2, lf)));
    const std::uint32_t soft_lf = e & Bits(lf1);
    const __m256i blanks = _mm256_or_si256(_mm256_cmpeq_epi8(v, blank), _mm256_cmpeq_epi8(v, tab));
    // A blank before a blank or a line end may be trailing: the state machine decides.
    const __m256i blank_end =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v1, blank), _mm256_cmpeq_epi8(v1, tab)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(v1, cr), lf1));
    const std::uint32_t stray = e & ~(x | soft_crlf | soft_lf);
    if ((stray | Bits(_mm256_and_si256(blanks, blank_end))) != 0) break;
    const std::uint64_t drop = carry | (std::uint64_t{x} << 1) | (std::uint64_t{x} << 2) |
                               soft_crlf | (std::uint64_t{soft_crlf} << 1) |
                               (std::uint64_t{soft_crlf} << 2) | soft_lf |
                               (std::uint64_t{soft_lf} << 1);
    const std::uint32_t keep = ~static_cast<std::uint32_t>(drop);
    const __m256i decoded = _mm256_or_si256(
        _mm256_and_si256(_mm256_slli_epi16(high, 4), _mm256_set1_epi8(static_cast<char>(0xF0))),
        low);
    const __m256i value = _mm256_blendv_epi8(v, decoded, escapes);
    std::uint8_t* const next = o + __builtin_popcount(keep);
    std::uint8_t* const mid = PutKept16(table, _mm256_castsi256_si128(value), keep & 0xFFFF, o);
    PutKept16(table, _mm256_extracti128_si256(value, 1), keep >> 16, mid);
    o = next;
    carry = drop >> 32;
    i += 32;
  }
  out = o;
  return i + static_cast<std::size_t>(__builtin_popcountll(carry));
}

}  // namespace

std::size_t QpTextRunAvx2(const char* data, std::size_t i, std::size_t stop, std::size_t size,
                          std::uint8_t*& out) {
  i = VectorRun(data, i, stop, size, out);
  return QpTightRun<Avx2Wide>(data, i, stop, size, out);
}

// UUE and XXE: a full line's 60 characters in two overlapping steps of 32, and a full UUE line
// written from its 45 bytes the same way.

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

constexpr Rows kXxeRows = MakeRows(kXxeChars);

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

// Each line's 45 bytes (reading 4 more) to its 60 characters: blocks at 0 and 21.
char* UueEncodeLines45Avx2(const std::uint8_t* in, std::size_t lines, char length, const char* eol,
                           std::size_t eol_size, char* out) {
  for (; lines > 0; --lines, in += 45) {
    *out = length;
    for (int k = 0; k < 2; ++k) {
      const __m256i v = Unpack24(in + 21 * k);
      const __m256i zero = _mm256_cmpeq_epi8(v, _mm256_setzero_si256());
      const __m256i chars = _mm256_add_epi8(_mm256_add_epi8(v, _mm256_set1_epi8(0x20)),
                                            _mm256_and_si256(zero, _mm256_set1_epi8(0x40)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 1 + 28 * k), chars);
    }
    std::memcpy(out + 61, eol, eol_size);
    out += 61 + eol_size;
  }
  return out;
}

// BinHex: 32 characters a step to the 192 bits they stand for.

namespace {

struct Avx2Steps {
  static constexpr bool kSteps32 = true;
  static constexpr Rows kRows = MakeRows(kBinHexChars);

  [[gnu::always_inline]] static bool Bits192(const char* in, std::uint8_t* out) {
    __m256i values;
    if (!TableValues32(in, kRows, &values)) return false;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), PackValues32(values));
    return true;
  }
};

}  // namespace

std::size_t BinHexSixBitsAvx2(const unsigned char* in, std::size_t n, std::size_t* consumed,
                              std::uint8_t* raw, std::uint32_t& bits, int& bit_count) {
  return BinHexSixBits<Avx2Steps>(in, n, consumed, raw, bits, bit_count);
}

}  // namespace mimkelv::decenc
