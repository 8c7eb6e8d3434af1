#include "decode/source_text.h"

#include <algorithm>

#include "base/text_files.h"

namespace mimkelv {
namespace {

constexpr std::size_t kBuffer = 16 << 10;

}  // namespace

SourceText::SourceText(decenc::ByteSource& source, std::uint64_t offset, std::uint64_t limit)
    : source_(source),
      pos_(offset),
      end_(limit > UINT64_MAX - offset ? UINT64_MAX : offset + limit),
      buf_(kBuffer),
      buf_offset_(offset) {}

int SourceText::Peek() {
  if (pos_ >= end_) return -1;
  if (pos_ < buf_offset_ || pos_ >= buf_offset_ + buf_len_) {
    buf_offset_ = pos_;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buf_.size(), end_ - pos_));
    const long long n = source_.ReadAt(pos_, buf_.data(), want);
    buf_len_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (buf_len_ == 0) return -1;
  }
  return static_cast<unsigned char>(buf_[static_cast<std::size_t>(pos_ - buf_offset_)]);
}

int SourceText::Get() {
  const int c = Peek();
  if (c >= 0) ++pos_;
  return c;
}

std::optional<TextLine> SourceText::NextLine() {
  fields_.clear();
  TextLine line;
  int c = Get();
  if (c < 0) return std::nullopt;
  while (c >= 0) {
    if (c == '\n') {
      line.eol = 1;
      break;
    }
    if (c == '\r') {
      if (Peek() == '\n') {
        Get();
        line.eol = 2;
      } else {
        line.eol = 1;
      }
      break;
    }
    line.text.push_back(static_cast<char>(c));
    if (line.text.size() >= TextStream::kMaxLine) break;
    c = Get();
  }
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

std::vector<std::string> FirstLines(decenc::ByteSource& source, std::size_t n) {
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
