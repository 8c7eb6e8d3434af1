// Finishing MIME message/partial postings: the parts of one id in number order, rebuilt into the
// message they were cut from.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/line_reader.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/mime_headers.h"
#include "decenc/names.h"
#include "decode/decode_texts.h"
#include "decode/part_collector_state.h"

namespace mimkelv {

using part_collector_internal::kBlock;
using part_collector_internal::kMaxReported;
using part_collector_internal::kTail;
using part_collector_internal::Lines;
using part_collector_internal::MimePart;
using part_collector_internal::Missing;
using part_collector_internal::Place;
using part_collector_internal::SubjectKey;

namespace {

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
        Advance(one.at);
      }
      for (std::size_t i = 1; ok && i < parts.size(); ++i) {
        ok = CopyRange(parts[i]->at, parts[i]->body, parts[i]->at.end - parts[i]->at.begin, file);
        Advance(parts[i]->at);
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

}  // namespace mimkelv
