// Reading an encoded file as the decode run reads it: whole lines (ended by CR LF, LF or CR), or
// fields as a comma-separated reader takes them, from one stream. Memory stays bounded: a line
// longer than kMaxLine is handed over in pieces, each but the last without a line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/line_reader.h"

namespace mimkelv {

struct TextLine {
  std::string text;  // without its line break
  unsigned eol = 0;  // bytes of the line break the file has: 2 (CR LF), 1 (LF or CR), 0
};

class TextStream {
 public:
  static constexpr std::size_t kMaxLine = 1 << 22;
  explicit TextStream(const std::string& path);
  bool ok() const { return source_.ok(); }
  // The next line; nullopt at the end. Fields of the current line not yet read are dropped.
  std::optional<TextLine> NextLine();
  // The next field; nullopt at the end of the file.
  std::optional<std::string> NextField();

 private:
  FileSource source_;
  LineReader reader_;
  std::deque<std::string> fields_;
};

// A line read in pieces: each piece but the last has no line end of its own.
inline bool IsPiece(const TextLine& line) {
  return line.eol == 0 && line.text.size() >= TextStream::kMaxLine;
}

// text and, unless it is a piece of a longer line, CR LF.
void PutLine(AtomicFileWriter& out, std::string_view text, bool piece = false);

// text less two trailing blanks when it ends with them.
std::string WithoutTwoTrailingBlanks(const std::string& text);

}  // namespace mimkelv
