// The AVX2 decoder, for processors without AVX-512: 32 bytes a step, the same plan as the
// AVX-512 kernel, with the squeezing done by byte shuffles from a table of 8-byte patterns.
#include <immintrin.h>

#include <array>
#include <cstring>

#include "yenc/yenc_decode_kernel.h"

namespace mimkelv {

namespace {

inline bool IsBreak(std::uint8_t c) { return c == '\r' || c == '\n'; }

// For each 8-bit keep mask, the kept positions first (as pshufb indices), the rest padding.
constexpr std::array<std::uint64_t, 256> MakeSqueezeTable() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned m = 0; m < 256; ++m) {
    std::uint64_t entry = 0;
    unsigned k = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (m & (1u << bit)) entry |= static_cast<std::uint64_t>(bit) << (8 * k++);
    }
    table[m] = entry;
  }
  return table;
}

constexpr std::array<std::uint64_t, 256> kSqueeze = MakeSqueezeTable();

// Writes the kept bytes of a 16-byte vector at out and returns how many there were.
inline std::size_t Squeeze16(__m128i v, unsigned keep, std::uint8_t* out) {
  const unsigned lo = keep & 0xFF;
  const unsigned hi = keep >> 8;
  const __m128i index = _mm_add_epi8(
      _mm_set_epi64x(static_cast<long long>(kSqueeze[hi]), static_cast<long long>(kSqueeze[lo])),
      _mm_set_epi64x(0x0808080808080808LL, 0));
  const __m128i packed = _mm_shuffle_epi8(v, index);
  const std::size_t n_lo = static_cast<std::size_t>(__builtin_popcount(lo));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n_lo), _mm_unpackhi_epi64(packed, packed));
  return n_lo + static_cast<std::size_t>(__builtin_popcount(hi));
}

// A byte of 0xFF for each set bit of a 32-bit mask.
inline __m256i MaskToBytes(std::uint32_t mask) {
  const __m256i spread = _mm256_shuffle_epi8(
      _mm256_set1_epi32(static_cast<int>(mask)),
      _mm256_setr_epi64x(0, 0x0101010101010101LL, 0x0202020202020202LL, 0x0303030303030303LL));
  const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bits), bits);
}

inline std::uint32_t Mask(__m256i v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }

}  // namespace

YencDecodeStep YencDecodeBlockAvx2(const std::uint8_t* in, std::size_t n, bool at_end,
                                   std::uint8_t* out, YencDecodeState& state) {
  YencDecodeStep step;
  if (state.ended) return step;
  const __m256i eq = _mm256_set1_epi8('=');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i dot = _mm256_set1_epi8('.');
  const __m256i why = _mm256_set1_epi8('y');
  const __m256i minus42 = _mm256_set1_epi8(42);
  const __m256i minus64 = _mm256_set1_epi8(64);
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
  std::uint32_t carry = 0;  // the previous step ended in an "=": this step's first byte is escaped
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

  // The output is written 8 bytes at a time and never runs ahead of the input by more than 8.
  while (!state.ended) {
    bool hazard = false;
    while (i + 41 <= n) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
      const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 1));
      const __m256i eq_bytes = _mm256_cmpeq_epi8(v, eq);
      const std::uint32_t eqs = Mask(eq_bytes);
      const std::uint32_t breaks =
          Mask(_mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf)));
      // Two blanks in a row, "=y", "==" and ".." at a line start: left to the scalar kernel.
      std::uint32_t h =
          Mask(_mm256_and_si256(_mm256_cmpeq_epi8(v, blank), _mm256_cmpeq_epi8(v1, blank))) |
          (eqs & Mask(_mm256_or_si256(_mm256_cmpeq_epi8(v1, why), _mm256_cmpeq_epi8(v1, eq))));
      if (newsreader) {
        const std::uint32_t starts = (breaks << 1) | (line_start_at(i) ? 1u : 0u);
        h |= starts & Mask(_mm256_and_si256(_mm256_cmpeq_epi8(v, dot), _mm256_cmpeq_epi8(v1, dot)));
      }
      if (h != 0) {
        hazard = true;
        break;
      }
      const std::uint32_t escaped = (eqs << 1) | carry;
      const std::uint32_t keep = ~(eqs | (breaks & ~escaped));
      __m256i value = _mm256_sub_epi8(v, minus42);
      value = _mm256_sub_epi8(value, _mm256_and_si256(MaskToBytes(escaped), minus64));
      o += Squeeze16(_mm256_castsi256_si128(value), keep & 0xFFFF, out + o);
      o += Squeeze16(_mm256_extracti128_si256(value, 1), keep >> 16, out + o);
      carry = eqs >> 31;
      i += 32;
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
