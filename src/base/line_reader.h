// Lines of a source with their byte offsets, in bounded memory: a line whose end does not come
// within max_line bytes is long, and is either cut to its first characters (its full length still
// counts for the offsets) or handed over in pieces of max_line bytes, as the caller chooses.
// A line ends at LF or CR LF; where lone_cr_ends_line is set, at a CR alone too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_source.h"

namespace mimkelv {

struct Line {
  std::string_view text;          // without its line break; valid until the next call
  std::uint64_t offset = 0;       // of the first character
  std::uint64_t next_offset = 0;  // of what follows the line
  unsigned eol = 0;               // bytes of the line break: 2, 1, or 0 at the end or in a piece
  bool piece = false;             // a piece of a long line; the rest follows
};

enum class LongLines {
  kCut,     // the first kept_chars characters, once
  kPieces,  // every byte, max_line bytes at a time
};

struct LineReaderOptions {
  std::size_t max_line = 1 << 20;
  LongLines long_lines = LongLines::kCut;
  std::size_t kept_chars = 4096;  // kCut: at most max_line
  bool lone_cr_ends_line = false;
};

class LineReader {
 public:
  static constexpr std::size_t kKeptChars = LineReaderOptions{}.kept_chars;
  explicit LineReader(ByteSource& source, LineReaderOptions options = {});
  bool Next(Line* line);
  // The skips below serve the attachment scanner; they treat a lone CR as text.
  // Skips whole lines up to the next one whose first character is c and returns that one as
  // Next does; false at the end. *gap_end is where the skipped lines end and *gap_eol the line
  // break of the last of them (0 when none was skipped or the end was reached).
  bool SkipTo(char c, Line* line, std::uint64_t* gap_end, unsigned* gap_eol);
  // Skips lines of exactly length characters that begin with c (the full data lines of a
  // uuencoded block); returns the offset after the last one skipped, or 0 when none was.
  std::uint64_t SkipAlike(char c, std::size_t length);
  // Skips whole lines up to the next one that contains c anywhere (or one too long for the
  // buffer, which is not searched) and returns that one as Next does; false at the end.
  // *gap_end is where the skipped lines end.
  bool SkipToContaining(char c, Line* line, std::uint64_t* gap_end);
  bool error() const { return error_; }

  // Called with each stretch of bytes the reader is done with, before the buffer lets them go:
  // every byte of the source once, in order. Returning false ends the reading.
  using PassedHook = std::function<bool(std::uint64_t offset, const char* data, std::size_t n)>;
  void SetPassedHook(PassedHook hook) { passed_ = std::move(hook); }
  // The bytes still held (the last ones read), for the hook's final call.
  std::uint64_t HeldOffset() const { return buffer_offset_; }
  std::string_view Held() const { return std::string_view(buffer_.data(), end_); }

 private:
  bool Fill();
  std::size_t FindEnd(std::size_t from, std::size_t to) const;
  void CutLongLine(Line* line);
  ByteSource& source_;
  const LineReaderOptions options_;
  std::size_t window_;  // a line end must come within this many bytes
  // Bytes are read into it before they are looked at, so it starts uninitialised: a reader
  // per message of a mailbox would otherwise clear as many bytes as it reads.
  class Buffer {
   public:
    void resize(std::size_t n) {
      bytes_ = std::make_unique_for_overwrite<char[]>(n);
      size_ = n;
    }
    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    char& operator[](std::size_t i) { return bytes_[i]; }
    char operator[](std::size_t i) const { return bytes_[i]; }

   private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
  };
  Buffer buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
  bool eof_ = false;
  bool error_ = false;
  std::string cut_;
  PassedHook passed_;
};

}  // namespace mimkelv
