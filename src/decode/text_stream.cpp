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
  while (fields_.empty()) {
    auto line = NextLine();
    if (!line) return std::nullopt;
    for (auto& f : SplitFields(line->text)) fields_.push_back(std::move(f));
  }
  std::string f = std::move(fields_.front());
  fields_.pop_front();
  return f;
}

std::vector<std::string> FirstLines(const std::string& path, std::size_t n) {
  std::vector<std::string> lines;
  TextStream in(path);
  while (lines.size() < n) {
    auto line = in.NextLine();
    if (!line) break;
    lines.push_back(std::move(line->text));
  }
  lines.resize(n);
  return lines;
}

void PutLine(AtomicFileWriter& out, std::string_view text, bool piece) {
  out.Write(text);
  if (!piece) out.Write("\r\n");
}

bool RewriteLines(const std::string& path,
                  const std::function<std::optional<std::string>(const std::string&)>& edit) {
  TextStream in(path);
  if (!in.ok()) return false;
  AtomicFileWriter out(path);
  while (auto line = in.NextLine()) {
    const auto edited = edit(line->text);
    if (edited) PutLine(out, *edited, IsPiece(*line));
  }
  return out.Commit(Overwrite::kReplace) == CommitResult::kDone;
}

std::string WithoutTwoTrailingBlanks(const std::string& text) {
  return EndsWith(text, "  ") ? text.substr(0, text.size() - 2) : text;
}

}  // namespace mimkelv
