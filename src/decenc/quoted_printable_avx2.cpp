// The AVX2 quoted-printable kernel: 32 bytes a step while they hold only text, "=XX", soft line
// breaks, line ends and single blanks inside a line; then the text run of the scalar kernel,
// copying plain runs 32 bytes at a time.
#include <immintrin.h>

#include "base/squeeze_patterns.h"
#include "decenc/kernel_levels.h"
#include "decenc/quoted_printable_run.h"

namespace mimkelv::decenc {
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

}  // namespace mimkelv::decenc
