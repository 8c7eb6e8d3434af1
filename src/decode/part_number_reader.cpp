#include "decode/part_number_reader.h"

#include <string_view>

#include "base/byte_source.h"
#include "base/line_reader.h"
#include "base/text.h"
#include "decenc/mime_headers.h"
#include "decode/part_collector.h"

namespace mimkelv {
namespace {

// How far into a file its number is looked for: headers and the lines that open a part.
constexpr std::uint64_t kWindow = 64 << 10;
constexpr std::size_t kMaxLines = 400;

std::optional<std::uint64_t> Number(std::string_view digits) {
  std::uint64_t v = 0;
  std::size_t i = 0;
  for (; i < digits.size() && i < 9 && digits[i] >= '0' && digits[i] <= '9'; ++i)
    v = v * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  if (i == 0 || v == 0) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::uint64_t> ReadPartNumber(const std::string& path) {
  FileSource file(path);
  if (!file.ok()) return std::nullopt;
  if (const auto partial = decenc::ReadMessagePartial(file)) return partial->number;
  SliceSource head(file, 0, kWindow);
  LineReader reader(head, LineReaderOptions{.max_line = 4096});
  Line line;
  std::optional<std::uint64_t> from_subject;
  std::optional<std::uint64_t> marker;
  bool in_headers = true;
  for (std::size_t i = 0; i < kMaxLines && reader.Next(&line); ++i) {
    std::string_view t = line.text;
    if (!t.empty() && t.back() == '\r') t.remove_suffix(1);
    // A yEnc part says its number on its own "=ybegin" line.
    if (StartsWith(t, "=ybegin ")) {
      const std::size_t at = t.find(" part=");
      if (at != std::string_view::npos) return Number(t.substr(at + 6));
    }
    // A file that does not begin with a header field has no header block.
    if (t.empty() || (i == 0 && !decenc::IsHeaderFieldLine(t))) in_headers = false;
    std::uint64_t n = 0, m = 0;
    if (in_headers && !from_subject && t.size() > 8 &&
        ToLowerAscii(std::string(t.substr(0, 8))) == "subject:" &&
        FindPartNumbers(std::string(t.substr(8)), &n, &m)) {
      from_subject = n;
    }
    // A part marker line before the data, "_=_ Part 002 of 007 of file holiday.bin", as
    // splitting tools write it into parts that have no headers.
    if (!in_headers && !from_subject && !marker &&
        FindPartNumbers(std::string(t), &n, &m, /*brackets=*/false)) {
      marker = n;
    }
  }
  return from_subject ? from_subject : marker;
}

}  // namespace mimkelv
