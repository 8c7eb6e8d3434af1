/*
 * Gathers message/partial parts and puts each complete set back together as one message file.
 * OfferPart stores only positions and header values; Finish groups them by id, sorts and checks
 * the numbers, and only then reads the bytes again from the source files. Every id yields one
 * outcome, holding either the rebuilt file's path or the problems that prevented it. The parts_
 * list is shared by all these steps: KeepPostingsOf may thin it before Finish, which empties it.
 */
#include "decode/mime_partial_postings.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/line_reader.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/mime_headers.h"
#include "decenc/names.h"
#include "decode/decode_texts.h"
#include "decode/part_numbers.h"

namespace mimkelv::part_collector_internal {
namespace {

// Copies bytes [from, to) of a message into out.
bool CopyRange(const Place& at, std::uint64_t from, std::uint64_t to, AtomicFileWriter& out) {
  FileSource file(at.path);
  if (!file.ok()) return false;
  SliceSource msg(file, at.begin, at.end);
  std::vector<char> buf(kBlock);
  // Offsets count from the message's start, not the file's. An empty range writes nothing and
  // succeeds, so a part without a body is no error.
  while (from < to) {
    const long long n = msg.ReadAt(
        from, buf.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, to - from)));
    // Running out of bytes before to is a failure, so a source that became shorter since it was
    // added cannot yield a silently truncated message.
    if (n <= 0) return false;
    if (!out.Write(buf.data(), static_cast<std::size_t>(n))) return false;
    from += static_cast<std::uint64_t>(n);
  }
  return true;
}

// WriteRebuilt uses this one test both ways, negated for the outer headers and as it is for the
// enclosed ones, so no field name is taken from both blocks.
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
  // Holds when the headers run to the end of the message. Like the reader's offsets, it is
  // relative to from until the addition after the loop: with from 300 and a blank line ending at
  // 120, end becomes 420.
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
      // A line that is no header field starts the body even without a blank line before it, so end
      // points at the line itself and it gets copied.
      h.end = line.offset;
      break;
    }
    // Past the limits fields are no longer stored, but reading goes on, because end must still be
    // found for the body copy.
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
  // A field is judged only once the next unfolded line shows it is complete, hence the extra
  // take() after the loop. Blank lines do not stop the search, so headers of nested parts within
  // the window are seen too.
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

// The parts of one id, in the order their first parts came.
std::vector<std::pair<std::string, std::vector<MimePart*>>> Group(std::vector<MimePart>& parts) {
  std::map<std::string, std::size_t> index;
  std::vector<std::pair<std::string, std::vector<MimePart*>>> out;
  for (MimePart& p : parts) {
    // The map holds positions in out: ids a, b, a give 0, 1 and again 0. The stored pointers refer
    // to elements of parts, which must not be changed while the groups are in use.
    const auto [it, fresh] = index.emplace(p.id, out.size());
    if (fresh) out.emplace_back(p.id, std::vector<MimePart*>{});
    out[it->second].second.push_back(&p);
  }
  return out;
}

// The posting's name: the file its first part declares, else its subject, else its id.
std::string NameOf(const std::vector<MimePart*>& parts, const std::string& id) {
  std::string name;
  const MimePart& front = *parts.front();
  // Finish asks for the name before it knows whether parts are missing, so the front part may be a
  // later one, whose body does not begin with the enclosed headers.
  if (front.number == 1) {
    FileSource file(front.at.path);
    if (file.ok()) {
      SliceSource msg(file, front.at.begin, front.at.end);
      name = decenc::PlainName(DeclaredName(msg, front.body));
    }
  }
  if (name.empty()) name = SubjectKey(front.subject);
  if (name.empty()) name = id;
  return name;
}

// The outer headers of the first part but its own content fields, then the enclosed message's
// content fields, then the bodies in order.
bool WriteRebuilt(FinishContext& context, const std::vector<MimePart*>& parts,
                  AtomicFileWriter& file) {
  // Relies on the front part being number 1, which holds because Finish calls Rebuild only when no
  // number is missing.
  const MimePart& one = *parts.front();
  FileSource in(one.at.path);
  if (!in.ok()) return false;
  SliceSource msg(in, one.at.begin, one.at.end);
  const RawHeaders outer = ReadRawHeaders(msg, 0);
  const RawHeaders inner = ReadRawHeaders(msg, one.body);
  bool ok = true;
  for (const auto& [lower, raw] : outer.fields)
    if (!IsEnclosedField(lower)) ok = ok && file.Write(raw + "\n");
  for (const auto& [lower, raw] : inner.fields)
    if (IsEnclosedField(lower)) ok = ok && file.Write(raw + "\n");
  ok = ok && file.Write(std::string_view("\n"));
  ok = ok && CopyRange(one.at, inner.end, one.at.end - one.at.begin, file);
  context.Advance(one.at);
  for (std::size_t i = 1; ok && i < parts.size(); ++i) {
    ok = CopyRange(parts[i]->at, parts[i]->body, parts[i]->at.end - parts[i]->at.begin, file);
    context.Advance(parts[i]->at);
  }
  return ok;
}

}  // namespace

std::string MimePartialPostings::Rebuild(FinishContext& context,
                                         const std::vector<MimePart*>& parts) {
  const Place& first = parts.front()->at;
  // The rebuilt messages wait in one hidden folder (made by the first of them).
  if (made_messages_ == 0 && context.CollectorDir().empty())
    work_.SetDirectory(context.OutDir(first));
  // With an empty path the writer is still given a fallback name, but ok then stays false and
  // nothing is written or committed.
  const std::string& dir = work_.Path();
  AtomicFileWriter file(JoinPath(dir.empty() ? context.OutDir(first) : dir,
                                 "partial-" + std::to_string(++made_messages_) + ".eml"));
  const bool ok = !dir.empty() && file.ok() && WriteRebuilt(context, parts, file);
  if (ok && file.Commit(Overwrite::kNever) == CommitResult::kDone) return file.target();
  return {};
}

Offer MimePartialPostings::OfferPart(const OfferedMessage& m) {
  const auto partial = decenc::ParseMessagePartial(m.content_type);
  // kNoPart makes the collector stop offering the message to the other kinds, while kNotMine lets
  // them try it.
  if (!partial) return m.content_type.value == "message/partial" ? Offer::kNoPart : Offer::kNotMine;
  MimePart p;
  p.at = m.at;
  p.number = partial->number;
  p.total = partial->total;
  p.body = m.body;
  p.subject = m.subject;
  p.id = partial->id;
  parts_.push_back(std::move(p));
  return Offer::kTaken;
}

void MimePartialPostings::ForEachPlace(const std::function<void(const Place&)>& visit) const {
  for (const MimePart& p : parts_) visit(p.at);
}

void MimePartialPostings::KeepPostingsOf(int file) {
  // Ids are collected first, so that parts from other files sharing an id with this file survive
  // the erase.
  std::set<std::string> ids;
  for (const MimePart& p : parts_)
    if (p.at.file == file) ids.insert(p.id);
  std::erase_if(parts_, [&](const MimePart& p) { return !ids.count(p.id); });
}

void MimePartialPostings::Finish(FinishContext& context, OrderedOutcomes& out) {
  for (auto& [id, parts] : Group(parts_)) {
    // Taken before sorting, while the front is still the earliest part found. If part 2 came as 5
    // and part 1 as 8, the posting is ordered by 5.
    const int first_added = parts.front()->at.added;
    // Stable, so of two parts with the same number the one added first survives the removal below.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const MimePart* a, const MimePart* b) { return a->number < b->number; });
    // The same part twice is used once.
    parts.erase(
        std::unique(parts.begin(), parts.end(),
                    [](const MimePart* a, const MimePart* b) { return a->number == b->number; }),
        parts.end());
    PostingOutcome o;
    o.kind = SplitKind::kMimePartial;
    for (const MimePart* p : parts) o.inputs.push_back(p->at.path);
    std::optional<std::uint64_t> total;
    std::set<std::uint64_t> have;
    for (const MimePart* p : parts) {
      // Parts may omit the total or disagree; the largest one stated counts.
      if (p->total) total = std::max(total.value_or(0), *p->total);
      have.insert(p->number);
    }
    o.name = NameOf(parts, id);
    // Without any total the posting cannot be known to be complete: with parts 1 to 3, last
    // becomes 4, which is reported missing and prevents a rebuild.
    const std::uint64_t last = total.value_or(parts.back()->number + 1);
    for (std::uint64_t n = 1; n <= last && o.problems.size() < kMaxReported; ++n) {
      if (!have.count(n)) o.problems.push_back(Missing(o.name, n, total));
    }
    if (o.problems.empty()) {
      o.path = Rebuild(context, parts);
      if (o.path.empty()) o.problems.push_back(o.name + decode_texts::kPostingNotWritten);
    }
    out.emplace_back(first_added, std::move(o));
  }
  // Only now, since the groups above point into parts_.
  parts_.clear();
}

}  // namespace mimkelv::part_collector_internal
