/*
 * Serves lines and fields from one stretch of a byte source. A window shifts and bounds the reads,
 * a line reader cuts the text in small steps, and NextLine joins those steps into pieces as long
 * as TextStream's. Fields are split from such lines, so both kinds of call move the same position.
 */
#include "decode/source_text.h"

#include <algorithm>

#include "base/text_files.h"

namespace mimkelv {
namespace {

// A check reads a few lines: small steps, joined into TextStream's long-line pieces.
constexpr std::size_t kStep = 16 << 10;
// Whole steps must add up to exactly kMaxLine, or joined pieces would be cut at other places than
// TextStream's.
static_assert(TextStream::kMaxLine % kStep == 0);

}  // namespace

long long SourceText::Window::ReadAt(std::uint64_t at, char* buffer, std::size_t size) {
  if (at >= limit_) return 0;
  return source_.ReadAt(offset_ + at, buffer,
                        static_cast<std::size_t>(std::min<std::uint64_t>(size, limit_ - at)));
}

std::uint64_t SourceText::Window::SizeHint() const {
  const std::uint64_t whole = source_.SizeHint();
  // UINT64_MAX stands for an unknown size, which leaves the limit as the only bound. Otherwise a
  // source of 1000 bytes with offset 900 and limit 500 gives 100; an offset past the end gives 0
  // instead of wrapping round.
  if (whole == UINT64_MAX) return limit_;
  return whole <= offset_ ? 0 : std::min(limit_, whole - offset_);
}

SourceText::SourceText(ByteSource& source, std::uint64_t offset, std::uint64_t limit)
    : window_(source, offset, limit),
      reader_(window_,
              {.max_line = kStep, .long_lines = LongLines::kPieces, .lone_cr_ends_line = true}),
      start_(offset),
      pos_(offset) {}

std::optional<TextLine> SourceText::NextLine() {
  // Fields still waiting from an earlier line are dropped when a caller changes from NextField to
  // NextLine.
  fields_.clear();
  Line piece;
  if (!reader_.Next(&piece)) return std::nullopt;
  TextLine line{std::string(piece.text), piece.eol};
  std::uint64_t next = piece.next_offset;
  // The length is tested before Next is called, so that no step is taken from the reader and then
  // lost.
  while (piece.piece && line.text.size() < TextStream::kMaxLine && reader_.Next(&piece)) {
    line.text.append(piece.text);
    line.eol = piece.eol;
    next = piece.next_offset;
  }
  pos_ = start_ + next;
  return line;
}

std::optional<std::string> SourceText::NextField() {
  while (fields_.empty()) {
    auto line = NextLine();
    if (!line) return std::nullopt;
    for (auto& f : SplitFields(line->text)) fields_.push_back(std::move(f));
  }
  std::string f = std::move(fields_.front());
  fields_.pop_front();
  return f;
}

std::vector<std::string> FirstLines(ByteSource& source, std::size_t n) {
  std::vector<std::string> lines;
  SourceText in(source);
  while (lines.size() < n) {
    auto line = in.NextLine();
    if (!line) break;
    lines.push_back(std::move(line->text));
  }
  lines.resize(n);
  return lines;
}

}  // namespace mimkelv
