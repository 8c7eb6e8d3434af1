#include "base/line_reader.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/cpu_features.h"

namespace mimkelv {
namespace {

#if defined(__x86_64__)
// HasLineFeed for 32 <= n: two loads for a uuencoded line of 61 characters.
__attribute__((target("avx2"))) bool HasLineFeedAvx2(const char* p, std::size_t n) {
  const __m256i lf = _mm256_set1_epi8('\n');
  __m256i any =
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 32)), lf);
  for (std::size_t i = 0; i + 32 < n; i += 32) {
    any = _mm256_or_si256(
        any, _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), lf));
  }
  return !_mm256_testz_si256(any, any);
}
#endif

// Whether p[0, n) holds an LF: for the short lines of a uuencoded block, without a call.
bool HasLineFeed(const char* p, std::size_t n) {
#if defined(__x86_64__)
  if (n >= 32 && KernelMayRun(KernelLevel::kAvx2)) return HasLineFeedAvx2(p, n);
#endif
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i any = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
      any = _mm_or_si128(any, _mm_cmpeq_epi8(
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf));
    }
    // The last piece overlaps the one before.
    any = _mm_or_si128(
        any, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)), lf));
    return _mm_movemask_epi8(any) != 0;
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == '\n') return true;
  }
  return false;
}

// The first p[i] == c with p[i - 1] a line feed, from <= i < to (from >= 1), else to. A c found
// within a line sends the rest of the search to a look at pairs of bytes, so that a character
// common inside lines (an "F" in Base64 data) costs no call per hit.
std::size_t FindAtLineStart(const char* p, std::size_t from, std::size_t to, char c) {
  const void* hit = std::memchr(p + from, c, to - from);
  if (!hit) return to;
  std::size_t i = static_cast<std::size_t>(static_cast<const char*>(hit) - p);
  if (p[i - 1] == '\n') return i;
  ++i;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cc = _mm_set1_epi8(c);
  for (; i + 16 <= to; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
    const int mask =
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, cc), _mm_cmpeq_epi8(before, lf)));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < to; ++i) {
    if (p[i] == c && p[i - 1] == '\n') return i;
  }
  return to;
}

}  // namespace

LineReader::LineReader(ByteSource& source, LineReaderOptions options)
    : source_(source), options_(options) {
  // A small source needs no more than its own size.
  const std::uint64_t hint = source.SizeHint();
  window_ = hint < options_.max_line ? static_cast<std::size_t>(hint) + 1 : options_.max_line;
  if (options_.long_lines == LongLines::kCut) window_ = std::max(window_, options_.kept_chars);
  window_ = std::max<std::size_t>(window_, 1);
  // One byte more shows whether a CR at the window's end is followed by LF, and whether a piece
  // is followed by anything.
  const bool look_ahead = options_.lone_cr_ends_line || options_.long_lines == LongLines::kPieces;
  buffer_.resize(window_ + (look_ahead ? 1 : 0));
}

bool LineReader::Fill() {
  if (eof_) return false;
  if (begin_ > 0 && passed_ && !passed_(buffer_offset_, buffer_.data(), begin_)) {
    eof_ = true;
    return false;
  }
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    buffer_offset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) return false;
  const long long n =
      source_.ReadAt(buffer_offset_ + end_, buffer_.data() + end_, buffer_.size() - end_);
  if (n <= 0) {
    eof_ = true;
    if (n < 0) error_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

// The first line end in buffer_[from, to): LF, or CR too where a lone CR ends a line.
std::size_t LineReader::FindEnd(std::size_t from, std::size_t to) const {
  const char* base = buffer_.data();
  const char* lf = static_cast<const char*>(std::memchr(base + from, '\n', to - from));
  const std::size_t nl = lf ? static_cast<std::size_t>(lf - base) : to;
  if (!options_.lone_cr_ends_line) return nl;
  const char* cr = static_cast<const char*>(std::memchr(base + from, '\r', nl - from));
  return cr ? static_cast<std::size_t>(cr - base) : nl;
}

bool LineReader::Next(Line* line) {
  line->piece = false;
  std::size_t scanned = 0;  // bytes after begin_ known to hold no line end
  for (;;) {
    const std::size_t avail = end_ - begin_;
    const std::size_t limit = std::min(avail, window_);
    const std::size_t at = FindEnd(begin_ + scanned, begin_ + limit) - begin_;
    if (at < limit) {
      const char* start = buffer_.data() + begin_;
      std::size_t len = at;       // the text
      std::size_t used = at + 1;  // the text and its break
      unsigned eol = 1;
      if (start[at] == '\n') {
        if (len > 0 && start[len - 1] == '\r') {
          --len;
          eol = 2;
        }
      } else {
        // A CR: CR LF or a lone CR; the byte after it may still have to be read.
        if (at + 1 == avail && !eof_) {
          scanned = at;
          Fill();
          continue;
        }
        if (at + 1 < avail && start[at + 1] == '\n') {
          eol = 2;
          ++used;
        }
      }
      line->offset = buffer_offset_ + begin_;
      line->next_offset = line->offset + used;
      line->eol = eol;
      line->text = std::string_view(start, len);
      begin_ += used;
      return true;
    }
    scanned = limit;
    if (avail < buffer_.size() && Fill()) continue;
    if (avail < buffer_.size()) {
      // The end of the source: what is left is the last line.
      if (begin_ == end_) return false;
      line->offset = buffer_offset_ + begin_;
      line->next_offset = buffer_offset_ + end_;
      line->eol = 0;
      line->text = std::string_view(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
    // The buffer is full and no line end came within the window: a long line.
    line->offset = buffer_offset_ + begin_;
    if (options_.long_lines == LongLines::kPieces) {
      line->next_offset = line->offset + window_;
      line->eol = 0;
      line->piece = true;
      line->text = std::string_view(buffer_.data() + begin_, window_);
      begin_ += window_;
      return true;
    }
    CutLongLine(line);
    return true;
  }
}

// Keeps the start of a long line and skips to its end.
void LineReader::CutLongLine(Line* line) {
  cut_.assign(buffer_.data() + begin_, std::min(options_.kept_chars, window_));
  line->text = cut_;
  begin_ += window_;
  for (;;) {
    const std::size_t at = FindEnd(begin_, end_);
    if (at < end_ && buffer_[at] == '\n') {
      line->eol = (at > 0 && buffer_[at - 1] == '\r') ? 2 : 1;
      begin_ = at + 1;
      line->next_offset = buffer_offset_ + begin_;
      return;
    }
    if (at < end_) {
      // A CR; keep it while the next byte is read.
      begin_ = at;
      if (at + 1 == end_) Fill();
      line->eol = (begin_ + 1 < end_ && buffer_[begin_ + 1] == '\n') ? 2 : 1;
      begin_ += line->eol;
      line->next_offset = buffer_offset_ + begin_;
      return;
    }
    begin_ = end_;
    if (!Fill()) {
      line->next_offset = buffer_offset_ + end_;
      line->eol = 0;
      return;
    }
  }
}

std::uint64_t LineReader::SkipAlike(char c, std::size_t length) {
  std::uint64_t after = 0;
  if (length + 2 > buffer_.size() / 2) return 0;
  for (;;) {
    if (end_ - begin_ < length + 2) {
      if (eof_ || !Fill()) return after;
      continue;
    }
    const char* p = buffer_.data() + begin_;
    std::size_t eol;
    if (p[0] != c) return after;
    if (p[length] == '\n') {
      eol = 1;
    } else if (p[length] == '\r' && p[length + 1] == '\n') {
      eol = 2;
    } else {
      return after;
    }
    if (HasLineFeed(p, length)) return after;
    begin_ += length + eol;
    after = buffer_offset_ + begin_;
  }
}

bool LineReader::SkipToContaining(char c, Line* line, std::uint64_t* gap_end) {
  std::size_t from = begin_;  // begin_ stays a line start throughout
  for (;;) {
    const char* hit = static_cast<const char*>(std::memchr(buffer_.data() + from, c, end_ - from));
    if (hit) {
      const char* start = buffer_.data() + begin_;
      std::size_t line_start = begin_;
      for (const char* q = hit; q > start; --q) {
        if (q[-1] == '\n') {
          line_start = static_cast<std::size_t>(q - buffer_.data());
          break;
        }
      }
      begin_ = line_start;
      *gap_end = buffer_offset_ + begin_;
      return Next(line);
    }
    // Drop the complete lines searched so far; keep the unfinished last one.
    const char* last_nl = nullptr;
    for (const char* q = buffer_.data() + end_; q > buffer_.data() + begin_; --q) {
      if (q[-1] == '\n') {
        last_nl = q - 1;
        break;
      }
    }
    if (last_nl) begin_ = static_cast<std::size_t>(last_nl - buffer_.data()) + 1;
    const std::size_t searched = end_ - begin_;
    *gap_end = buffer_offset_ + begin_;
    if (!Fill()) {
      if (begin_ == end_) return false;
      return Next(line);  // a last line without a line break
    }
    from = begin_ + searched;
  }
}

bool LineReader::SkipTo(char c, Line* line, std::uint64_t* gap_end, unsigned* gap_eol) {
  *gap_eol = 0;
  *gap_end = buffer_offset_ + begin_;
  if (begin_ == end_ && !Fill()) return false;
  if (buffer_[begin_] == c) return Next(line);
  // A true line start until bytes are discarded; an offset, since a refill moves the buffer.
  const std::uint64_t line_start = buffer_offset_ + begin_;
  bool retained = false;
  std::size_t from = begin_ + 1;
  for (;;) {
    if (from < end_) {
      const std::size_t idx = FindAtLineStart(buffer_.data(), from, end_, c);
      if (idx < end_) {
        const bool cr_known = retained || buffer_offset_ + idx >= line_start + 2;
        *gap_eol = (cr_known && idx >= 2 && buffer_[idx - 2] == '\r') ? 2 : 1;
        *gap_end = buffer_offset_ + idx;
        begin_ = idx;
        return Next(line);
      }
    }
    // Keep two bytes: a line break may straddle the refill.
    if (end_ - begin_ >= 2) begin_ = end_ - 2;
    const std::size_t kept = end_ - begin_;
    retained = kept >= 2;
    if (!Fill()) {
      *gap_end = buffer_offset_ + end_;
      begin_ = end_;
      return false;
    }
    from = begin_ + (kept > 0 ? kept : 1);
  }
}

}  // namespace mimkelv
