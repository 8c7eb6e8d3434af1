#include "decode/part_collector.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/file_ops.h"
#include "base/line_reader.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/attachment.h"
#include "decenc/byte_sink.h"
#include "decenc/charset.h"
#include "decenc/mime_headers.h"
#include "decenc/names.h"
#include "decenc/uu.h"
#include "decode/decode_texts.h"
#include "decode/work_folder.h"
#include "yenc/crc32.h"
#include "yenc/yenc_decoder.h"
#include "yenc/yenc_header.h"
#include "yenc/yenc_output_name.h"
#include "yenc/yenc_trailer.h"

namespace mimkelv {
namespace {

// A message is recognised as a part from its headers and the lines in this window; its end is
// looked at in the last kTail bytes.
constexpr std::uint64_t kWindow = 1 << 20;
constexpr std::uint64_t kTail = 64 << 10;
constexpr std::size_t kBlock = 1 << 20;
// Bounds against hostile input: parts of one posting, numbers of parts.
constexpr std::size_t kMaxParts = 1 << 16;
constexpr std::uint64_t kMaxNumber = 1 << 20;
constexpr int kNameAttempts = 1000;
// Siblings are looked at less far: most files of a directory are no parts.
constexpr std::uint64_t kSiblingWindow = 64 << 10;
// Missing parts named per posting; a hostile total names no more.
constexpr std::size_t kMaxReported = 100;

LineReaderOptions Lines() { return {.max_line = 64 * 1024, .kept_chars = 4096}; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::optional<std::uint64_t> Digits(std::string_view s) {
  s = Trim(s);
  if (s.empty() || s.size() > 9) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

// Digits ending at text[end) going back; their start in *from.
std::optional<std::uint64_t> DigitsBefore(std::string_view text, std::size_t end,
                                          std::size_t* from) {
  std::size_t b = end;
  while (b > 0 && text[b - 1] >= '0' && text[b - 1] <= '9') --b;
  *from = b;
  return b == end ? std::nullopt : Digits(text.substr(b, end - b));
}

std::optional<std::uint64_t> DigitsAfter(std::string_view text, std::size_t begin,
                                         std::size_t* to) {
  std::size_t e = begin;
  while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
  *to = e;
  return e == begin ? std::nullopt : Digits(text.substr(begin, e - begin));
}

bool Plausible(std::uint64_t n, std::uint64_t m) {
  return n >= 1 && m >= 1 && n <= m && m <= kMaxNumber;
}

// The first "part N of M" of text; where it ends in *after.
bool FindPartOf(std::string_view text, std::uint64_t* n, std::uint64_t* m, std::size_t* after) {
  const std::string lower = ToLowerAscii(text);
  std::size_t pos = 0;
  while ((pos = lower.find("part", pos)) != std::string::npos) {
    std::size_t i = pos + 4;
    pos += 4;
    while (i < lower.size() && lower[i] == ' ') ++i;
    std::size_t e = 0;
    const auto a = DigitsAfter(lower, i, &e);
    if (!a) continue;
    i = e;
    while (i < lower.size() && lower[i] == ' ') ++i;
    if (lower.compare(i, 2, "of") != 0) continue;
    i += 2;
    while (i < lower.size() && lower[i] == ' ') ++i;
    const auto b = DigitsAfter(lower, i, &e);
    if (!b || !Plausible(*a, *b)) continue;
    *n = *a;
    *m = *b;
    *after = e;
    return true;
  }
  return false;
}

// "(N/M)" or "[N/M]"; its place in *at and *after.
bool FindBracketed(std::string_view text, std::uint64_t* n, std::uint64_t* m, std::size_t* at,
                   std::size_t* after) {
  for (std::size_t slash = text.find('/'); slash != std::string_view::npos;
       slash = text.find('/', slash + 1)) {
    std::size_t from = 0;
    std::size_t to = 0;
    const auto a = DigitsBefore(text, slash, &from);
    const auto b = DigitsAfter(text, slash + 1, &to);
    if (!a || !b || from == 0 || to >= text.size()) continue;
    const char open = text[from - 1];
    const char close = text[to];
    if (!((open == '(' && close == ')') || (open == '[' && close == ']'))) continue;
    if (!Plausible(*a, *b)) continue;
    *n = *a;
    *m = *b;
    *at = from - 1;
    *after = to + 1;
    return true;
  }
  return false;
}

// A subject less its part numbers: what the parts of one posting share.
std::string SubjectKey(std::string_view subject) {
  std::string s(Trim(subject));
  std::uint64_t n = 0, m = 0;
  std::size_t at = 0, after = 0;
  if (FindBracketed(s, &n, &m, &at, &after)) {
    s.erase(at, after - at);
  } else if (FindPartOf(s, &n, &m, &after)) {
    const std::size_t start = ToLowerAscii(s).rfind("part", after);
    s.erase(start, after - start);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '-')) s.pop_back();
  return std::string(Trim(s));
}

// "begin 644 name": the name and whether the mode lets anyone run it.
bool ParseBegin(std::string_view t, std::string* name, bool* executable) {
  if (!StartsWith(t, "begin ")) return false;
  std::string_view rest = t.substr(6);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::size_t digits = 0;
  int mode = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '7') {
    mode = mode * 8 + (rest[digits] - '0');
    ++digits;
  }
  if (digits < 3 || digits > 4 || digits >= rest.size() || rest[digits] != ' ') return false;
  *executable = (mode & 0111) != 0;
  *name = std::string(Trim(rest.substr(digits)));
  return true;
}

// A UUE data line whose length character fits its length; full: a line of 45 bytes.
bool IsUuDataLine(std::string_view t, bool* full = nullptr) {
  t = Trim(t);
  if (t.empty()) return false;
  const auto& table = decenc::UuDecodeTable(decenc::UuAlphabet::kUue);
  const std::uint8_t count = table[static_cast<unsigned char>(t[0])];
  if (count == decenc::kUuInvalid || count == 0) return false;
  for (unsigned char c : t.substr(1))
    if (table[c] == decenc::kUuInvalid) return false;
  const std::size_t needed = (count + 2u) / 3u * 4u;
  const std::size_t have = t.size() - 1;
  if (full) *full = count == 45;
  return have + 2 >= needed && have <= needed + 1;
}

bool IsUuZeroLine(std::string_view t) {
  t = Trim(t);
  return t == "`" || (t.empty() ? false : t == " ");
}

// Characters of the UUE alphabet only: a piece of a data line cut where a part ends.
bool IsUuFragment(std::string_view t) {
  if (t.empty()) return false;
  const auto& table = decenc::UuDecodeTable(decenc::UuAlphabet::kUue);
  for (unsigned char c : t)
    if (table[c] == decenc::kUuInvalid) return false;
  return true;
}

// A header name of letters, digits and "-": a UUE data line may hold a ":" too.
bool LooksLikeMailHeader(std::string_view t) {
  const std::size_t colon = t.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (char c : t.substr(0, colon)) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
      return false;
  }
  return true;
}

struct Place {
  std::string path;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  int added = 0;  // the order of Add
};

struct YencPart {
  Place at;
  YencHeader header;        // data_start within the message
  std::uint64_t first = 0;  // byte positions from 1, both included
  std::uint64_t last = 0;
  std::optional<std::uint64_t> number;
  std::optional<std::uint64_t> total;
};

struct MimePart {
  Place at;
  std::uint64_t number = 0;
  std::optional<std::uint64_t> total;
  std::uint64_t body = 0;  // where the body starts within the message
  std::string subject;
  std::string id;
};

struct UuePart {
  Place at;
  std::optional<std::uint64_t> number;
  std::optional<std::uint64_t> total;
  std::string name;         // from the "begin" line or a part marker
  std::string subject_key;  // the subject less its numbers
  bool has_begin = false;
  bool has_end = false;
  bool executable = false;
  std::uint64_t data = 0;  // its data lines within the message: [data, data_end)
  std::uint64_t data_end = 0;
  // The last line has no line end and is no whole data line: the next part continues it.
  bool cut_at_end = false;
  bool starts_cut = false;  // the first data line is the rest of a cut line
  std::string head;         // the rest of the cut line it starts with
  std::string tail;         // the cut line it ends with
};

// The two pieces of a cut line make one whole data line.
bool Joins(const std::string& tail, const std::string& head) {
  const std::string line = tail + head;
  const auto& table = decenc::UuDecodeTable(decenc::UuAlphabet::kUue);
  if (line.empty()) return false;
  const std::uint8_t count = table[static_cast<unsigned char>(line[0])];
  if (count == decenc::kUuInvalid || count == 0) return false;
  const std::size_t needed = (count + 2u) / 3u * 4u;
  return line.size() - 1 == needed || line.size() - 1 == needed + 1;
}

std::string Missing(const std::string& name, std::uint64_t n, std::optional<std::uint64_t> m) {
  std::string t = name + decode_texts::kPartWord + std::to_string(n);
  if (m) t += decode_texts::kPartOf + std::to_string(*m);
  return t + decode_texts::kPartMissing;
}

std::string PartProblem(const std::string& name, std::uint64_t n, const char* what) {
  return name + decode_texts::kPartWord + std::to_string(n) + what;
}

class WriterSink : public decenc::ByteSink {
 public:
  explicit WriterSink(AtomicFileWriter& w) : w_(w) {}
  bool Write(const std::uint8_t* data, std::size_t size) override { return w_.Write(data, size); }

 private:
  AtomicFileWriter& w_;
};

// Takes the first free variant of name in dir for the writer's file; the final path or empty.
std::string CommitFree(AtomicFileWriter& out, const std::string& dir, const std::string& name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string target = JoinPath(dir, FreeFileName(dir, name));
    const CommitResult r = out.CommitAs(target, Overwrite::kNever);
    if (r == CommitResult::kDone) return target;
    if (r == CommitResult::kFailed) return {};
  }
  out.Abandon();
  return {};
}

// Copies bytes [from, to) of a message into out.
bool CopyRange(const Place& at, std::uint64_t from, std::uint64_t to, AtomicFileWriter& out) {
  FileSource file(at.path);
  if (!file.ok()) return false;
  SliceSource msg(file, at.begin, at.end);
  std::vector<char> buf(kBlock);
  while (from < to) {
    const long long n = msg.ReadAt(
        from, buf.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, to - from)));
    if (n <= 0) return false;
    if (!out.Write(buf.data(), static_cast<std::size_t>(n))) return false;
    from += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

bool FindPartNumbers(const std::string& text, std::uint64_t* n, std::uint64_t* m, bool brackets) {
  std::size_t at = 0, after = 0;
  if (FindPartOf(text, n, m, &after)) return true;
  return brackets && FindBracketed(text, n, m, &at, &after);
}

struct PartCollector::State {
  explicit State(std::string dir) : out_dir(std::move(dir)), work(out_dir) {}

  std::string out_dir;
  WorkFolder work;
  int added = 0;
  std::vector<YencPart> yenc;
  std::vector<MimePart> mime;
  std::vector<UuePart> uue;
  int made_messages = 0;
  std::uint64_t window = kWindow;

  // Where a posting goes: the collector's directory, else its first part's.
  std::string OutDir(const Place& first) {
    if (!out_dir.empty()) return out_dir;
    std::error_code ec;
    const auto abs = std::filesystem::absolute(first.path, ec);
    const std::string dir = SplitPath(ec ? first.path : abs.lexically_normal().string()).dir;
    return dir.empty() ? std::string(".") : dir;
  }
  bool Classify(const std::string& path, std::uint64_t begin, std::uint64_t end);
  void FinishYenc(std::vector<std::pair<int, PostingOutcome>>& out,
                  const std::atomic<bool>* cancel);
  void FinishMime(std::vector<std::pair<int, PostingOutcome>>& out);
  void FinishUue(std::vector<std::pair<int, PostingOutcome>>& out, const std::atomic<bool>* cancel);
};

PartCollector::PartCollector(std::string output_dir)
    : s_(std::make_unique<State>(std::move(output_dir))) {}

PartCollector::~PartCollector() = default;

bool PartCollector::Add(const std::string& path, std::uint64_t begin, std::uint64_t end) {
  return s_->Classify(path, begin, end);
}

bool PartCollector::State::Classify(const std::string& path, std::uint64_t begin,
                                    std::uint64_t end) {
  if (yenc.size() + mime.size() + uue.size() >= kMaxParts) return false;
  FileSource file(path);
  if (!file.ok()) return false;
  const std::uint64_t size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, file.size()));
  end = std::min(end, size);
  if (begin >= end) return false;
  SliceSource msg(file, begin, end);
  const Place at{path, begin, end, added};

  // The message's own headers.
  decenc::HeaderBlock headers;
  std::uint64_t body = 0;
  {
    LineReader reader(msg, Lines());
    Line line;
    bool first = true;
    while (reader.Next(&line) && line.offset < window) {
      if (line.text.empty()) {
        body = line.next_offset;
        break;
      }
      if (headers.Fold(line.text)) continue;
      if (decenc::IsHeaderFieldLine(line.text) && (!first || LooksLikeMailHeader(line.text))) {
        headers.Add(line.text);
      } else if (!(first && StartsWith(line.text, "From "))) {
        body = line.offset;
        break;
      }
      first = false;
    }
  }
  const std::string subject(Trim(headers.Value("subject")));

  const decenc::HeaderValue ct = decenc::ParseHeaderValue(headers.Value("content-type"));
  if (const auto partial = decenc::ParseMessagePartial(ct)) {
    MimePart p;
    p.at = at;
    p.number = partial->number;
    p.total = partial->total;
    p.body = body;
    p.subject = subject;
    p.id = partial->id;
    mime.push_back(std::move(p));
    ++added;
    return true;
  }
  if (ct.value == "message/partial") return false;

  const YencHeader h = ScanYencHeader(msg, window);
  if (h.found) {
    const YencPartFields& f = h.fields;
    if (!f.part || !f.begin || !f.end || !f.size) return false;
    if (*f.begin < 1 || *f.end < *f.begin || *f.end > *f.size) return false;
    // A posting in one part is no split posting.
    if (*f.begin == 1 && *f.end == *f.size && (!f.total || *f.total <= 1)) return false;
    YencPart p;
    p.at = at;
    p.header = h;
    p.first = *f.begin;
    p.last = *f.end;
    p.number = f.part;
    p.total = f.total;
    if (p.total && (*p.total > kMaxNumber || (p.number && *p.number > *p.total))) p.total.reset();
    yenc.push_back(std::move(p));
    ++added;
    return true;
  }

  // UUE: a "begin" line without its "end", or data lines without a "begin" line; never in a
  // MIME multipart, whose parts are attachments of their own.
  if (StartsWith(ct.value, "multipart/")) return false;
  UuePart p;
  p.at = at;
  p.subject_key = SubjectKey(subject);
  {
    std::uint64_t n = 0, m = 0;
    if (!subject.empty() && FindPartNumbers(subject, &n, &m)) {
      p.number = n;
      p.total = m;
    }
  }
  bool in_data = false;
  bool data_seen = false;
  int full_run = 0;
  bool continuation = false;  // two whole data lines in a row
  // base: where the lines looked at start within the message.
  auto look = [&](ByteSource& lines, std::uint64_t base, bool tail) {
    LineReader reader(lines, Lines());
    Line line;
    bool first_body_line = !tail;
    while (reader.Next(&line)) {
      const std::string_view t = line.text;
      const std::uint64_t offset = base + line.offset;
      const std::uint64_t next = base + line.next_offset;
      if (offset < body) continue;
      if (!tail && offset >= window) break;
      if (first_body_line) {
        first_body_line = false;
        // The rest of a line cut off in the part before: the message starts with it.
        if (offset == 0 && line.eol > 0 && !IsUuDataLine(t) && IsUuFragment(Trim(t)) &&
            Trim(t).size() < 62 && Trim(t) != "end") {
          p.starts_cut = true;
          p.head = std::string(Trim(t));
          p.data = offset;
          p.data_end = next;
          data_seen = in_data = true;
          continue;
        }
      }
      std::string name;
      bool exec = false;
      if (!tail && !p.has_begin && !data_seen && ParseBegin(t, &name, &exec)) {
        p.has_begin = true;
        p.name = decenc::GuessToUtf8(name);
        p.executable = exec;
        p.data = p.data_end = next;
        in_data = true;
        continue;
      }
      if (Trim(t) == "end" && (in_data || tail)) {
        p.has_end = true;
        p.data_end = offset;
        in_data = false;
        continue;
      }
      if (p.has_end) continue;
      bool full = false;
      if (IsUuDataLine(t, &full) || (in_data && IsUuZeroLine(t))) {
        if (!data_seen && !tail) p.data = offset;
        data_seen = true;
        in_data = true;
        full_run = full ? full_run + 1 : 0;
        continuation = continuation || full_run >= 2;
        p.data_end = next;
        p.cut_at_end = false;
        continue;
      }
      if (line.eol == 0 && in_data && IsUuFragment(Trim(t))) {
        p.cut_at_end = true;  // the last line, cut off: the next part continues it
        p.tail = std::string(Trim(t));
        p.data_end = next;
        continue;
      }
      full_run = 0;
      if (!data_seen && !tail) {
        // A part marker before the data: "Part 2 of 5 of file holiday.bin".
        std::uint64_t n = 0, m = 0;
        std::size_t after = 0;
        if (FindPartOf(t, &n, &m, &after)) {
          if (!p.number) {
            p.number = n;
            p.total = m;
          }
          const std::string lower = ToLowerAscii(t.substr(after));
          const std::size_t of = lower.find("of file ");
          if (of != std::string::npos && p.name.empty()) {
            p.name = decenc::GuessToUtf8(Trim(t.substr(after + of + 8)));
          }
        }
      }
    }
  };
  look(msg, 0, false);
  const std::uint64_t length = end - begin;
  if (length > window && data_seen) {
    // Only the end matters now: whether the block ends in this message, and where.
    p.has_end = false;
    p.cut_at_end = false;
    p.data_end = length;
    SliceSource last(msg, length - kTail, length);
    in_data = true;
    look(last, length - kTail, true);
  }
  if (!data_seen && !p.has_begin) return false;
  // A whole block, whatever its subject says (joined parts, say).
  if (p.has_begin && p.has_end) return false;
  // Without a "begin" line: whole data lines in a row, or the end of a block, or the rest of a
  // cut line.
  if (!p.has_begin && !continuation && !p.has_end && !p.starts_cut) return false;
  if (p.data_end < p.data) p.data_end = p.data;
  uue.push_back(std::move(p));
  ++added;
  return true;
}

void PartCollector::SetWindow(std::uint64_t bytes) {
  s_->window = std::max<std::uint64_t>(bytes, 4096);
}

void PartCollector::KeepFirstPosting() {
  State& s = *s_;
  const auto first = [](const auto& v) {
    int m = INT32_MAX;
    for (const auto& p : v) m = std::min(m, p.at.added);
    return m;
  };
  const int y = first(s.yenc), m = first(s.mime), u = first(s.uue);
  if (y < m && y < u) {
    const YencPart& one = *std::min_element(
        s.yenc.begin(), s.yenc.end(), [](auto& a, auto& b) { return a.at.added < b.at.added; });
    const auto name = one.header.target_name;
    const auto size = one.header.fields.size;
    std::erase_if(s.yenc, [&](const YencPart& p) {
      return p.header.target_name != name || p.header.fields.size != size;
    });
    s.mime.clear();
    s.uue.clear();
  } else if (m < u) {
    const MimePart& one = *std::min_element(
        s.mime.begin(), s.mime.end(), [](auto& a, auto& b) { return a.at.added < b.at.added; });
    const std::string id = one.id;
    std::erase_if(s.mime, [&](const MimePart& p) { return p.id != id; });
    s.yenc.clear();
    s.uue.clear();
  } else if (u != INT32_MAX) {
    const UuePart& one = *std::min_element(
        s.uue.begin(), s.uue.end(), [](auto& a, auto& b) { return a.at.added < b.at.added; });
    const std::string name = one.name;
    const std::string subject = one.subject_key;
    // Named parts of another name go; nameless ones stay when their subject fits.
    std::set<std::string> subjects = {subject};
    for (const UuePart& p : s.uue)
      if (!name.empty() && p.name == name && !p.subject_key.empty()) subjects.insert(p.subject_key);
    std::erase_if(s.uue, [&](const UuePart& p) {
      const bool same_subject = !p.subject_key.empty() && subjects.count(p.subject_key) > 0;
      if (!name.empty() && p.name == name) return false;
      if ((p.name.empty() || name.empty()) && same_subject) return false;
      // Nothing names either: they belong together when nothing tells them apart.
      return !(name.empty() && p.name.empty() && subject.empty() && p.subject_key.empty());
    });
    s.yenc.clear();
    s.mime.clear();
  }
}

std::optional<std::vector<PostingOutcome>> JoinWithSiblings(PartCollector& collector,
                                                            const std::string& path,
                                                            const std::atomic<bool>* cancel) {
  if (!collector.Add(path)) return std::nullopt;
  collector.SetWindow(kSiblingWindow);
  std::error_code ec;
  const std::filesystem::path chosen = std::filesystem::absolute(path, ec);
  if (!ec) {
    std::size_t looked = 0;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(chosen.parent_path(), ec)) {
      if (looked++ >= kMaxSiblings) break;
      std::error_code fe;
      if (!e.is_regular_file(fe) || e.path() == chosen) continue;
      const std::string name = e.path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      names.push_back(e.path().string());
    }
    // In name order, so that equal parts are taken the same way every time.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      if (cancel && cancel->load()) break;
      collector.Add(n);
    }
  }
  collector.KeepFirstPosting();
  return collector.Finish(cancel);
}

std::vector<PostingOutcome> PartCollector::Finish(const std::atomic<bool>* cancel) {
  std::vector<std::pair<int, PostingOutcome>> all;
  s_->FinishYenc(all, cancel);
  s_->FinishMime(all);
  s_->FinishUue(all, cancel);
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PostingOutcome> out;
  for (auto& [order, o] : all) out.push_back(std::move(o));
  s_->yenc.clear();
  s_->mime.clear();
  s_->uue.clear();
  return out;
}

// yEnc: the parts of one name and size, placed by their byte ranges.
void PartCollector::State::FinishYenc(std::vector<std::pair<int, PostingOutcome>>& out,
                                      const std::atomic<bool>* cancel) {
  std::map<std::pair<std::string, std::uint64_t>, std::vector<YencPart*>> postings;
  std::vector<std::pair<std::string, std::uint64_t>> order;
  YencDataBuffers buffers;  // one set for every part
  for (YencPart& p : yenc) {
    const auto key = std::make_pair(p.header.target_name, *p.header.fields.size);
    if (!postings.count(key)) order.push_back(key);
    postings[key].push_back(&p);
  }
  for (const auto& key : order) {
    std::vector<YencPart*>& parts = postings[key];
    const std::uint64_t size = key.second;
    std::string name = SafeFileName(key.first);
    if (name.empty()) name = kYencMadeName;
    PostingOutcome o;
    o.kind = SplitKind::kYenc;
    o.name = name;
    for (const YencPart* p : parts) o.inputs.push_back(p->at.path);
    const int first_added = parts.front()->at.added;
    std::stable_sort(parts.begin(), parts.end(),
                     [](const YencPart* a, const YencPart* b) { return a->first < b->first; });
    // The part size the posting was cut by, for numbering the gaps when parts carry no total.
    std::uint64_t cut = 0;
    std::optional<std::uint64_t> total;
    for (const YencPart* p : parts) {
      cut = std::max(cut, p->last - p->first + 1);
      if (p->total) total = std::max(total.value_or(0), *p->total);
    }
    if (!total && cut > 0) total = (size + cut - 1) / cut;
    // One candidate list per range; overlapping ranges that are no duplicates are left out.
    std::vector<std::vector<YencPart*>> ranges;
    std::uint64_t next = 1;
    std::set<std::uint64_t> missing;
    auto number_of = [&](std::uint64_t first) { return cut ? (first - 1) / cut + 1 : 1; };
    for (YencPart* p : parts) {
      if (!ranges.empty() && ranges.back().front()->first == p->first &&
          ranges.back().front()->last == p->last) {
        ranges.back().push_back(p);
        continue;
      }
      if (p->first < next) continue;
      if (p->first > next) {
        for (std::uint64_t n = number_of(next); n <= number_of(p->first - 1); ++n) {
          if (missing.size() >= kMaxReported) break;
          missing.insert(n);
        }
      }
      ranges.push_back({p});
      next = p->last + 1;
    }
    if (next <= size) {
      for (std::uint64_t n = number_of(next); n <= number_of(size); ++n) {
        if (missing.size() >= kMaxReported) break;
        missing.insert(n);
      }
    }
    if (!missing.empty()) {
      for (std::uint64_t n : missing) o.problems.push_back(Missing(name, n, total));
      out.emplace_back(first_added, std::move(o));
      continue;
    }

    const std::string dir = OutDir(parts.front()->at);
    AtomicFileWriter file(JoinPath(dir, name), decenc::DecodedFileMode(false));
    std::uint32_t crc = 0;
    std::optional<std::uint32_t> file_crc;
    bool ok = file.ok();
    if (!ok) o.problems.push_back(name + decode_texts::kPostingNotWritten);
    for (const auto& candidates : ranges) {
      if (!ok) break;
      const std::uint64_t length = candidates.front()->last - candidates.front()->first + 1;
      const std::uint64_t number =
          candidates.front()->number.value_or(number_of(candidates.front()->first));
      // Decodes one part; into the file when write is set. 0 ok, 1 damaged, 2 CRC error, 3 I/O.
      auto decode = [&](const YencPart& p, bool write) {
        FileSource in(p.at.path);
        if (!in.ok()) return 3;
        SliceSource msg(in, p.at.begin, p.at.end);
        YencDataOptions options;
        options.data_start = p.header.data_start;
        options.line_length = p.header.line_length;
        options.newsreader = p.header.newsreader;
        options.cancel = cancel;
        options.buffers = &buffers;
        bool too_long = false;
        std::uint64_t placed = 0;
        const YencData d = DecodeYencData(msg, options, [&](const std::uint8_t* b, std::size_t n) {
          if (placed + n > length) {
            too_long = true;
            return false;
          }
          placed += n;
          if (!write) return true;
          crc = Crc32(crc, b, n);  // parts are written in order: the whole file's CRC
          return file.Write(b, n);
        });
        if (too_long) return 1;
        if (d.status != YencData::Status::kDone) return 3;
        if (d.written != length) return 1;
        if (d.trailer) {
          const YencTrailer t = ParseYencTrailer(*d.trailer);
          if (t.size && *t.size != length) return 1;
          if (t.crc && *t.crc != d.crc) return 2;
          if (t.file_crc) file_crc = t.file_crc;
        }
        return 0;
      };
      const YencPart* chosen = candidates.front();
      int verdict = 0;
      if (candidates.size() > 1) {
        // The same part more than once: the first that passes its checks is used.
        chosen = nullptr;
        for (const YencPart* c : candidates) {
          verdict = decode(*c, false);
          if (verdict == 0) {
            chosen = c;
            break;
          }
        }
      }
      if (chosen) verdict = decode(*chosen, true);
      if (verdict != 0) {
        ok = false;
        if (cancel && cancel->load()) break;
        o.problems.push_back(verdict == 2   ? PartProblem(name, number, decode_texts::kPartCrcError)
                             : verdict == 1 ? PartProblem(name, number, decode_texts::kPartDamaged)
                                            : name + decode_texts::kPostingNotWritten);
        break;
      }
    }
    if (ok && file_crc && crc != *file_crc) {
      ok = false;
      o.problems.push_back(name + decode_texts::kPostingCrcError);
    }
    if (ok) {
      o.path = CommitFree(file, dir, name);
      if (o.path.empty()) o.problems.push_back(name + decode_texts::kPostingNotWritten);
    } else {
      file.Abandon();
    }
    out.emplace_back(first_added, std::move(o));
  }
}

}  // namespace mimkelv

namespace mimkelv {
namespace {

bool IsEnclosedField(std::string_view lower_name) {
  return StartsWith(lower_name, "content-") || lower_name == "subject" ||
         lower_name == "message-id" || lower_name == "encrypted" || lower_name == "mime-version";
}

// The header block of a message from offset from: its fields as written (folded lines kept
// with their field), each with its lower-case name, and where the block ends.
struct RawHeaders {
  std::vector<std::pair<std::string, std::string>> fields;
  std::uint64_t end = 0;  // past the blank line
};

RawHeaders ReadRawHeaders(ByteSource& msg, std::uint64_t from) {
  RawHeaders h;
  SliceSource rest(msg, from, msg.SizeHint());
  LineReader reader(rest, Lines());
  Line line;
  std::size_t bytes = 0;
  h.end = msg.SizeHint() - from;
  while (reader.Next(&line)) {
    const std::string_view t = line.text;
    if (t.empty()) {
      h.end = line.next_offset;
      break;
    }
    bytes += t.size() + 1;
    if ((t.front() == ' ' || t.front() == '\t') && !h.fields.empty()) {
      if (bytes <= decenc::kMaxHeaderBytes) h.fields.back().second += "\n" + std::string(t);
      continue;
    }
    if (!decenc::IsHeaderFieldLine(t)) {
      h.end = line.offset;
      break;
    }
    if (h.fields.size() >= decenc::kMaxHeaderFields || bytes > decenc::kMaxHeaderBytes) continue;
    h.fields.emplace_back(ToLowerAscii(t.substr(0, t.find(':'))), std::string(t));
  }
  h.end += from;
  return h;
}

// The file name a rebuilt message's first part declares: the first "filename=" or "name=" of a
// Content-Disposition or Content-Type line in its first lines.
std::string DeclaredName(ByteSource& msg, std::uint64_t from) {
  SliceSource rest(msg, from, std::min(msg.SizeHint(), from + kTail));
  LineReader reader(rest, Lines());
  Line line;
  std::string field;
  auto take = [&]() -> std::string {
    const std::string lower = ToLowerAscii(field.substr(0, field.find(':')));
    if (lower != "content-disposition" && lower != "content-type") return {};
    const decenc::HeaderValue v = decenc::ParseHeaderValue(field.substr(field.find(':') + 1));
    std::string n = v.Param("filename");
    return n.empty() ? v.Param("name") : n;
  };
  while (reader.Next(&line)) {
    const std::string_view t = line.text;
    if (!t.empty() && (t.front() == ' ' || t.front() == '\t') && !field.empty()) {
      if (field.size() < 4096) field += std::string(t);
      continue;
    }
    if (!field.empty()) {
      std::string n = take();
      if (!n.empty()) return n;
      field.clear();
    }
    if (decenc::IsHeaderFieldLine(t)) field = std::string(t);
  }
  return field.empty() ? std::string() : take();
}

}  // namespace

// message/partial: the parts of one id in number order; the message rebuilt as its first part's
// headers say, to be decoded as any message is.
void PartCollector::State::FinishMime(std::vector<std::pair<int, PostingOutcome>>& out) {
  std::map<std::string, std::vector<MimePart*>> postings;
  std::vector<std::string> order;
  for (MimePart& p : mime) {
    if (!postings.count(p.id)) order.push_back(p.id);
    postings[p.id].push_back(&p);
  }
  for (const std::string& id : order) {
    std::vector<MimePart*>& parts = postings[id];
    std::stable_sort(parts.begin(), parts.end(),
                     [](const MimePart* a, const MimePart* b) { return a->number < b->number; });
    // The same part twice is used once.
    parts.erase(
        std::unique(parts.begin(), parts.end(),
                    [](const MimePart* a, const MimePart* b) { return a->number == b->number; }),
        parts.end());
    PostingOutcome o;
    o.kind = SplitKind::kMimePartial;
    const int first_added =
        std::min_element(parts.begin(), parts.end(),
                         [](auto* a, auto* b) { return a->at.added < b->at.added; })[0]
            ->at.added;
    for (const MimePart* p : parts) o.inputs.push_back(p->at.path);
    std::optional<std::uint64_t> total;
    for (const MimePart* p : parts)
      if (p->total) total = std::max(total.value_or(0), *p->total);
    if (parts.front()->number == 1) {
      FileSource file(parts.front()->at.path);
      if (file.ok()) {
        SliceSource msg(file, parts.front()->at.begin, parts.front()->at.end);
        o.name = decenc::PlainName(DeclaredName(msg, parts.front()->body));
      }
    }
    if (o.name.empty()) o.name = SubjectKey(parts.front()->subject);
    if (o.name.empty()) o.name = id;
    std::set<std::uint64_t> have;
    for (const MimePart* p : parts) have.insert(p->number);
    const std::uint64_t last = total.value_or(parts.back()->number + 1);
    for (std::uint64_t n = 1; n <= last && o.problems.size() < kMaxReported; ++n) {
      if (!have.count(n)) o.problems.push_back(Missing(o.name, n, total));
    }
    if (!o.problems.empty()) {
      out.emplace_back(first_added, std::move(o));
      continue;
    }
    // The rebuilt messages wait in one hidden folder (made by the first of them).
    if (made_messages == 0 && out_dir.empty()) work.SetDirectory(OutDir(parts.front()->at));
    const std::string& dir = work.Path();
    bool ok = !dir.empty();
    AtomicFileWriter file(JoinPath(dir.empty() ? OutDir(parts.front()->at) : dir,
                                   "partial-" + std::to_string(++made_messages) + ".eml"));
    ok = ok && file.ok();
    if (ok) {
      // The outer headers of the first part but its own content fields, then the enclosed
      // message's content fields, then the bodies in order.
      const MimePart& one = *parts.front();
      FileSource in(one.at.path);
      ok = in.ok();
      if (ok) {
        SliceSource msg(in, one.at.begin, one.at.end);
        const RawHeaders outer = ReadRawHeaders(msg, 0);
        const RawHeaders inner = ReadRawHeaders(msg, one.body);
        for (const auto& [lower, raw] : outer.fields)
          if (!IsEnclosedField(lower)) ok = ok && file.Write(raw + "\n");
        for (const auto& [lower, raw] : inner.fields)
          if (IsEnclosedField(lower)) ok = ok && file.Write(raw + "\n");
        ok = ok && file.Write(std::string_view("\n"));
        ok = ok && CopyRange(one.at, inner.end, one.at.end - one.at.begin, file);
      }
      for (std::size_t i = 1; ok && i < parts.size(); ++i) {
        ok = CopyRange(parts[i]->at, parts[i]->body, parts[i]->at.end - parts[i]->at.begin, file);
      }
    }
    if (ok && file.Commit(Overwrite::kNever) == CommitResult::kDone) {
      o.path = file.target();
    } else {
      o.problems.push_back(o.name + decode_texts::kPostingNotWritten);
    }
    out.emplace_back(first_added, std::move(o));
  }
}

// Multi-part UUE: the "begin" part first, then by part numbers, else by the data itself.
void PartCollector::State::FinishUue(std::vector<std::pair<int, PostingOutcome>>& out,
                                     const std::atomic<bool>* cancel) {
  // Postings by name; parts without one join by subject, else the only posting there is.
  std::vector<std::vector<UuePart*>> postings;
  std::vector<std::string> names;
  std::vector<std::set<std::string>> subjects;
  auto find = [&](const UuePart& p) -> int {
    for (std::size_t i = 0; i < postings.size(); ++i) {
      if (!p.name.empty() && names[i] == p.name) return static_cast<int>(i);
    }
    return -1;
  };
  std::vector<UuePart*> nameless;
  for (UuePart& p : uue) {
    if (p.name.empty()) {
      nameless.push_back(&p);
      continue;
    }
    int i = find(p);
    if (i < 0) {
      postings.emplace_back();
      names.push_back(p.name);
      subjects.emplace_back();
      i = static_cast<int>(postings.size()) - 1;
    }
    postings[i].push_back(&p);
    if (!p.subject_key.empty()) subjects[i].insert(p.subject_key);
  }
  for (UuePart* p : nameless) {
    int home = -1;
    for (std::size_t i = 0; i < postings.size(); ++i) {
      if (!p->subject_key.empty() && subjects[i].count(p->subject_key)) home = static_cast<int>(i);
    }
    if (home < 0 && postings.size() == 1) home = 0;
    if (home < 0) {
      // A posting of its own, named by its subject, whose named parts are missing.
      for (std::size_t i = 0; i < postings.size(); ++i) {
        if (names[i] == p->subject_key && !p->subject_key.empty()) home = static_cast<int>(i);
      }
      if (home < 0) {
        postings.emplace_back();
        names.push_back(p->subject_key.empty() ? "attachment" : p->subject_key);
        subjects.push_back({p->subject_key});
        home = static_cast<int>(postings.size()) - 1;
      }
    }
    postings[home].push_back(p);
  }

  for (std::size_t i = 0; i < postings.size(); ++i) {
    std::vector<UuePart*>& parts = postings[i];
    std::stable_sort(parts.begin(), parts.end(),
                     [](const UuePart* a, const UuePart* b) { return a->at.added < b->at.added; });
    PostingOutcome o;
    o.kind = SplitKind::kUue;
    o.name = decenc::PlainName(names[i]);
    if (o.name.empty()) o.name = "attachment";
    for (const UuePart* p : parts) o.inputs.push_back(p->at.path);
    const int first_added = parts.front()->at.added;
    if (parts.size() == 1 && !parts.front()->number) {
      // Nothing says it was cut in parts, and nothing continues it.
      o.not_split = true;
      o.begin = parts.front()->at.begin;
      o.end = parts.front()->at.end;
      out.emplace_back(first_added, std::move(o));
      continue;
    }
    std::optional<std::uint64_t> total;
    for (const UuePart* p : parts)
      if (p->total) total = std::max(total.value_or(0), *p->total);

    std::vector<UuePart*> chain;
    const bool numbered = std::all_of(parts.begin(), parts.end(),
                                      [](const UuePart* p) { return p->number.has_value(); });
    if (numbered) {
      std::map<std::uint64_t, UuePart*> by_number;
      for (UuePart* p : parts) by_number.emplace(*p->number, p);  // a duplicate is used once
      const std::uint64_t last = total.value_or(by_number.rbegin()->first);
      for (std::uint64_t n = 1; n <= last && o.problems.size() < kMaxReported; ++n) {
        const auto it = by_number.find(n);
        if (it == by_number.end()) {
          o.problems.push_back(Missing(o.name, n, total));
        } else {
          chain.push_back(it->second);
        }
      }
      if (o.problems.empty() && !chain.back()->has_end) {
        o.problems.push_back(Missing(o.name, last + 1, std::nullopt));
      }
    } else {
      // The "begin" part, then each part's follower: the next number, the rest of a cut line,
      // or the one part left.
      std::vector<UuePart*> left = parts;
      auto take = [&](UuePart* p) {
        chain.push_back(p);
        left.erase(std::remove(left.begin(), left.end(), p), left.end());
        // The same part again (equal data) is a duplicate: dropped.
        left.erase(std::remove_if(left.begin(), left.end(),
                                  [&](const UuePart* q) {
                                    return q->number && p->number && *q->number == *p->number;
                                  }),
                   left.end());
      };
      const auto begin =
          std::find_if(left.begin(), left.end(), [](const UuePart* p) { return p->has_begin; });
      if (begin == left.end()) {
        o.problems.push_back(Missing(o.name, 1, total));
      } else {
        take(*begin);
        while (!chain.back()->has_end) {
          const UuePart* now = chain.back();
          std::vector<UuePart*> next;
          const std::uint64_t place = chain.size() + 1;
          for (UuePart* q : left)
            if (q->number && *q->number == place) next.push_back(q);
          if (next.empty() && now->cut_at_end) {
            for (UuePart* q : left)
              if (q->starts_cut && !q->has_begin && Joins(now->tail, q->head)) next.push_back(q);
          }
          if (next.empty()) {
            for (UuePart* q : left)
              if (!q->has_begin && !q->number && !q->starts_cut &&
                  (!q->has_end || left.size() == 1))
                next.push_back(q);
            if (next.empty()) {
              for (UuePart* q : left)
                if (!q->has_begin && !q->number && q->has_end) next.push_back(q);
            }
          }
          if (next.empty()) {
            o.problems.push_back(Missing(o.name, place, total));
            break;
          }
          if (next.size() > 1) {
            o.problems.push_back(o.name + decode_texts::kPartOrderUnknown);
            break;
          }
          take(next.front());
        }
      }
    }
    if (!o.problems.empty()) {
      out.emplace_back(first_added, std::move(o));
      continue;
    }
    const std::string dir = OutDir(chain.front()->at);
    AtomicFileWriter file(JoinPath(dir, o.name),
                          decenc::DecodedFileMode(chain.front()->executable));
    bool ok = file.ok() && chain.front()->has_begin;
    decenc::UuDecoder decoder(decenc::UuAlphabet::kUue);
    WriterSink sink(file);
    std::size_t failed_at = 0;
    for (std::size_t k = 0; ok && k < chain.size(); ++k) {
      const UuePart& p = *chain[k];
      if (cancel && cancel->load()) {
        ok = false;
        break;
      }
      FileSource in(p.at.path);
      if (!in.ok()) {
        ok = false;
        break;
      }
      SliceSource msg(in, p.at.begin, p.at.end);
      std::vector<char> buf(kBlock);
      for (std::uint64_t at = p.data; ok && at < p.data_end;) {
        const long long n =
            msg.ReadAt(at, buf.data(),
                       static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, p.data_end - at)));
        if (n <= 0) {
          ok = false;
          break;
        }
        if (!decoder.Feed(buf.data(), static_cast<std::size_t>(n), sink)) {
          ok = false;
          failed_at = k + 1;
        }
        at += static_cast<std::uint64_t>(n);
      }
    }
    if (ok) {
      const decenc::DecodeStatus st = decoder.Finish(sink, chain.back()->has_end);
      if (st != decenc::DecodeStatus::kOk) {
        ok = false;
        failed_at = chain.size();
      }
    }
    if (ok) {
      o.path = CommitFree(file, dir, o.name);
      if (o.path.empty()) o.problems.push_back(o.name + decode_texts::kPostingNotWritten);
    } else {
      file.Abandon();
      if (!(cancel && cancel->load())) {
        o.problems.push_back(failed_at ? PartProblem(o.name, failed_at, decode_texts::kPartDamaged)
                                       : o.name + decode_texts::kPostingNotWritten);
      }
    }
    out.emplace_back(first_added, std::move(o));
  }
}

}  // namespace mimkelv
