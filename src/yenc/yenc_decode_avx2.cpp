// The AVX2 decoder, for processors without AVX-512: 32 bytes a step. Line breaks and escape
// characters are squeezed out by one byte shuffle per 16 bytes, its pattern looked up by the
// 16-bit keep mask; an "=" in a step's last place carries into the next step. The rare cases
// (two blanks before a line break, "=y", "==", ".." at a line start in the newsreader variant)
// go to the scalar kernel for that stretch.
#include <immintrin.h>

#include <cstring>

#include "base/squeeze_patterns.h"
#include "yenc/yenc_kernel_levels.h"

namespace mimkelv {

namespace {

inline bool IsBreak(std::uint8_t c) { return c == '\r' || c == '\n'; }

// Writes the kept bytes of v (16 of them may be written) and returns the end of them.
inline std::uint8_t* Put16(const SqueezePattern* table, __m128i v, unsigned keep,
                           std::uint8_t* out) {
  const __m128i pattern = _mm_load_si128(reinterpret_cast<const __m128i*>(table[keep]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, pattern));
  return out + __builtin_popcount(keep);
}

// Each byte of v moved up one place across the lanes; byte 0 is the last byte of prev.
inline __m256i ShiftInPrevious(__m256i v, __m256i prev) {
  return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(prev, v, 0x21), 15);
}

// A byte shuffle table of 16 entries, the same in both lanes.
inline __m256i Lanes(__m128i t) { return _mm256_broadcastsi128_si256(t); }

// The step's bytes sorted for lookups by low nibble: every byte from "/" up becomes "/", so
// that "=" and the rest of the top share one entry and cannot alias the control characters.
inline __m256i LookupIndex(__m256i v) { return _mm256_min_epu8(v, _mm256_set1_epi8('/')); }

// 0xFF where v holds the character that table has at v's index (0xFF there for none).
inline __m256i Matches(__m256i v, __m256i index, __m256i table) {
  return _mm256_cmpeq_epi8(v, _mm256_shuffle_epi8(table, index));
}

// 0xFF where v holds one of the characters of table (one per low nibble; 0x80 for none).
inline __m256i OneOf(__m256i v, __m256i table) {
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v);
}

inline bool Any(__m256i v) { return _mm256_movemask_epi8(v) != 0; }

// Whether v (with v1 and v2, the same bytes one and two places on) holds two blanks before a
// line break, "=y" or "==". Two blanks within a line are data like any other; when v2 is not
// there (the input ends first), every pair counts.
inline bool Rare(__m256i v, __m256i v1, const std::uint8_t* v2) {
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i eqs = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('='));
  __m256i pairs = _mm256_and_si256(_mm256_cmpeq_epi8(v, blank), _mm256_cmpeq_epi8(v1, blank));
  if (v2 != nullptr) {
    const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v2));
    pairs =
        _mm256_and_si256(pairs, _mm256_or_si256(_mm256_cmpeq_epi8(after, _mm256_set1_epi8('\r')),
                                                _mm256_cmpeq_epi8(after, _mm256_set1_epi8('\n'))));
  }
  const __m256i ends =
      _mm256_and_si256(eqs, _mm256_or_si256(_mm256_cmpeq_epi8(v1, _mm256_set1_epi8('y')),
                                            _mm256_cmpeq_epi8(v1, _mm256_set1_epi8('='))));
  return Any(_mm256_or_si256(pairs, ends));
}

// Whether v holds ".." at a line start; line_start_before says whether its byte 0 starts a line.
inline bool LineStartDots(__m256i v, __m256i v1, bool line_start_before) {
  const __m256i breaks = _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')),
                                         _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')));
  const __m256i before =
      _mm256_setr_epi64x(0, 0, 0, line_start_before ? static_cast<long long>(0xFFull << 56) : 0);
  const __m256i dot = _mm256_set1_epi8('.');
  return Any(
      _mm256_and_si256(_mm256_and_si256(ShiftInPrevious(breaks, before), _mm256_cmpeq_epi8(v, dot)),
                       _mm256_cmpeq_epi8(v1, dot)));
}

// Decodes the 32 bytes of v, dropping the unescaped specials ("=", CR, LF), and returns the end of
// what it wrote (up to 32 bytes may be written). escaped marks the bytes after an "=".
inline std::uint8_t* Emit(const SqueezePattern* table, __m256i v, __m256i specials, __m256i escaped,
                          __m256i k42, __m256i k106, std::uint8_t* o) {
  const std::uint32_t keep =
      ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_andnot_si256(escaped, specials)));
  const __m256i value = _mm256_sub_epi8(v, _mm256_blendv_epi8(k42, k106, escaped));
  std::uint8_t* const next = o + __builtin_popcount(keep);
  std::uint8_t* const mid = Put16(table, _mm256_castsi256_si128(value), keep & 0xFFFF, o);
  Put16(table, _mm256_extracti128_si256(value, 1), keep >> 16, mid);
  return next;
}

template <bool kNewsreader>
YencDecodeStep DecodeAvx2(const std::uint8_t* in, std::size_t n, bool at_end, std::uint8_t* out,
                          YencDecodeState& state) {
  YencDecodeStep step{};
  if (state.ended) return step;
  const SqueezePattern* const table = SqueezePatterns();
  const char none = -1;
  const __m256i eq = _mm256_set1_epi8('=');
  __m256i k42 = _mm256_set1_epi8(42);
  __m256i k106 = _mm256_set1_epi8(106);
  // Kept in registers: the compiler would otherwise make them afresh in the loop.
  __asm__("" : "+x"(k42), "+x"(k106));
  // By LookupIndex: the bytes a step drops unless escaped ("=", CR, LF), and the first bytes of a
  // rare case (a blank, "=", and in the newsreader variant a ".").
  const __m256i specials_table =
      Lanes(_mm_setr_epi8(none, none, none, none, none, none, none, none, none, none, '\n', none,
                          none, '\r', none, '='));
  const __m256i firsts_table =
      Lanes(_mm_setr_epi8(' ', none, none, none, none, none, none, none, none, none, none, none,
                          none, none, kNewsreader ? '.' : none, '='));
  // What may follow a first byte in a rare case: a blank, "y", "=", a "." (newsreader).
  const char nothing = static_cast<char>(0x80);
  const __m256i seconds_table = Lanes(
      _mm_setr_epi8(' ', nothing, nothing, nothing, nothing, nothing, nothing, nothing, nothing,
                    'y', nothing, nothing, nothing, '=', kNewsreader ? '.' : nothing, nothing));
  const std::uint64_t first_column = state.column;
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
  std::uint8_t* o = out;
  std::size_t vector_start = 0;  // where the vector steps took over, at column known_column
  std::size_t vector_end = 0;    // where the last vector step ended
  // An "=" at the end of the last vector step waits for its partner.
  auto pending_eq = [&] {
    return static_cast<std::size_t>(i > 0 && i == vector_end && in[i - 1] == '=');
  };
  auto run_scalar = [&]() {
    i -= pending_eq();  // let the scalar kernel see the "=" again
    state.column = column_at(i);
    const std::size_t end = n - i > 130 ? i + 130 : n;
    const YencDecodeStep s = YencDecodeBlockScalar(in + i, end - i, at_end && end == n, o, state);
    i += s.consumed;
    o += s.written;
    known_at = i;
    known_column = state.column;
    vector_start = i;
    return !state.ended;
  };
  // One step of 32 bytes; false at a rare case, which is left to the scalar kernel. The first
  // step after the start or a scalar stretch has no escape to carry in; the others find theirs
  // in the byte before, which is an "=" only when it escapes (an "==" is a rare case).
  auto vector_step = [&](bool first) __attribute__((always_inline)) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 1));
    const __m256i index = LookupIndex(v);
    const __m256i specials = Matches(v, index, specials_table);
    // A first byte followed by a second: a superset of the rare cases, checked exactly only
    // when it is seen.
    const __m256i rare =
        _mm256_and_si256(Matches(v, index, firsts_table), OneOf(v1, seconds_table));
    if (Any(rare)) [[unlikely]] {
      if (Rare(v, v1, i + 34 <= n ? in + i + 2 : nullptr)) return false;
      if (kNewsreader) {
        const bool line_start = i == vector_start ? known_column == 0 : IsBreak(in[i - 1]);
        if (LineStartDots(v, v1, line_start)) return false;
      }
    }
    const __m256i escaped =
        first ? ShiftInPrevious(_mm256_cmpeq_epi8(v, eq), _mm256_setzero_si256())
              : _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i - 1)),
                                  eq);
    o = Emit(table, v, specials, escaped, k42, k106, o);
    i += 32;
    vector_end = i;
    return true;
  };

  // The output never runs ahead of the input: 16 bytes are written where 16 were read.
  while (!state.ended) {
    bool hazard = false;
    if (i + 33 <= n) {
      hazard = !vector_step(true);
      // Four steps a turn: the loop's own count and test are a share worth saving.
      while (!hazard && i + 129 <= n) {
        hazard = !vector_step(false) || !vector_step(false) || !vector_step(false) ||
                 !vector_step(false);
      }
      while (!hazard && i + 33 <= n) hazard = !vector_step(false);
    }
    if (!hazard || !run_scalar()) break;
  }
  if (!state.ended) {
    i -= pending_eq();  // an "=" whose partner is still to come
    state.column = column_at(i);
    const YencDecodeStep s = YencDecodeBlockScalar(in + i, n - i, at_end, o, state);
    i += s.consumed;
    o += s.written;
  }
  step.consumed = i;
  step.written = static_cast<std::size_t>(o - out);
  return step;
}

}  // namespace

YencDecodeStep YencDecodeBlockAvx2(const std::uint8_t* in, std::size_t n, bool at_end,
                                   std::uint8_t* out, YencDecodeState& state) {
  return state.newsreader ? DecodeAvx2<true>(in, n, at_end, out, state)
                          : DecodeAvx2<false>(in, n, at_end, out, state);
}

}  // namespace mimkelv
