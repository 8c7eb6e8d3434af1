// The AVX-512 VBMI2 decoder: 64 bytes a step. Line breaks and escape characters are squeezed out
// by one compress; an "=" in a step's last place carries into the next step. The rare cases
// (blank pairs, "=y", "==", ".." at a line start in the newsreader variant) go to the scalar
// kernel for that stretch.
#include <immintrin.h>

#include "yenc/yenc_kernel_levels.h"

namespace mimkelv {

namespace {

inline std::uint64_t Bit(bool b) { return static_cast<std::uint64_t>(b); }
inline bool IsBreak(std::uint8_t c) { return c == '\r' || c == '\n'; }

}  // namespace

YencDecodeStep YencDecodeBlockAvx512(const std::uint8_t* in, std::size_t n, bool at_end,
                                     std::uint8_t* out, YencDecodeState& state) {
  YencDecodeStep step{};
  if (state.ended) return step;
  const __m512i eq = _mm512_set1_epi8('=');
  const __m512i cr = _mm512_set1_epi8('\r');
  const __m512i lf = _mm512_set1_epi8('\n');
  const __m512i blank = _mm512_set1_epi8(' ');
  const __m512i dot = _mm512_set1_epi8('.');
  const __m512i why = _mm512_set1_epi8('y');
  const __m512i minus42 = _mm512_set1_epi8(42);
  const __m512i minus64 = _mm512_set1_epi8(64);
  const bool newsreader = state.newsreader;
  const std::uint64_t first_column = state.column;
  auto line_start_at = [&](std::size_t k) {
    return k == 0 ? first_column == 0 : IsBreak(in[k - 1]);
  };
  // The column at k, looking back for a line break no further than the last place whose column
  // is known, so that no byte is looked at twice however long the line.
  std::size_t known_at = 0;
  std::uint64_t known_column = first_column;
  auto column_at = [&](std::size_t k) {
    if (k < known_at) {
      known_at = 0;
      known_column = first_column;
    }
    std::size_t j = k;
    while (j > known_at && !IsBreak(in[j - 1])) --j;
    known_column = j > known_at ? k - j : known_column + (k - known_at);
    known_at = k;
    return known_column;
  };

  std::size_t i = 0;
  std::size_t o = 0;
  std::uint64_t carry = 0;  // the previous step ended in an "=": this step's first byte is escaped

  // Two blanks in a row (whatever follows), "=y", "==" and, for the newsreader variant, ".." at a
  // line start: rare, and left to the scalar kernel.
  auto hazards = [&](std::size_t at, __m512i v, __m512i v1, std::uint64_t eqs,
                     std::uint64_t breaks) {
    std::uint64_t h = _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(v, blank), v1, blank) |
                      _mm512_mask_cmpeq_epi8_mask(eqs, v1, why) |
                      _mm512_mask_cmpeq_epi8_mask(eqs, v1, eq);
    if (newsreader) {
      const std::uint64_t starts = (breaks << 1) | Bit(line_start_at(at));
      h |= _mm512_mask_cmpeq_epi8_mask(starts & _mm512_cmpeq_epi8_mask(v, dot), v1, dot);
    }
    return h;
  };
  // Squeezes out line breaks and escape characters and writes the rest.
  auto emit = [&](__m512i v, std::uint64_t eqs, std::uint64_t breaks) {
    const std::uint64_t escaped = (eqs << 1) | carry;
    const std::uint64_t keep = ~(eqs | (breaks & ~escaped));
    __m512i value = _mm512_sub_epi8(v, minus42);
    value = _mm512_mask_sub_epi8(value, escaped, value, minus64);
    _mm512_storeu_si512(out + o, _mm512_maskz_compress_epi8(keep, value));
    o += static_cast<std::size_t>(__builtin_popcountll(keep));
    carry = eqs >> 63;
  };
  auto breaks_of = [&](__m512i v) -> std::uint64_t {
    return _mm512_cmpeq_epi8_mask(v, cr) | _mm512_cmpeq_epi8_mask(v, lf);
  };
  // Returns false when decoding has ended.
  auto run_scalar = [&]() {
    i -= carry;  // let the scalar kernel see the "=" again
    carry = 0;
    state.column = column_at(i);
    const std::size_t end = n - i > 130 ? i + 130 : n;
    const YencDecodeStep s =
        YencDecodeBlockScalar(in + i, end - i, at_end && end == n, out + o, state);
    i += s.consumed;
    o += s.written;
    known_at = i;
    known_column = state.column;
    return !state.ended;
  };

  // The vector loop holds no call, so that its constants stay in registers; a hazard leaves it
  // for one scalar stretch.
  while (!state.ended) {
    bool hazard = false;
    while (i + 65 <= n) {
      const __m512i v = _mm512_loadu_si512(in + i);
      const __m512i v1 = _mm512_loadu_si512(in + i + 1);
      const std::uint64_t eqs = _mm512_cmpeq_epi8_mask(v, eq);
      const std::uint64_t breaks = breaks_of(v);
      if (hazards(i, v, v1, eqs, breaks) != 0) {
        hazard = true;
        break;
      }
      emit(v, eqs, breaks);
      i += 64;
    }
    if (!hazard || !run_scalar()) break;
  }
  if (!state.ended) {
    i -= carry;  // an "=" whose partner is still to come
    state.column = column_at(i);
    const YencDecodeStep s = YencDecodeBlockScalar(in + i, n - i, at_end, out + o, state);
    i += s.consumed;
    o += s.written;
  }
  step.consumed = i;
  step.written = o;
  return step;
}

}  // namespace mimkelv
