/*
 * Decides whether a message is a piece of a split posting and records where it lies, without
 * decoding it. Classify reads the headers first, then tries message/partial, yEnc and finally UUE
 * or XXE. An accepted piece goes into the list of its kind with a running number, by which
 * KeepFirstPosting finds the piece added first and Finish orders the outcomes. JoinWithSiblings
 * runs the whole sequence for one chosen file: add it, add its neighbours, drop other postings,
 * finish. Finish empties the lists, so a piece counts for one call.
 */
#include "decode/part_collector.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

#include "base/byte_source.h"
#include "base/line_reader.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/charset.h"
#include "decenc/mime_headers.h"
#include "decenc/uu.h"
#include "decode/part_collector_state.h"
#include "yenc/yenc_header.h"

namespace mimkelv {

using part_collector_internal::kTail;
using part_collector_internal::Lines;
using part_collector_internal::MimePart;
using part_collector_internal::Place;
using part_collector_internal::SubjectKey;
using part_collector_internal::UuePart;
using part_collector_internal::YencPart;

namespace {

// Bounds against hostile input: parts of one posting, numbers of parts.
constexpr std::size_t kMaxParts = 1 << 16;
constexpr std::uint64_t kMaxNumber = 1 << 20;
// Siblings are looked at less far: most files of a directory are no parts.
constexpr std::uint64_t kSiblingWindow = 64 << 10;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::optional<std::uint64_t> Digits(std::string_view s) {
  s = Trim(s);
  // Nine digits at most keep the value below 1,000,000,000, so the loop cannot overflow; leading
  // zeros count toward the nine. "007" gives 7, while "" and "1234567890" give nullopt.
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
    // Moving past this "part" before any test lets a failed try go on to the next one: in "party
    // 3, part 2 of 5" the first hit has no digits right after it, and the second gives 2 and 5.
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
    // With from above 0 and to inside the text there is a character on each side of the numbers,
    // so the two reads below stay in bounds.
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

}  // namespace

namespace part_collector_internal {

std::string SubjectKey(std::string_view subject) {
  std::string s(Trim(subject));
  std::uint64_t n = 0, m = 0;
  std::size_t at = 0, after = 0;
  // The brackets go with the numbers, and so do dashes and spaces left at the end: "holiday.bin -
  // (2/5)" becomes "holiday.bin", the same key that "holiday.bin - (3/5)" gives. Numbers that fail
  // Plausible stay in the key.
  if (FindBracketed(s, &n, &m, &at, &after)) {
    s.erase(at, after - at);
  } else if (FindPartOf(s, &n, &m, &after)) {
    const std::size_t start = ToLowerAscii(s).rfind("part", after);
    s.erase(start, after - start);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '-')) s.pop_back();
  return std::string(Trim(s));
}

}  // namespace part_collector_internal

namespace {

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
  // Three or four octal digits and then a space are required, so prose such as "begin with" is
  // refused. Mode 755 has run bits (0755 & 0111 is 0111) and sets *executable; 644 has none.
  if (digits < 3 || digits > 4 || digits >= rest.size() || rest[digits] != ' ') return false;
  *executable = (mode & 0111) != 0;
  *name = std::string(Trim(rest.substr(digits)));
  return true;
}

// A UUE (or XXE) data line whose length character fits its length; full: a line of 45 bytes.
bool IsUuDataLine(std::string_view t, decenc::UuAlphabet alphabet, bool* full = nullptr) {
  t = Trim(t);
  if (t.empty()) return false;
  const auto& table = decenc::UuDecodeTable(alphabet);
  const std::uint8_t count = table[static_cast<unsigned char>(t[0])];
  if (count == decenc::kUuInvalid || count == 0) return false;
  for (unsigned char c : t.substr(1))
    if (table[c] == decenc::kUuInvalid) return false;
  // Three bytes take four characters, rounded up to whole groups: 45 bytes need (45 + 2) / 3 * 4 =
  // 60. From 58 to 61 characters after the length character are then accepted, so a line that lost
  // two trailing blanks to Trim still counts, and so does one with an extra character at its end.
  const std::size_t needed = (count + 2u) / 3u * 4u;
  const std::size_t have = t.size() - 1;
  if (full) *full = count == 45;
  return have + 2 >= needed && have <= needed + 1;
}

bool IsUuZeroLine(std::string_view t, decenc::UuAlphabet alphabet) {
  t = Trim(t);
  if (alphabet == decenc::UuAlphabet::kXxe) return t == "+";
  return t == "`" || (t.empty() ? false : t == " ");
}

// Characters of the alphabet only: a piece of a data line cut where a part ends.
bool IsUuFragment(std::string_view t, decenc::UuAlphabet alphabet) {
  if (t.empty()) return false;
  const auto& table = decenc::UuDecodeTable(alphabet);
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

}  // namespace

bool FindPartNumbers(const std::string& text, std::uint64_t* n, std::uint64_t* m, bool brackets) {
  std::size_t at = 0, after = 0;
  if (FindPartOf(text, n, m, &after)) return true;
  return brackets && FindBracketed(text, n, m, &at, &after);
}

std::string PartCollector::State::OutDir(const Place& first) {
  if (!out_dir.empty()) return out_dir;
  std::error_code ec;
  // Making the path absolute first gives a bare file name its real directory. When that fails the
  // path is split as given, and an empty directory becomes ".".
  const auto abs = std::filesystem::absolute(first.path, ec);
  const std::string dir = SplitPath(ec ? first.path : abs.lexically_normal().string()).dir;
  return dir.empty() ? std::string(".") : dir;
}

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
    // The headers end at an empty line, with the body after it, or at the first line that is no
    // header, which then already belongs to the body. The first line must also pass
    // LooksLikeMailHeader, since a message may start with UUE data that holds a ":". A "From "
    // line at the very top is passed over. When neither end comes within the window, body stays 0.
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
  // A message/partial whose parameters ParseMessagePartial did not accept is an ordinary message;
  // stopping here keeps its body from being searched for yEnc or UUE.
  if (ct.value == "message/partial") return false;

  const YencHeader h = ScanYencHeader(msg, window);
  if (h.found) {
    const YencPartFields& f = h.fields;
    // All four fields are needed to place the part. Positions count from 1 with both ends
    // included: in a file of 1000 bytes, 1 to 500 and 501 to 1000 pass, while 0 to 499 and 501 to
    // 1001 do not.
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
    // A total that cannot be right is forgotten without losing the part: part 7 of 5 is kept with
    // number 7 and no total.
    if (p.total && (*p.total > kMaxNumber || (p.number && *p.number > *p.total))) p.total.reset();
    yenc.push_back(std::move(p));
    ++added;
    return true;
  }

  // UUE: a "begin" line without its "end", or data lines without a "begin" line; never in a
  // MIME multipart, whose parts are attachments of their own.
  if (StartsWith(ct.value, "multipart/")) return false;
  // The data lines tell UUE from XXE; a "begin" line alone is UUE, as it always was.
  auto look_for = [&](decenc::UuAlphabet alphabet, bool* data_lines) -> std::optional<UuePart> {
    UuePart p;
    p.at = at;
    p.alphabet = alphabet;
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
          // (UUE only: any word of letters and digits would pass for a piece of an XXE line.)
          if (alphabet == decenc::UuAlphabet::kUue && offset == 0 && line.eol > 0 &&
              !IsUuDataLine(t, alphabet) && IsUuFragment(Trim(t), alphabet) &&
              Trim(t).size() < 62 && Trim(t) != "end") {
            // Offset 0 means that no headers stand above this line. It is kept as head and also
            // lies inside the data range, and it counts as data seen, so a later "begin" line in
            // this message is not taken as the start of a block.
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
        if (IsUuDataLine(t, alphabet, &full) || (in_data && IsUuZeroLine(t, alphabet))) {
          if (!data_seen && !tail) p.data = offset;
          data_seen = true;
          in_data = true;
          // Two lines of 45 bytes in a row set continuation, which then stays set: lengths 45, 45
          // and 12 give runs of 1, 2 and 0. For a message without a "begin" line this is one of
          // the proofs asked for at the end, since a single line of prose can pass for a short
          // data line.
          full_run = full ? full_run + 1 : 0;
          continuation = continuation || full_run >= 2;
          p.data_end = next;
          p.cut_at_end = false;
          continue;
        }
        if (line.eol == 0 && in_data && IsUuFragment(Trim(t), alphabet)) {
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
            // The search starts at after, so the name begins at after + of plus the 8 characters
            // of "of file ". In "Part 2 of 5 of file holiday.bin" after is 11 and of is 1, which
            // puts the name at 20.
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
      // The tail is a source of its own whose offsets start at 0; passing length - kTail as base
      // turns them back into offsets within the message. in_data is set because the tail is taken
      // to begin in the middle of the block.
      SliceSource last(msg, length - kTail, length);
      in_data = true;
      look(last, length - kTail, true);
    }
    *data_lines = data_seen;
    // The caller needs data_lines besides the result, because nullopt is returned both for a
    // message with no UUE text and for a whole block; with data lines seen, the second is not
    // tried again as XXE.
    if (!data_seen && !p.has_begin) return std::nullopt;
    // A whole block, whatever its subject says (joined parts, say).
    if (p.has_begin && p.has_end) return std::nullopt;
    // Without a "begin" line: whole data lines in a row, or the end of a block, or the rest of a
    // cut line.
    if (!p.has_begin && !continuation && !p.has_end && !p.starts_cut) return std::nullopt;
    if (p.data_end < p.data) p.data_end = p.data;
    return p;
  };
  bool uue_data = false;
  bool xxe_data = false;
  std::optional<UuePart> found = look_for(decenc::UuAlphabet::kUue, &uue_data);
  // XXE is tried only when no line passed as UUE data. Its result replaces the first whenever it
  // saw data, even when it is nullopt: a whole XXE block then makes the message an ordinary one,
  // where the first pass alone would have left a UUE part with a "begin" line and no data.
  if (!uue_data) {
    std::optional<UuePart> xxe = look_for(decenc::UuAlphabet::kXxe, &xxe_data);
    if (xxe_data) found = std::move(xxe);
  }
  if (!found) return false;
  uue.push_back(std::move(*found));
  ++added;
  return true;
}

void PartCollector::SetWindow(std::uint64_t bytes) {
  s_->window = std::max<std::uint64_t>(bytes, 4096);
}

void PartCollector::KeepFirstPosting() {
  State& s = *s_;
  // An empty list gives INT32_MAX and so loses against a filled one. The numbers run across all
  // three lists, so two filled lists never tie.
  const auto first = [](const auto& v) {
    int m = INT32_MAX;
    for (const auto& p : v) m = std::min(m, p.at.added);
    return m;
  };
  const int y = first(s.yenc), m = first(s.mime), u = first(s.uue);
  if (y < m && y < u) {
    const YencPart& one = *std::min_element(
        s.yenc.begin(), s.yenc.end(), [](auto& a, auto& b) { return a.at.added < b.at.added; });
    // These are copies because one refers into the vector that erase_if rearranges.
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
    // Named parts lend their subjects to nameless ones. If the first part is holiday.bin under the
    // key "Holiday", a nameless part with that key stays, another holiday.bin stays whatever its
    // subject and adds its key to the set, and other.bin goes even under "Holiday".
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
                                                            const std::atomic<bool>* cancel,
                                                            const JoinProgress& progress) {
  // The chosen file goes in first and so gets the lowest number, by which KeepFirstPosting picks
  // the posting; this needs a collector to which nothing was added before. It is also read with
  // the window in force until now, as SetWindow narrows it only for the siblings.
  if (!collector.Add(path)) return std::nullopt;
  collector.SetWindow(kSiblingWindow);
  std::error_code ec;
  const std::filesystem::path chosen = std::filesystem::absolute(path, ec);
  if (!ec) {
    std::size_t looked = 0;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(chosen.parent_path(), ec)) {
      // Folders and hidden files count too, so a huge directory is cut off after kMaxSiblings
      // entries, in the order the system lists them.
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
      // Cancelling ends only the search; the parts found so far still go to Finish, which gets the
      // same flag.
      if (cancel && cancel->load()) break;
      collector.Add(n);
    }
  }
  collector.KeepFirstPosting();
  return collector.Finish(cancel, progress);
}

std::vector<PostingOutcome> PartCollector::Finish(const std::atomic<bool>* cancel,
                                                  const JoinProgress& progress) {
  s_->progress = progress;
  s_->done = 0;
  s_->total = 0;
  // The total adds up whole messages, headers included, because Advance adds the same end - begin
  // for a part. It must be complete before the first finisher reports progress.
  for (const auto& p : s_->yenc) s_->total += p.at.end - p.at.begin;
  for (const auto& p : s_->mime) s_->total += p.at.end - p.at.begin;
  for (const auto& p : s_->uue) s_->total += p.at.end - p.at.begin;
  std::vector<std::pair<int, PostingOutcome>> all;
  s_->FinishYenc(all, cancel);
  s_->FinishMime(all);
  s_->FinishUue(all, cancel);
  // The finishers run kind by kind, so the outcomes are put back here into the order in which
  // their first parts were added, the int of each pair.
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PostingOutcome> out;
  for (auto& [order, o] : all) out.push_back(std::move(o));
  // Empty lists let a later round of Add and Finish report only its own postings; the running
  // number is not reset.
  s_->yenc.clear();
  s_->mime.clear();
  s_->uue.clear();
  s_->progress = nullptr;
  return out;
}

}  // namespace mimkelv
