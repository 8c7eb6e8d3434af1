// The AVX2 encoder, for processors without AVX-512: a round first escapes a stretch of input into
// a small buffer (8 bytes at a time: a table of byte shuffles spreads them over up to 16 places,
// "=" in front of each critical byte), then cuts that text into lines.
#include <immintrin.h>

#include <cstring>

#include "yenc/yenc_kernel_levels.h"

namespace mimkelv {

namespace {

constexpr std::size_t kRound = 8192;

// Plain arrays, so that no library template is instantiated on this file's flags.
struct Spread {
  std::uint8_t shuffle[256][16];  // source byte, or 0x80 for "="
  std::uint8_t add[256][16];      // 61 makes the "=", 64 the escape
};

constexpr Spread MakeSpread() {
  Spread s{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned k = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (m & (1u << bit)) {
        s.shuffle[m][k] = 0x80;
        s.add[m][k++] = 61;
        s.shuffle[m][k] = static_cast<std::uint8_t>(bit);
        s.add[m][k++] = 64;
      } else {
        s.shuffle[m][k++] = static_cast<std::uint8_t>(bit);
      }
    }
    for (; k < 16; ++k) s.shuffle[m][k] = 0x80;
  }
  return s;
}

constexpr Spread kSpread = MakeSpread();

// Spreads 8 encoded bytes (the low half of e) over t; returns the characters written.
inline std::size_t Spread8(__m128i e, unsigned crit, std::uint8_t* t) {
  const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSpread.shuffle[crit]));
  const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSpread.add[crit]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(t), _mm_add_epi8(_mm_shuffle_epi8(e, index), add));
  return 8 + static_cast<std::size_t>(__builtin_popcount(crit));
}

}  // namespace

std::size_t YencEncodeBlockAvx2(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                YencEncodeState& state) {
  const __m256i plus42 = _mm256_set1_epi8(42);
  const __m256i nul = _mm256_setzero_si256();
  const __m256i lf = _mm256_set1_epi8(10);
  const __m256i cr = _mm256_set1_epi8(13);
  const __m256i eq = _mm256_set1_epi8(61);

  alignas(32) std::uint8_t text[2 * kRound + 32];
  std::uint8_t* o = out;
  unsigned column = state.column;
  std::size_t i = 0;
  while (n - i >= 32) {
    const std::size_t round = (n - i) < kRound ? (n - i) & ~std::size_t{31} : kRound;
    std::uint8_t* t = text;
    for (std::size_t j = i; j < i + round; j += 32) {
      const __m256i e =
          _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + j)), plus42);
      const __m256i crit_bytes =
          _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(e, nul), _mm256_cmpeq_epi8(e, lf)),
                          _mm256_or_si256(_mm256_cmpeq_epi8(e, cr), _mm256_cmpeq_epi8(e, eq)));
      const auto crit = static_cast<std::uint32_t>(_mm256_movemask_epi8(crit_bytes));
      const __m128i lo = _mm256_castsi256_si128(e);
      const __m128i hi = _mm256_extracti128_si256(e, 1);
      t += Spread8(lo, crit & 0xFF, t);
      t += Spread8(_mm_srli_si128(lo, 8), (crit >> 8) & 0xFF, t);
      t += Spread8(hi, (crit >> 16) & 0xFF, t);
      t += Spread8(_mm_srli_si128(hi, 8), crit >> 24, t);
    }
    i += round;

    // Lines: the character at index 127 - column completes one; an "=" there (always the start
    // of a pair) takes its partner along.
    const std::size_t len = static_cast<std::size_t>(t - text);
    std::size_t p = 0;
    for (;;) {
      const std::size_t last = p + (kYencLineLength - 1 - column);
      if (last >= len) break;
      const std::size_t line = last + 1 + (text[last] == '=') - p;
      std::memcpy(o, text + p, line);
      o[line] = '\r';
      o[line + 1] = '\n';
      o += line + 2;
      p += line;
      column = 0;
    }
    std::memcpy(o, text + p, len - p);
    o += len - p;
    column += static_cast<unsigned>(len - p);
  }
  state.column = column;
  std::size_t written = static_cast<std::size_t>(o - out);
  written += YencEncodeBlockScalar(in + i, n - i, o, state);
  return written;
}

}  // namespace mimkelv
