// Reading an encoded file's text as the decode run reads it (whole lines, or comma-separated
// fields, as TextStream does), through the run's one open source and from any offset, so that a
// check reads only the stretch it looks at.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "base/line_reader.h"
#include "decode/text_stream.h"

namespace mimkelv {

class SourceText {
 public:
  // Reads from offset on, at most limit bytes.
  explicit SourceText(ByteSource& source, std::uint64_t offset = 0,
                      std::uint64_t limit = UINT64_MAX);
  SourceText(const SourceText&) = delete;
  SourceText& operator=(const SourceText&) = delete;
  // As TextStream::NextLine: CR LF, LF or CR ends a line; a line longer than
  // TextStream::kMaxLine comes in pieces.
  std::optional<TextLine> NextLine();
  // As TextStream::NextField.
  std::optional<std::string> NextField();
  // Where the next unread byte is (past the last line read).
  std::uint64_t offset() const { return pos_; }

 private:
  // The stretch [offset, offset + limit) of a source, as a source of its own.
  class Window : public ByteSource {
   public:
    Window(ByteSource& source, std::uint64_t offset, std::uint64_t limit)
        : source_(source), offset_(offset), limit_(limit) {}
    long long ReadAt(std::uint64_t at, char* buffer, std::size_t size) override;
    std::uint64_t SizeHint() const override;

   private:
    ByteSource& source_;
    std::uint64_t offset_;
    std::uint64_t limit_;
  };

  Window window_;
  LineReader reader_;
  std::uint64_t start_;
  std::uint64_t pos_;
  std::deque<std::string> fields_;
};

// The first n lines from the start (missing ones empty), as FirstLines reads them.
std::vector<std::string> FirstLines(ByteSource& source, std::size_t n);

}  // namespace mimkelv
