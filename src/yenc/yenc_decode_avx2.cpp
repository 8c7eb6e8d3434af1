// The AVX2 decoder, for processors without AVX-512: 32 bytes a step. Line breaks and escape
// characters are squeezed out by one byte shuffle per 16 bytes, its pattern looked up by the
// 16-bit keep mask; an "=" in a step's last place carries into the next step. The rare cases
// (blank pairs, "=y", "==", ".." at a line start in the newsreader variant) go to the scalar
// kernel for that stretch.
#include <immintrin.h>

#include <cstring>

#include "base/squeeze_patterns.h"
#include "yenc/yenc_decode_kernel.h"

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

// 0xFF where v holds one of the characters of table (one per low nibble; 0x80 for none).
inline __m256i OneOf(__m256i v, __m256i table) {
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v);
}

inline __m256i NibbleTable(char c0, char c9, char ca, char cd) {
  const char none = static_cast<char>(0x80);
  return _mm256_broadcastsi128_si256(_mm_setr_epi8(c0, none, none, none, none, none, none, none,
                                                   none, c9, ca, none, none, cd, none, none));
}

// Whether v (with v1, the same bytes one place on) holds two blanks in a row, "=y" or "==".
inline bool Rare(__m256i v, __m256i v1, __m256i eqs) {
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i pairs = _mm256_and_si256(_mm256_cmpeq_epi8(v, blank), _mm256_cmpeq_epi8(v1, blank));
  const __m256i ends =
      _mm256_and_si256(eqs, _mm256_or_si256(_mm256_cmpeq_epi8(v1, _mm256_set1_epi8('y')),
                                            _mm256_cmpeq_epi8(v1, _mm256_set1_epi8('='))));
  const __m256i any = _mm256_or_si256(pairs, ends);
  return !_mm256_testz_si256(any, any);
}

// ".." at a line start: breaks marks the line breaks of v, prev those of the bytes before it.
inline __m256i LineStartDots(__m256i v, __m256i v1, __m256i breaks, __m256i prev) {
  const __m256i dot = _mm256_set1_epi8('.');
  return _mm256_and_si256(
      _mm256_and_si256(ShiftInPrevious(breaks, prev), _mm256_cmpeq_epi8(v, dot)),
      _mm256_cmpeq_epi8(v1, dot));
}

// Decodes the 32 bytes of v, dropping line breaks and escape characters, and returns the end of
// what it wrote (up to 32 bytes may be written). escaped marks the bytes after an "=".
inline std::uint8_t* Emit(const SqueezePattern* table, __m256i v, __m256i eqs, __m256i breaks,
                          __m256i escaped, __m256i k42, __m256i k106, std::uint8_t* o) {
  const std::uint32_t keep = ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_or_si256(eqs, _mm256_andnot_si256(escaped, breaks))));
  const __m256i value = _mm256_sub_epi8(v, _mm256_blendv_epi8(k42, k106, escaped));
  std::uint8_t* const next = o + __builtin_popcount(keep);
  std::uint8_t* const mid = Put16(table, _mm256_castsi256_si128(value), keep & 0xFFFF, o);
  Put16(table, _mm256_extracti128_si256(value, 1), keep >> 16, mid);
  return next;
}

template <bool kNewsreader>
YencDecodeStep DecodeAvx2(const std::uint8_t* in, std::size_t n, bool at_end, std::uint8_t* out,
                          YencDecodeState& state) {
  YencDecodeStep step;
  if (state.ended) return step;
  const SqueezePattern* const table = SqueezePatterns();
  const char none = static_cast<char>(0x80);
  const __m256i eq = _mm256_set1_epi8('=');
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i cr = _mm256_set1_epi8('\r');
  __m256i k42 = _mm256_set1_epi8(42);
  __m256i k106 = _mm256_set1_epi8(106);
  // Kept in registers: the compiler would otherwise make them afresh in the loop.
  __asm__("" : "+x"(k42), "+x"(k106));
  const __m256i lf = _mm256_set1_epi8('\n');
  // What may follow a blank or an "=" in a rare case: a blank, "y", "=".
  const __m256i second_table = NibbleTable(' ', 'y', none, '=');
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
  // The previous step's last byte in byte 31: a line break before this step (the newsreader
  // variant).
  const __m256i last_byte = _mm256_setr_epi64x(0, 0, 0, static_cast<long long>(0xFFull << 56));
  __m256i prev_break = first_column == 0 ? last_byte : _mm256_setzero_si256();

  std::size_t i = 0;
  std::uint8_t* o = out;
  std::size_t vector_end = 0;  // where the last vector step ended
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
    prev_break = state.column == 0 ? last_byte : _mm256_setzero_si256();
    return !state.ended;
  };
  // One step of 32 bytes; false at a rare case, which is left to the scalar kernel. The first
  // step after the start or a scalar stretch has no escape to carry in; the others find theirs
  // in the byte before, which is an "=" only when it escapes (an "==" is a rare case).
  auto vector_step = [&](bool first) __attribute__((always_inline)) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 1));
    const __m256i eqs = _mm256_cmpeq_epi8(v, eq);
    const __m256i breaks = _mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf));
    // A blank or "=" followed by a blank, "y" or "=": a superset of the rare cases, checked
    // exactly only when it is seen.
    __m256i rare = _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, blank), eqs),
                                    OneOf(v1, second_table));
    if (kNewsreader) rare = _mm256_or_si256(rare, LineStartDots(v, v1, breaks, prev_break));
    if (!_mm256_testz_si256(rare, rare)) [[unlikely]] {
      if (Rare(v, v1, eqs) ||
          (kNewsreader && !_mm256_testz_si256(LineStartDots(v, v1, breaks, prev_break),
                                              LineStartDots(v, v1, breaks, prev_break)))) {
        return false;
      }
    }
    const __m256i escaped =
        first ? ShiftInPrevious(eqs, _mm256_setzero_si256())
              : _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i - 1)),
                                  eq);
    o = Emit(table, v, eqs, breaks, escaped, k42, k106, o);
    if (kNewsreader) prev_break = breaks;
    i += 32;
    vector_end = i;
    return true;
  };

  // The output never runs ahead of the input: 16 bytes are written where 16 were read.
  while (!state.ended) {
    bool hazard = false;
    if (i + 33 <= n) {
      hazard = !vector_step(true);
      while (!hazard && i + 65 <= n) {
        hazard = !vector_step(false) || !vector_step(false);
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
