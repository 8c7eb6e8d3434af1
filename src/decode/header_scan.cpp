#include "decode/header_scan.h"

#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text.h"
#include "decode/source_text.h"

namespace mimkelv {
namespace {

constexpr char kMark[] = "content-transf";
constexpr std::size_t kMarkLength = sizeof(kMark) - 1;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The 14 bytes at p, lower-cased, are the mark.
bool IsMark(const char* p) {
  for (std::size_t i = 0; i < kMarkLength; ++i) {
    const char c = p[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (lower != kMark[i]) return false;
  }
  return true;
}

}  // namespace

bool HeaderScan::Examine(std::uint64_t line_start) {
  SourceText in(source_, line_start);
  const auto line = in.NextLine();
  if (!line) return true;
  std::string fourth;
  for (int i = 0; i < 4; ++i) {
    const auto field = in.NextField();
    if (!field) break;
    if (i == 3) fourth = *field;
  }
  // The fields are read, not looked at as headers.
  resume_ = in.offset();
  if (CharCount(line->text) > 70 && suspicious_ && suspicious_(line->text)) return false;
  if (CharCount(fourth) == 60) ++sixty_;
  return true;
}

bool HeaderScan::See(std::uint64_t offset, const char* data, std::size_t n) {
  if (stopped_) return false;
  if (n == 0) return true;
  // A candidate: a "c" or "C" at a line start.
  auto candidate = [&](std::size_t i) -> bool {
    const std::uint64_t at = offset + i;
    if (at < resume_) return true;
    char mark[kMarkLength];
    const char* p = data + i;
    if (i + kMarkLength > n) {
      // Straddles the end of what was passed: read the rest.
      if (source_.ReadAt(at, mark, kMarkLength) != static_cast<long long>(kMarkLength)) return true;
      p = mark;
    }
    if (!IsMark(p)) return true;
    if (!Examine(at)) {
      stopped_ = true;
      return false;
    }
    return true;
  };
  std::size_t i = 0;
  if (at_line_start_ && (data[0] | 0x20) == 'c' && !candidate(0)) return false;
  i = 1;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lower_c = _mm_set1_epi8('c');
  const __m128i case_bit = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
    const __m128i is_c = _mm_cmpeq_epi8(_mm_or_si128(v, case_bit), lower_c);
    const __m128i after_end = _mm_or_si128(_mm_cmpeq_epi8(before, lf), _mm_cmpeq_epi8(before, cr));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(is_c, after_end)));
    while (mask != 0) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      mask &= mask - 1;
      if (!candidate(i + bit)) return false;
    }
  }
#endif
  for (; i < n; ++i) {
    if ((data[i] | 0x20) == 'c' && IsLineEnd(data[i - 1]) && !candidate(i)) return false;
  }
  at_line_start_ = IsLineEnd(data[n - 1]);
  return true;
}

bool HeaderScan::ScanAll() {
  std::vector<char> block(1 << 20);
  std::uint64_t offset = 0;
  for (;;) {
    const long long n = source_.ReadAt(offset, block.data(), block.size());
    if (n <= 0) return !stopped_;
    if (!See(offset, block.data(), static_cast<std::size_t>(n))) return false;
    offset += static_cast<std::uint64_t>(n);
  }
}

}  // namespace mimkelv
