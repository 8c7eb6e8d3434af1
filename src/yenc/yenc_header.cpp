/*
 * Reads the keyword lines ahead of a posting's data and works out where that data begins.
 * ScanYencHeader walks the lines, tries them as newsreader marks and, at the first "=ybegi" line,
 * calls the parsers for name and numbers, then looks one line further for "=ypart". The parsers
 * take a single line and keep no state. YencPartNumber makes its own pass, as it needs the line
 * before "=ypart".
 */
#include "yenc/yenc_header.h"

#include <algorithm>
#include <string_view>

#include "base/byte_source.h"
#include "base/line_reader.h"
#include "base/text.h"

namespace mimkelv {

namespace {

// Longer lines are kept only up to this length; their full length still counts for the offset.
constexpr std::size_t kMaxKeptLine = 64 * 1024;

// The lines of a posting, read with the bounded reader: a line's start is kept (all a keyword
// line needs); its full length still counts for the offsets.
LineReaderOptions PostingLines() {
  return {.max_line = kMaxKeptLine, .kept_chars = kMaxKeptLine, .lone_cr_ends_line = true};
}

// Positions count from 0. The test is needed because substr throws for a start past the end; a
// short line gives a short or empty string.
std::string Mid(const std::string& s, std::size_t from, std::size_t n) {
  return from < s.size() ? ToLowerAscii(s.substr(from, n)) : std::string();
}

}  // namespace

bool IsNewsreaderMark(const std::string& line) {
  if (line.size() < 8) return false;
  const std::string head = ToLowerAscii(line.substr(0, 8));
  if (head == "x-newsre" || head == "x-newspo") {
    // Skips the 12 characters of the field name, the colon and one blank: "X-Newsreader: Forte
    // Agent" gives "forte agen". "User-Agent" is two shorter, hence 12 below.
    const std::string value = Mid(line, 14, 10);
    return value == "forte agen" || value == "yenc-power";
  }
  return head == "user-age" && Mid(line, 12, 5) == "thoth";
}

std::optional<std::uint64_t> YencKeywordNumber(const std::string& ybegin_line,
                                               std::string_view keyword) {
  // Larger values are of no use to anyone; the cap keeps the arithmetic exact.
  constexpr std::uint64_t kCap = std::uint64_t{1} << 48;
  // Without " name=" the whole line is searched. The cut keeps a file named "a size=9.bin" from
  // supplying the size.
  const std::string_view keywords =
      std::string_view(ybegin_line).substr(0, ybegin_line.find(" name="));
  std::size_t pos = 0;
  while (pos < keywords.size()) {
    const std::size_t end = std::min(keywords.find(' ', pos), keywords.size());
    const std::string_view word = keywords.substr(pos, end - pos);
    pos = end + 1;
    // The first word with the keyword decides: "size=12x" gives nullopt even if a good "size="
    // follows.
    if (!StartsWith(word, keyword)) continue;
    const std::string_view digits = word.substr(keyword.size());
    std::uint64_t value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      // As value is at most 2^48 before each step, value * 10 + 9 cannot overflow; a long run of
      // digits settles at the cap.
      value = std::min(kCap, value * 10 + static_cast<std::uint64_t>(c - '0'));
    }
    if (digits.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::uint64_t YencLineLength(const std::string& ybegin_line) {
  // Larger values mean "never padded" just as well.
  return YencKeywordNumber(ybegin_line, "line=").value_or(0);
}

std::string YencTargetName(const std::string& ybegin_line) {
  std::string name;
  if (ybegin_line.size() >= 2) {
    // Starting at the last but one character passes over a final "=", so "name=x=" gives "x=". The
    // size test above keeps the subtraction from wrapping.
    const auto eq = ybegin_line.rfind('=', ybegin_line.size() - 2);
    if (eq != std::string::npos) name = ybegin_line.substr(eq + 1);
  }
  if (EndsWith(name, "  ")) name.resize(name.size() - 2);
  return name;
}

YencHeader ScanYencHeader(const std::string& path) {
  FileSource source(path);
  if (!source.ok()) return {};
  YencHeader header = ScanYencHeader(source);
  header.file_size = static_cast<std::uint64_t>(source.size());
  return header;
}

YencHeader ScanYencHeader(ByteSource& source, std::uint64_t window) {
  YencHeader header;
  header.readable = true;
  header.file_size = source.SizeHint();
  LineReader reader(source, PostingLines());
  Line line;
  // The window limits where a line may start, not where it ends.
  while (reader.Next(&line) && line.offset < window) {
    if (line.text.size() < 8) continue;
    const std::string text(line.text);
    if (IsNewsreaderMark(text)) header.newsreader = true;
    if (StartsWith(text, "=ybegi")) {
      header.found = true;
      header.target_name = YencTargetName(text);
      header.line_length = YencLineLength(text);
      header.declared_size = YencKeywordNumber(text, "size=");
      header.part = YencKeywordNumber(text, "part=").has_value();
      header.data_start = line.next_offset;
      header.fields.part = YencKeywordNumber(text, "part=");
      header.fields.total = YencKeywordNumber(text, "total=");
      header.fields.size = header.declared_size;
      // This overwrites line, so the "=ybegin" values are taken from the copy before it. If no
      // "=ypart" follows, data_start stays right after "=ybegin".
      if (reader.Next(&line) && StartsWith(line.text, "=ypart")) {
        header.data_start = line.next_offset;
        const std::string ypart(line.text);
        header.fields.begin = YencKeywordNumber(ypart, "begin=");
        header.fields.end = YencKeywordNumber(ypart, "end=");
      }
      break;
    }
  }
  return header;
}

std::optional<std::string> YencPartNumber(const std::string& path) {
  FileSource source(path);
  if (!source.ok()) return std::nullopt;
  LineReader reader(source, PostingLines());
  Line line;
  std::string before;
  while (reader.Next(&line)) {
    if (line.text.size() > 10 && ToLowerAscii(line.text.substr(0, 10)) == "=ypart beg") {
      // "=ybegin part=12 total=20 ...": the digits from the 14th character to the next blank.
      if (before.size() <= 13) return std::string();
      // In "=ybegin part=12 total=20" the blank is at index 15, so substr(13, 2) gives "12"; with
      // no blank the rest of the line is taken.
      const auto space = before.find(' ', 12);
      return before.substr(13, space == std::string::npos ? std::string::npos : space - 13);
    }
    before.assign(line.text);
  }
  return std::nullopt;
}

std::int64_t FindYencDataStart(const std::string& path) {
  const YencHeader header = ScanYencHeader(path);
  // An unreadable file gives 0, while a readable one without "=ybegin" gives its size, which
  // leaves no data after the offset.
  if (!header.readable) return 0;
  return static_cast<std::int64_t>(header.found ? header.data_start : header.file_size);
}

}  // namespace mimkelv
