// Reading an encoded file's text as the decode run reads it (whole lines, or comma-separated
// fields), through the run's one open source and from any offset, so that a check reads only the
// stretch it looks at.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "decenc/byte_source.h"
#include "decode/text_stream.h"

namespace mimkelv {

class SourceText {
 public:
  // Reads from offset on, at most limit bytes.
  explicit SourceText(decenc::ByteSource& source, std::uint64_t offset = 0,
                      std::uint64_t limit = UINT64_MAX);
  // As TextStream::NextLine: CR LF, LF or CR ends a line; a line longer than
  // TextStream::kMaxLine comes in pieces.
  std::optional<TextLine> NextLine();
  // As TextStream::NextField.
  std::optional<std::string> NextField();
  // Where the next unread byte is (past the last line read).
  std::uint64_t offset() const { return pos_; }

 private:
  int Peek();
  int Get();
  decenc::ByteSource& source_;
  std::uint64_t pos_;
  std::uint64_t end_;
  std::vector<char> buf_;
  std::uint64_t buf_offset_ = 0;
  std::size_t buf_len_ = 0;
  std::deque<std::string> fields_;
};

// The first n lines from the start (missing ones empty), as FirstLines reads them.
std::vector<std::string> FirstLines(decenc::ByteSource& source, std::size_t n);

}  // namespace mimkelv
