/*
 * Reads one input by lines or by fields from a shared position, with NextField drawing its lines
 * through NextLine and queueing their fields.
 */
#include "decode/text_stream.h"

#include "base/file_ops.h"
#include "base/text.h"
#include "base/text_files.h"

namespace mimkelv {

TextStream::TextStream(const std::string& path)
    : source_(path),
      reader_(source_,
              {.max_line = kMaxLine, .long_lines = LongLines::kPieces, .lone_cr_ends_line = true}) {
}

std::optional<TextLine> TextStream::NextLine() {
  fields_.clear();
  Line line;
  if (!ok() || !reader_.Next(&line)) return std::nullopt;
  return TextLine{std::string(line.text), line.eol};
}

std::optional<std::string> TextStream::NextField() {
  // Loops because a line that yields no fields must not be taken for the end of the file.
  while (fields_.empty()) {
    auto line = NextLine();
    if (!line) return std::nullopt;
    for (auto& f : SplitFields(line->text)) fields_.push_back(std::move(f));
  }
  std::string f = std::move(fields_.front());
  fields_.pop_front();
  return f;
}

void PutLine(AtomicFileWriter& out, std::string_view text, bool piece) {
  out.Write(text);
  if (!piece) out.Write("\r\n");
}

std::string WithoutTwoTrailingBlanks(const std::string& text) {
  // Exactly two go: of three trailing blanks, one stays.
  return EndsWith(text, "  ") ? text.substr(0, text.size() - 2) : text;
}

}  // namespace mimkelv
