// The AVX-512 VBMI2 encoder. A round first escapes a stretch of input into a small buffer (one
// expand per 32 bytes puts an "=" in front of each critical byte), then cuts that text into
// lines. Doing the lines apart keeps
// the escape loop free of hard-to-predict branches.
#include <immintrin.h>

#include "yenc/yenc_kernel_levels.h"

namespace mimkelv {

namespace {

// Input bytes per round; their text (at most twice as long) stays in the first-level cache.
constexpr std::size_t kRound = 8192;

inline __m512i LoadPrefix(const std::uint8_t* p, std::size_t n) {
  return _mm512_maskz_loadu_epi8(n >= 64 ? ~0ULL : (1ULL << n) - 1, p);
}

inline void StorePrefix(std::uint8_t* p, std::size_t n, __m512i v) {
  _mm512_mask_storeu_epi8(p, n >= 64 ? ~0ULL : (1ULL << n) - 1, v);
}

// Copies n bytes exactly, n being at most a line (129); written out so that it stays inline.
inline void CopyShort(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  if (n > 64) {
    _mm512_storeu_si512(dst, _mm512_loadu_si512(src));
    if (n > 128) {
      _mm512_storeu_si512(dst + 64, _mm512_loadu_si512(src + 64));
      dst[128] = src[128];
    } else {
      StorePrefix(dst + 64, n - 64, LoadPrefix(src + 64, n - 64));
    }
  } else {
    StorePrefix(dst, n, LoadPrefix(src, n));
  }
}

}  // namespace

std::size_t YencEncodeBlockAvx512(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                  YencEncodeState& state) {
  constexpr std::uint64_t kEven = 0x5555555555555555ULL;
  const __m512i plus42 = _mm512_set1_epi8(42);
  const __m512i plus64 = _mm512_set1_epi8(64);
  const __m512i nul = _mm512_setzero_si512();
  const __m512i lf = _mm512_set1_epi8(10);
  const __m512i cr = _mm512_set1_epi8(13);
  const __m512i eq = _mm512_set1_epi8(61);

  // Spreads 32 bytes over the text: a critical byte takes two places, "=" and itself.
  auto spread = [&](std::uint8_t* t, __m512i escaped, std::uint32_t crit) {
    // Pairs of places per byte, then the unused place of each uncritical pair squeezed out.
    const std::uint64_t places = ~kEven | _pdep_u64(crit, kEven);
    const std::uint64_t data_places = _pext_u64(~kEven, places);
    _mm512_storeu_si512(t, _mm512_mask_expand_epi8(eq, data_places, escaped));
    return 32 + __builtin_popcount(crit);
  };

  alignas(64) std::uint8_t text[2 * kRound + 64];
  std::uint8_t* o = out;
  unsigned column = state.column;
  std::size_t i = 0;
  while (n - i >= 64) {
    const std::size_t round = (n - i) < kRound ? (n - i) & ~std::size_t{63} : kRound;
    std::uint8_t* t = text;
    for (std::size_t j = i; j < i + round; j += 64) {
      const __m512i e = _mm512_add_epi8(_mm512_loadu_si512(in + j), plus42);
      const std::uint64_t crit = _mm512_cmpeq_epi8_mask(e, nul) | _mm512_cmpeq_epi8_mask(e, lf) |
                                 _mm512_cmpeq_epi8_mask(e, cr) | _mm512_cmpeq_epi8_mask(e, eq);
      const __m512i escaped = _mm512_mask_add_epi8(e, crit, e, plus64);
      t += spread(t, escaped, static_cast<std::uint32_t>(crit));
      t += spread(t, _mm512_maskz_shuffle_i64x2(0xFF, escaped, escaped, 0xEE),
                  static_cast<std::uint32_t>(crit >> 32));
    }
    i += round;

    // Lines: the character at index 127 - column completes one; an "=" there (which is always
    // the start of a pair) takes its partner along.
    const std::size_t len = static_cast<std::size_t>(t - text);
    std::size_t p = 0;
    for (;;) {
      const std::size_t last = p + (kYencLineLength - 1 - column);
      if (last >= len) break;
      const std::size_t line = last + 1 + (text[last] == '=') - p;
      CopyShort(o, text + p, line);
      o[line] = '\r';
      o[line + 1] = '\n';
      o += line + 2;
      p += line;
      column = 0;
    }
    CopyShort(o, text + p, len - p);
    o += len - p;
    column += static_cast<unsigned>(len - p);
  }
  state.column = column;
  std::size_t written = static_cast<std::size_t>(o - out);
  written += YencEncodeBlockScalar(in + i, n - i, o, state);
  return written;
}

}  // namespace mimkelv
