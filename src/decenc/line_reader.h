// Lines of a source with their byte offsets. A line longer than the buffer is returned cut
// to its first kKeptChars characters, so memory stays bounded whatever the input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "decenc/byte_source.h"

namespace mimkelv::decenc {

struct Line {
  std::string_view text;          // without CR LF / LF
  std::uint64_t offset = 0;       // of the first character
  std::uint64_t next_offset = 0;  // of the line that follows
  unsigned eol = 0;               // bytes of the line break: 2, 1 or 0 at the end
};

class LineReader {
 public:
  static constexpr std::size_t kKeptChars = 4096;
  explicit LineReader(ByteSource& source, std::size_t buffer_size = 1 << 20);
  bool Next(Line* line);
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
  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
  bool eof_ = false;
  bool error_ = false;
  std::string cut_;
  PassedHook passed_;
};

}  // namespace mimkelv::decenc
