#include "decode/uue_part_reader.h"

#include <string_view>

#include "base/byte_source.h"
#include "base/line_reader.h"
#include "base/text.h"
#include "decenc/charset.h"
#include "decode/part_collector.h"
#include "decode/part_lines.h"
#include "decode/part_numbers.h"

namespace mimkelv::part_collector_internal {
namespace {

// Where a line lies within the message.
struct At {
  std::uint64_t offset = 0;
  std::uint64_t next = 0;
};

class UuePartReader {
 public:
  UuePartReader(const OfferedMessage& m, decenc::UuAlphabet alphabet);
  std::optional<UuePart> Read(bool* data_lines);

 private:
  // Reads the lines of lines, which start at base within the message.
  void Look(ByteSource& lines, std::uint64_t base);
  void TakeLine(const Line& line, At at);
  // Each is true when it took the line.
  bool TakeCutStart(const Line& line, At at);
  bool TakeBegin(std::string_view t, At at);
  bool TakeEnd(std::string_view t, At at);
  bool TakeData(std::string_view t, At at);
  bool TakeCutEnd(const Line& line, At at);
  void TakeMarker(std::string_view t);

  const OfferedMessage& m_;
  const decenc::UuAlphabet alphabet_;
  UuePart p_;
  bool tail_ = false;  // looking at the message's last bytes only
  bool in_data_ = false;
  bool data_seen_ = false;
  int full_run_ = 0;
  bool continuation_ = false;  // two whole data lines in a row
};

UuePartReader::UuePartReader(const OfferedMessage& m, decenc::UuAlphabet alphabet)
    : m_(m), alphabet_(alphabet) {
  p_.at = m.at;
  p_.alphabet = alphabet;
  p_.subject_key = SubjectKey(m.subject);
  std::uint64_t n = 0, k = 0;
  if (!m.subject.empty() && FindPartNumbers(m.subject, &n, &k)) {
    p_.number = n;
    p_.total = k;
  }
}

std::optional<UuePart> UuePartReader::Read(bool* data_lines) {
  Look(*m_.bytes, 0);
  const std::uint64_t length = m_.at.end - m_.at.begin;
  if (length > m_.window && data_seen_) {
    // Only the end matters now: whether the block ends in this message, and where.
    p_.has_end = false;
    p_.cut_at_end = false;
    p_.data_end = length;
    SliceSource last(*m_.bytes, length - kTail, length);
    in_data_ = true;
    tail_ = true;
    Look(last, length - kTail);
  }
  *data_lines = data_seen_;
  if (!data_seen_ && !p_.has_begin) return std::nullopt;
  // A whole block, whatever its subject says (joined parts, say).
  if (p_.has_begin && p_.has_end) return std::nullopt;
  if (!p_.has_begin && !continuation_ && !p_.has_end && !p_.starts_cut) return std::nullopt;
  if (p_.data_end < p_.data) p_.data_end = p_.data;
  return p_;
}

void UuePartReader::Look(ByteSource& lines, std::uint64_t base) {
  LineReader reader(lines, Lines());
  Line line;
  bool first_body_line = !tail_;
  while (reader.Next(&line)) {
    const At at{base + line.offset, base + line.next_offset};
    if (at.offset < m_.body) continue;
    if (!tail_ && at.offset >= m_.window) break;
    if (first_body_line) {
      first_body_line = false;
      if (TakeCutStart(line, at)) continue;
    }
    TakeLine(line, at);
  }
}

void UuePartReader::TakeLine(const Line& line, At at) {
  const std::string_view t = line.text;
  if (TakeBegin(t, at) || TakeEnd(t, at)) return;
  if (p_.has_end) return;
  if (TakeData(t, at) || TakeCutEnd(line, at)) return;
  full_run_ = 0;
  if (!data_seen_ && !tail_) TakeMarker(t);
}

// The rest of a line cut off in the part before: the message starts with it. (UUE only: any
// word of letters and digits would pass for a piece of an XXE line.)
bool UuePartReader::TakeCutStart(const Line& line, At at) {
  const std::string_view t = TrimBlanks(line.text);
  if (alphabet_ != decenc::UuAlphabet::kUue || at.offset != 0 || line.eol == 0 ||
      IsUuDataLine(line.text, alphabet_) || !IsUuFragment(t, alphabet_) || t.size() >= 62 ||
      t == "end")
    return false;
  p_.starts_cut = true;
  p_.head = std::string(t);
  p_.data = at.offset;
  p_.data_end = at.next;
  data_seen_ = in_data_ = true;
  return true;
}

bool UuePartReader::TakeBegin(std::string_view t, At at) {
  std::string name;
  bool exec = false;
  if (tail_ || p_.has_begin || data_seen_ || !ParseBegin(t, &name, &exec)) return false;
  p_.has_begin = true;
  p_.name = decenc::GuessToUtf8(name);
  p_.executable = exec;
  p_.data = p_.data_end = at.next;
  in_data_ = true;
  return true;
}

bool UuePartReader::TakeEnd(std::string_view t, At at) {
  if (TrimBlanks(t) != "end" || !(in_data_ || tail_)) return false;
  p_.has_end = true;
  p_.data_end = at.offset;
  in_data_ = false;
  return true;
}

bool UuePartReader::TakeData(std::string_view t, At at) {
  bool full = false;
  if (!IsUuDataLine(t, alphabet_, &full) && !(in_data_ && IsUuZeroLine(t, alphabet_))) return false;
  if (!data_seen_ && !tail_) p_.data = at.offset;
  data_seen_ = true;
  in_data_ = true;
  full_run_ = full ? full_run_ + 1 : 0;
  continuation_ = continuation_ || full_run_ >= 2;
  p_.data_end = at.next;
  p_.cut_at_end = false;
  return true;
}

// The last line, cut off: the next part continues it.
bool UuePartReader::TakeCutEnd(const Line& line, At at) {
  const std::string_view t = TrimBlanks(line.text);
  if (line.eol != 0 || !in_data_ || !IsUuFragment(t, alphabet_)) return false;
  p_.cut_at_end = true;
  p_.tail = std::string(t);
  p_.data_end = at.next;
  return true;
}

// A part marker before the data: "Part 2 of 5 of file holiday.bin".
void UuePartReader::TakeMarker(std::string_view t) {
  std::uint64_t n = 0, m = 0;
  std::size_t after = 0;
  if (!FindPartOf(t, &n, &m, &after)) return;
  if (!p_.number) {
    p_.number = n;
    p_.total = m;
  }
  const std::string lower = ToLowerAscii(t.substr(after));
  const std::size_t of = lower.find("of file ");
  if (of != std::string::npos && p_.name.empty()) {
    p_.name = decenc::GuessToUtf8(TrimBlanks(t.substr(after + of + 8)));
  }
}

}  // namespace

std::optional<UuePart> ReadUuePart(const OfferedMessage& message, decenc::UuAlphabet alphabet,
                                   bool* data_lines) {
  return UuePartReader(message, alphabet).Read(data_lines);
}

}  // namespace mimkelv::part_collector_internal
