// The AVX-512 VBMI2 decoder: 64 bytes per step. Line breaks and escape characters are removed by
// one compress; the rare cases (blank pairs before a break, "=y", "==", ".." at a line start in
// the newsreader variant) go to the scalar kernel for that stretch.
#include <immintrin.h>

#include "decode/yenc_decode_kernel.h"

namespace mimkelv {

bool YencDecodeHasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512vbmi2");
}

YencDecodeStep YencDecodeBlockAvx512(const std::uint8_t* in, std::size_t n, bool at_end,
                                     std::uint8_t* out, YencDecodeState& state) {
  YencDecodeStep step;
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

  std::size_t i = 0;
  std::size_t o = 0;
  // A step reads 66 bytes and a scalar token started in it looks at most 3 bytes ahead.
  while (i + 67 <= n) {
    const __m512i v = _mm512_loadu_si512(in + i);
    const __m512i v1 = _mm512_loadu_si512(in + i + 1);
    const __m512i v2 = _mm512_loadu_si512(in + i + 2);
    const std::uint64_t eqs = _mm512_cmpeq_epi8_mask(v, eq);
    const std::uint64_t breaks = _mm512_cmpeq_epi8_mask(v, cr) | _mm512_cmpeq_epi8_mask(v, lf);
    const std::uint64_t breaks2 =
        _mm512_cmpeq_epi8_mask(v2, cr) | _mm512_cmpeq_epi8_mask(v2, lf);
    std::uint64_t hazard = (_mm512_cmpeq_epi8_mask(v, blank) &
                            _mm512_cmpeq_epi8_mask(v1, blank) & breaks2) |
                           (eqs & _mm512_cmpeq_epi8_mask(v1, why)) | (eqs & (eqs << 1));
    if (newsreader) {
      const std::uint64_t starts = (breaks << 1) | (state.line_start ? 1 : 0);
      hazard |= starts & _mm512_cmpeq_epi8_mask(v, dot) & _mm512_cmpeq_epi8_mask(v1, dot);
    }
    if (hazard != 0) {
      const std::size_t end = i + 67 + 64 <= n ? i + 67 + 64 : n;
      const YencDecodeStep s =
          YencDecodeBlockScalar(in + i, end - i, at_end && end == n, out + o, state);
      i += s.consumed;
      o += s.written;
      if (state.ended) break;
      continue;
    }
    // An "=" in the last place escapes the next step's first byte: leave it to that step.
    const std::uint64_t last_eq = eqs >> 63;
    const std::uint64_t escaped = eqs << 1;
    std::uint64_t keep = ~(eqs | (breaks & ~escaped));
    keep &= ~(last_eq << 63);
    __m512i value = _mm512_sub_epi8(v, minus42);
    value = _mm512_mask_sub_epi8(value, escaped, value, minus64);
    _mm512_storeu_si512(out + o, _mm512_maskz_compress_epi8(keep, value));
    o += static_cast<std::size_t>(__builtin_popcountll(keep));
    i += 64 - last_eq;
    state.line_start = in[i - 1] == '\r' || in[i - 1] == '\n';
  }
  if (!state.ended) {
    const YencDecodeStep s = YencDecodeBlockScalar(in + i, n - i, at_end, out + o, state);
    i += s.consumed;
    o += s.written;
  }
  step.consumed = i;
  step.written = o;
  return step;
}

}  // namespace mimkelv
