/*
 * Reads a source through one sliding buffer and hands out lines with their file offsets, or skips
 * quickly over lines the caller does not want. Unread bytes lie between begin_ and end_, and
 * buffer_offset_ plus an index gives a file position. Fill is the one place that moves the buffer
 * and reads more, so pointers and indexes taken before it are stale afterwards. For the same
 * reason a line's text should be used before the reader is called again.
 */
#include "decenc/line_reader.h"

#include <algorithm>
#include <cstring>

namespace mimkelv::decenc {

// At least 8192 bytes, so that kKeptChars fit in a full buffer. The extra byte over SizeHint
// leaves room for the read that finds the end: without it a 10000-byte source with no line break
// would look like an overlong line.
LineReader::LineReader(ByteSource& source, std::size_t buffer_size)
    : source_(source),
      buffer_(std::max<std::size_t>(2 * kKeptChars,
                                    std::min<std::uint64_t>(buffer_size, source.SizeHint() + 1))) {}

// False has two meanings: with eof_ set, the input ended, failed or was stopped by the hook;
// without it, unread bytes fill the whole buffer. Next relies on that difference.
bool LineReader::Fill() {
  if (eof_) return false;
  // The hook must see the consumed bytes before the memmove below overwrites them.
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
    // An error also counts as the end, so bytes already read still come out as a last line;
    // error() tells the two apart.
    if (n < 0) error_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

bool LineReader::Next(Line* line) {
  std::size_t scanned = 0;  // bytes after begin_ known to hold no line break
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const std::size_t avail = end_ - begin_;
    const char* nl = static_cast<const char*>(std::memchr(start + scanned, '\n', avail - scanned));
    if (nl) {
      std::size_t len = static_cast<std::size_t>(nl - start);
      line->offset = buffer_offset_ + begin_;
      // Computed before the CR is dropped from len: "ab" with CR LF at offset 10 has len 3 here,
      // giving 14, and then a text of 2 characters.
      line->next_offset = line->offset + len + 1;
      line->eol = 1;
      if (len > 0 && start[len - 1] == '\r') {
        --len;
        line->eol = 2;
      }
      line->text = std::string_view(start, len);
      begin_ += static_cast<std::size_t>(nl - start) + 1;
      return true;
    }
    // Counted from begin_, so it stays right when Fill moves the unread bytes to the front.
    scanned = avail;
    if (Fill()) continue;
    if (eof_) {
      if (begin_ == end_) return false;
      line->offset = buffer_offset_ + begin_;
      line->next_offset = buffer_offset_ + end_;
      line->eol = 0;
      line->text = std::string_view(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
    // One line fills the whole buffer: keep its start and skip to its end.
    cut_.assign(buffer_.data() + begin_, kKeptChars);
    line->offset = buffer_offset_ + begin_;
    // Marking everything consumed gives Fill room to read on. The line's start survives in cut_, a
    // copy of its own.
    begin_ = end_;
    for (;;) {
      if (!Fill()) {
        line->next_offset = buffer_offset_ + end_;
        line->eol = 0;
        break;
      }
      const char* found =
          static_cast<const char*>(std::memchr(buffer_.data() + begin_, '\n', end_ - begin_));
      if (found) {
        const auto idx = static_cast<std::size_t>(found - buffer_.data());
        line->next_offset = buffer_offset_ + idx + 1;
        line->eol = (idx > 0 && buffer_[idx - 1] == '\r') ? 2 : 1;
        begin_ = idx + 1;
        break;
      }
      begin_ = end_;
    }
    line->text = cut_;
    return true;
  }
}

std::uint64_t LineReader::SkipAlike(char c, std::size_t length) {
  std::uint64_t after = 0;
  // Keeps a line and its break well within the buffer; longer lengths are left to the caller's
  // normal reading.
  if (length + 2 > buffer_.size() / 2) return 0;
  for (;;) {
    // Two bytes past the text are needed to recognise CR LF. A final line with fewer bytes after
    // it is not skipped but left for Next.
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
    // A line break inside the span means shorter lines that merely happen to line up. For length
    // 61 and CR LF, a real match moves begin_ by 63.
    if (std::memchr(p, '\n', length) != nullptr) return after;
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
      // Walks back from the hit to the start of its line, stopping at begin_, which is itself a
      // line start.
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
    // The kept tail is already searched. Its length, unlike an index, survives the move in Fill,
    // so the search resumes at the first new byte.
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
  // Nothing is skipped in this case: the gap ends where this line starts and its line break stays
  // 0.
  if (buffer_[begin_] == c) return Next(line);
  // A true line start until bytes are discarded; an offset, since a refill moves the buffer.
  const std::uint64_t line_start = buffer_offset_ + begin_;
  bool retained = false;
  std::size_t from = begin_ + 1;
  for (;;) {
    while (from < end_) {
      const char* hit =
          static_cast<const char*>(std::memchr(buffer_.data() + from, c, end_ - from));
      if (!hit) break;
      const auto idx = static_cast<std::size_t>(hit - buffer_.data());
      if (buffer_[idx - 1] == '\n') {
        // The byte two back counts as CR only if it belongs to the skipped lines. If they start at
        // 100 with an empty line ended by LF and c is at 101, that byte would be at 99, so the
        // break is 1 byte long.
        const bool cr_known = retained || buffer_offset_ + idx >= line_start + 2;
        *gap_eol = (cr_known && idx >= 2 && buffer_[idx - 2] == '\r') ? 2 : 1;
        *gap_end = buffer_offset_ + idx;
        begin_ = idx;
        return Next(line);
      }
      from = idx + 1;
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
    // Continues at the first new byte. If CR LF ended the old buffer and c opens the new data, the
    // kept pair sits at 0 and 1 and c at 2, so the line start and its 2-byte break are both
    // recognised.
    from = begin_ + (kept > 0 ? kept : 1);
  }
}

}  // namespace mimkelv::decenc
