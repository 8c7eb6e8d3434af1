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
#include "decode/part_finder.h"
#include "decode/part_lines.h"
#include "yenc/yenc_header.h"

namespace mimkelv {

using part_collector_internal::IsUuDataLine;
using part_collector_internal::IsUuFragment;
using part_collector_internal::IsUuZeroLine;
using part_collector_internal::kTail;
using part_collector_internal::Lines;
using part_collector_internal::LooksLikeMailHeader;
using part_collector_internal::MimePart;
using part_collector_internal::ParseBegin;
using part_collector_internal::Place;
using part_collector_internal::SubjectKey;
using part_collector_internal::TrimBlanks;
using part_collector_internal::UuePart;
using part_collector_internal::YencPart;

namespace {

// Bounds against hostile input: parts of one posting, numbers of parts.
constexpr std::size_t kMaxParts = 1 << 16;
constexpr std::uint64_t kMaxNumber = 1 << 20;
// Siblings are looked at less far: most files of a directory are no parts.
constexpr std::uint64_t kSiblingWindow = 64 << 10;

std::optional<std::uint64_t> Digits(std::string_view s) {
  s = TrimBlanks(s);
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

}  // namespace

namespace part_collector_internal {

std::string SubjectKey(std::string_view subject) {
  std::string s(TrimBlanks(subject));
  std::uint64_t n = 0, m = 0;
  std::size_t at = 0, after = 0;
  if (FindBracketed(s, &n, &m, &at, &after)) {
    s.erase(at, after - at);
  } else if (FindPartOf(s, &n, &m, &after)) {
    const std::size_t start = ToLowerAscii(s).rfind("part", after);
    s.erase(start, after - start);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '-')) s.pop_back();
  return std::string(TrimBlanks(s));
}

}  // namespace part_collector_internal

bool FindPartNumbers(const std::string& text, std::uint64_t* n, std::uint64_t* m, bool brackets) {
  std::size_t at = 0, after = 0;
  if (FindPartOf(text, n, m, &after)) return true;
  return brackets && FindBracketed(text, n, m, &at, &after);
}

std::string PartCollector::State::OutDir(const Place& first) {
  if (!out_dir.empty()) return out_dir;
  std::error_code ec;
  const auto abs = std::filesystem::absolute(first.path, ec);
  const std::string dir = SplitPath(ec ? first.path : abs.lexically_normal().string()).dir;
  return dir.empty() ? std::string(".") : dir;
}

PartCollector::PartCollector(std::string output_dir)
    : s_(std::make_unique<State>(std::move(output_dir))) {}

PartCollector::~PartCollector() = default;

namespace {

// The last "=yend" line in the last bytes of a message of length bytes.
std::optional<std::string> LastYencEndLine(ByteSource& msg, std::uint64_t length) {
  const std::uint64_t from = length > kTail ? length - kTail : 0;
  SliceSource tail(msg, from, length);
  LineReader reader(tail, Lines());
  Line line;
  std::optional<std::string> last;
  while (reader.Next(&line)) {
    if (StartsWith(line.text, "=yend")) last = std::string(line.text);
  }
  return last;
}

}  // namespace

bool PartCollector::Add(const std::string& path, std::uint64_t begin, std::uint64_t end) {
  State& s = *s_;
  const int file_number = s.files++;
  const bool quoted = begin != 0 || end != kToEnd;
  if (s.Count() >= kMaxParts) return false;
  FileSource file(path);
  if (!file.ok()) return false;
  const std::uint64_t size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, file.size()));
  end = std::min(end, size);
  if (begin >= end) return false;
  const Place whole{path, begin, end, 0, file_number, quoted};
  SliceSource range(file, begin, end);
  const std::vector<PartStretch> stretches =
      FindPartStretches(range, s.window, kMaxParts - s.Count(), s.cancel);
  if (stretches.size() <= 1) return s.Classify(file, whole);
  // Several articles or parts: each is looked at as a message of its own.
  bool any = false;
  std::vector<Place> rest;
  for (const PartStretch& stretch : stretches) {
    Place at = whole;
    at.begin = begin + stretch.begin;
    at.end = begin + stretch.end;
    if (s.Classify(file, at)) {
      any = true;
    } else {
      at.added = s.added++;
      rest.push_back(std::move(at));
    }
  }
  if (!any) return false;
  s.rest.insert(s.rest.end(), std::make_move_iterator(rest.begin()),
                std::make_move_iterator(rest.end()));
  return true;
}

bool PartCollector::State::Classify(ByteSource& file, Place at) {
  if (Count() >= kMaxParts) return false;
  const std::uint64_t begin = at.begin;
  const std::uint64_t end = at.end;
  SliceSource msg(file, begin, end);
  at.added = added;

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
  const std::string subject(TrimBlanks(headers.Value("subject")));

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
    p.cut = p.last - p.first + 1;
    if (p.total && (*p.total > kMaxNumber || (p.number && *p.number > *p.total))) p.total.reset();
    // Parts a merge joined: a later part's "=yend" ends the data. Posters cut every part but
    // the last to one size, so the parts from this one to that one cover as much as this many
    // of this size and that one's own.
    if (const auto trailer = LastYencEndLine(msg, end - begin)) {
      const auto tail_number = YencKeywordNumber(*trailer, "part=");
      const auto tail_bytes = YencKeywordNumber(*trailer, "size=");
      if (tail_number && tail_bytes && *tail_number > *p.number && *tail_number <= kMaxNumber &&
          *tail_bytes >= 1 && *tail_bytes <= p.cut) {
        const std::uint64_t more = *tail_number - *p.number;
        const std::uint64_t span =
            more <= *f.size / p.cut ? more * p.cut + *tail_bytes : UINT64_MAX;
        if (span <= *f.size - (p.first - 1)) {
          p.last = p.first - 1 + span;
          p.tail_bytes = *tail_bytes;
          p.tail_number = *tail_number;
        }
      }
    }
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
              !IsUuDataLine(t, alphabet) && IsUuFragment(TrimBlanks(t), alphabet) &&
              TrimBlanks(t).size() < 62 && TrimBlanks(t) != "end") {
            p.starts_cut = true;
            p.head = std::string(TrimBlanks(t));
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
        if (TrimBlanks(t) == "end" && (in_data || tail)) {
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
          full_run = full ? full_run + 1 : 0;
          continuation = continuation || full_run >= 2;
          p.data_end = next;
          p.cut_at_end = false;
          continue;
        }
        if (line.eol == 0 && in_data && IsUuFragment(TrimBlanks(t), alphabet)) {
          p.cut_at_end = true;  // the last line, cut off: the next part continues it
          p.tail = std::string(TrimBlanks(t));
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
              p.name = decenc::GuessToUtf8(TrimBlanks(t.substr(after + of + 8)));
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
    *data_lines = data_seen;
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
  if (!uue_data) {
    std::optional<UuePart> xxe = look_for(decenc::UuAlphabet::kXxe, &xxe_data);
    if (xxe_data) found = std::move(xxe);
  }
  if (!found) return false;
  uue.push_back(std::move(*found));
  ++added;
  return true;
}

void PartCollector::SetCancel(const std::atomic<bool>* cancel) { s_->cancel = cancel; }

void PartCollector::SetWindow(std::uint64_t bytes) {
  s_->window = std::max<std::uint64_t>(bytes, 4096);
}

void PartCollector::KeepFirstPosting() {
  State& s = *s_;
  int first = INT32_MAX;
  for (const auto& p : s.yenc) first = std::min(first, p.at.file);
  for (const auto& p : s.mime) first = std::min(first, p.at.file);
  for (const auto& p : s.uue) first = std::min(first, p.at.file);
  if (first == INT32_MAX) return;
  const auto mine = [first](const Place& at) { return at.file == first; };

  std::set<std::pair<std::string, std::optional<std::uint64_t>>> yenc_keys;
  for (const YencPart& p : s.yenc)
    if (mine(p.at)) yenc_keys.emplace(p.header.target_name, p.header.fields.size);
  std::erase_if(s.yenc, [&](const YencPart& p) {
    return !yenc_keys.count({p.header.target_name, p.header.fields.size});
  });

  std::set<std::string> ids;
  for (const MimePart& p : s.mime)
    if (mine(p.at)) ids.insert(p.id);
  std::erase_if(s.mime, [&](const MimePart& p) { return !ids.count(p.id); });

  // UUE: parts of the same name; nameless ones whose subject is that of a part of the file or
  // of a part of the same name; and, when a part of the file has neither, others that have
  // neither.
  std::set<std::string> names;
  std::set<std::string> subjects;
  bool nameless = false;
  bool bare = false;
  for (const UuePart& p : s.uue) {
    if (!mine(p.at)) continue;
    if (!p.name.empty()) names.insert(p.name);
    if (!p.subject_key.empty()) subjects.insert(p.subject_key);
    nameless = nameless || p.name.empty();
    bare = bare || (p.name.empty() && p.subject_key.empty());
  }
  for (const UuePart& p : s.uue)
    if (!p.name.empty() && names.count(p.name) && !p.subject_key.empty())
      subjects.insert(p.subject_key);
  std::erase_if(s.uue, [&](const UuePart& p) {
    if (!p.name.empty() && names.count(p.name)) return false;
    const bool same_subject = !p.subject_key.empty() && subjects.count(p.subject_key) > 0;
    if ((p.name.empty() || nameless) && same_subject) return false;
    return !(bare && p.name.empty() && p.subject_key.empty());
  });
  std::erase_if(s.rest, [&](const Place& at) { return !mine(at); });
}

std::optional<std::vector<PostingOutcome>> JoinWithSiblings(PartCollector& collector,
                                                            const std::string& path,
                                                            const std::atomic<bool>* cancel,
                                                            const JoinProgress& progress) {
  collector.SetCancel(cancel);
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
  return collector.Finish(cancel, progress);
}

std::vector<PostingOutcome> PartCollector::Finish(const std::atomic<bool>* cancel,
                                                  const JoinProgress& progress) {
  s_->progress = progress;
  s_->done = 0;
  s_->total = 0;
  for (const auto& p : s_->yenc) s_->total += p.at.end - p.at.begin;
  for (const auto& p : s_->mime) s_->total += p.at.end - p.at.begin;
  for (const auto& p : s_->uue) s_->total += p.at.end - p.at.begin;
  std::vector<std::pair<int, PostingOutcome>> all;
  s_->FinishYenc(all, cancel);
  s_->FinishMime(all);
  s_->FinishUue(all, cancel);
  for (const Place& at : s_->rest) {
    PostingOutcome o;
    o.inputs = {at.path};
    o.not_split = true;
    o.rest = true;
    o.quoted = at.quoted;
    o.begin = at.begin;
    o.end = at.end;
    all.emplace_back(at.added, std::move(o));
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PostingOutcome> out;
  for (auto& [order, o] : all) out.push_back(std::move(o));
  s_->yenc.clear();
  s_->mime.clear();
  s_->uue.clear();
  s_->rest.clear();
  s_->progress = nullptr;
  return out;
}

}  // namespace mimkelv
