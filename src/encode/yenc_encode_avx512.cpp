// The AVX-512 VBMI2 encoder: 32 input bytes per step, escapes made by compressing an
// interleaved vector, at most one line break per step.
#include <immintrin.h>

#include "encode/yenc_encode_kernel.h"

namespace mimkelv {

// Must have returned true before YencEncodeBlockAvx512 is called, as a processor lacking one of
// these sets would fault on its instructions. BMI2 is on the list for the pdep step.
bool YencEncodeHasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
         __builtin_cpu_supports("bmi2");
}

// Returns the number of bytes written and carries the line position from call to call in
// state.column. Each store writes a full 64 bytes however short the text is, so out needs room
// past the end of the encoded data.
std::size_t YencEncodeBlockAvx512(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                  YencEncodeState& state) {
  constexpr std::uint64_t kEven = 0x5555555555555555ULL;
  // Slot 2j and 2j+1 both take input byte j.
  alignas(64) std::uint8_t dup[64];
  for (int j = 0; j < 64; ++j) dup[j] = static_cast<std::uint8_t>(j / 2);
  const __m512i dup_index = _mm512_load_si512(dup);
  const __m512i plus42 = _mm512_set1_epi8(42);
  const __m512i plus64 = _mm512_set1_epi8(64);
  const __m512i nul = _mm512_setzero_si512();
  const __m512i lf = _mm512_set1_epi8(10);
  const __m512i cr = _mm512_set1_epi8(13);
  const __m512i eq = _mm512_set1_epi8(61);

  std::uint8_t* o = out;
  unsigned column = state.column;
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    // The mask loads just 32 bytes, so nothing past the input is read; the upper lanes become 42,
    // which is not a critical value.
    const __m512i e = _mm512_add_epi8(_mm512_maskz_loadu_epi8(0xFFFFFFFFULL, in + i), plus42);
    const std::uint32_t crit = static_cast<std::uint32_t>(
        _mm512_cmpeq_epi8_mask(e, nul) | _mm512_cmpeq_epi8_mask(e, lf) |
        _mm512_cmpeq_epi8_mask(e, cr) | _mm512_cmpeq_epi8_mask(e, eq));
    // Input 19 becomes 61, the "=" itself, and is critical, so it goes out as "=" followed by 125.
    const __m512i escaped = _mm512_mask_add_epi8(e, crit, e, plus64);
    const __m512i pairs =
        _mm512_mask_mov_epi8(_mm512_maskz_permutexvar_epi8(~0ULL, dup_index, escaped), kEven, eq);
    // Odd slots, holding the characters, are all kept; pdep moves bit j of crit to slot 2j, so an
    // "=" is kept only before a critical byte.
    const std::uint64_t keep = ~kEven | _pdep_u64(crit, kEven);
    const __m512i text = _mm512_maskz_compress_epi8(keep, pairs);
    const unsigned len = 32 + static_cast<unsigned>(__builtin_popcount(crit));
    _mm512_storeu_si512(o, text);
    if (column + len < kYencLineLength) {
      o += len;
      column += len;
      continue;
    }
    // The character that brings the line to 128; an escape pair is never split.
    unsigned last = kYencLineLength - 1 - column;
    // A bare "=" cannot occur in the text, so one found here starts a pair. With column 100, last
    // is 27; if o[27] is "=", the line ends after o[28], at 129 characters.
    if (o[last] == '=') ++last;
    const unsigned head = last + 1;
    o[head] = '\r';
    o[head + 1] = '\n';
    // The line break has overwritten stored text, so the rest is taken again from the register.
    // The test also keeps the shift below 64, since len is at most 64.
    if (head < len) {
      const __m512i tail = _mm512_maskz_compress_epi8(~0ULL << head, text);
      _mm512_storeu_si512(o + head + 2, tail);
    }
    o += len + 2;
    column = len - head;
  }
  // Must be stored before the scalar call, which continues the same line with the fewer than 32
  // bytes left.
  state.column = column;
  std::size_t written = static_cast<std::size_t>(o - out);
  written += YencEncodeBlockScalar(in + i, n - i, o, state);
  return written;
}

}  // namespace mimkelv
