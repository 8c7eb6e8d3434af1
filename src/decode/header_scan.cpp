/*
 * Searches a file's bytes for lines that begin a transfer-encoding header and looks closer at
 * those it finds. See takes the bytes block by block and uses NextLineStartC to find line starts
 * with a c; Candidate then checks the full mark, and Examine reads the line and its fields from
 * the source. ScanAll and ScanRange feed See from the source themselves. Blocks must come in
 * order, since the state of the last byte, the end of the last examined header and a stop carry
 * over between calls.
 */
#include "decode/header_scan.h"

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/cpu_features.h"
#include "base/text.h"
#include "decode/source_text.h"

namespace mimkelv {
namespace {

constexpr char kMark[] = "content-transf";
constexpr std::size_t kMarkLength = sizeof(kMark) - 1;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The 14 bytes at p, lower-cased, are the mark.
bool IsMark(const char* p) {
  // Only A to Z are folded: setting bit 0x20 on every byte, as the search for c does, would also
  // turn a CR (0x0D) into "-" (0x2D) and match a broken mark.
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
  // A line of 70 characters passes and one of 71 is put to the callback; a stop returns before the
  // part is counted.
  if (CharCount(line->text) > 70 && suspicious_ && suspicious_(line->text)) return false;
  if (CharCount(fourth) == 60) ++sixty_;
  return true;
}

namespace {

// The first i in (from, n) whose byte is "c" or "C" and follows a line end (LF or CR), or n.
// Such line starts are rare, so the vector loop tests 32 bytes at a time for one.
#if defined(__x86_64__)
__attribute__((target("avx2"))) std::size_t NextLineStartCAvx2(const char* data, std::size_t from,
                                                               std::size_t n) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i c = _mm256_set1_epi8('c');
  const __m256i case_bit = _mm256_set1_epi8(0x20);
  // Starts one past from, so the load at i - 1 below stays inside the data.
  std::size_t i = from + 1;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i - 1));
    const __m256i hit = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_or_si256(v, case_bit), c),
        _mm256_or_si256(_mm256_cmpeq_epi8(before, lf), _mm256_cmpeq_epi8(before, cr)));
    const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(hit));
    // The lowest set bit is the earliest hit in the 32 bytes: bits 5 and 9 set give i + 5.
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  for (; i < n; ++i) {
    if ((data[i] | 0x20) == 'c' && IsLineEnd(data[i - 1])) return i;
  }
  return n;
}
#endif

std::size_t NextLineStartC(const char* data, std::size_t from, std::size_t n) {
#if defined(__x86_64__)
  // The AVX2 version cannot run on a processor without those instructions, so the choice is made
  // at run time; both ways give the same index.
  if (KernelMayRun(KernelLevel::kAvx2)) return NextLineStartCAvx2(data, from, n);
#endif
  for (std::size_t i = from + 1; i < n; ++i) {
    if ((data[i] | 0x20) == 'c' && IsLineEnd(data[i - 1])) return i;
  }
  return n;
}

}  // namespace

bool HeaderScan::Candidate(std::uint64_t offset, const char* data, std::size_t n, std::size_t i) {
  if ((data[i] | 0x20) != 'c') return true;
  const std::uint64_t at = offset + i;
  if (at < resume_) return true;
  char mark[kMarkLength];
  const char* p = data + i;
  // In a block of 65536 bytes a mark at 65530 needs the bytes up to 65543, so it cannot be
  // compared in place.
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
}

bool HeaderScan::See(std::uint64_t offset, const char* data, std::size_t n,
                     std::span<const decenc::CodedSpan> coded) {
  if (stopped_) return false;
  if (n == 0) return true;
  auto candidate = [&](std::size_t i) { return Candidate(offset, data, n, i); };
  // The stretches between the coded ones: a candidate at a stretch's start looks at the byte
  // before it (or at the last byte seen before this call).
  std::size_t from = 0;
  auto look = [&](std::size_t to) {
    if (from >= to) return true;
    const bool line_start = from == 0 ? at_line_start_ : IsLineEnd(data[from - 1]);
    // NextLineStartC begins one past from, so the first byte of a stretch is tested here.
    if (line_start && !candidate(from)) return false;
    for (std::size_t at = NextLineStartC(data, from, to); at < to;
         at = NextLineStartC(data, at, to)) {
      if (!candidate(at)) return false;
    }
    return true;
  };
  for (const decenc::CodedSpan& span : coded) {
    // The subtraction is unsigned, so spans must not begin before offset; they must also come in
    // order.
    const std::size_t begin = static_cast<std::size_t>(span.from - offset);
    if (!look(begin)) return false;
    from = std::max(from, static_cast<std::size_t>(span.to - offset));
  }
  if (!look(n)) return false;
  at_line_start_ = IsLineEnd(data[n - 1]);
  return true;
}

bool HeaderScan::ScanRange(std::uint64_t from, std::uint64_t to) {
  std::vector<char> block(1 << 16);
  // Both values are set aside because the main scan may already be past this range: an old resume_
  // beyond from would make Candidate skip its lines.
  const bool line_start = at_line_start_;
  const std::uint64_t resume = resume_;
  at_line_start_ = true;
  resume_ = from;
  for (std::uint64_t offset = from; offset < to;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), to - offset));
    const long long n = source_.ReadAt(offset, block.data(), want);
    if (n <= 0) break;
    if (!See(offset, block.data(), static_cast<std::size_t>(n))) return false;
    offset += static_cast<std::uint64_t>(n);
  }
  at_line_start_ = line_start;
  // A resume_ of 5000 from before stays 5000 after a range whose last header ended at 2100.
  resume_ = std::max(resume, resume_);
  return !stopped_;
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
