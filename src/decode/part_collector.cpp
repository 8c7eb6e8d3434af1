#include "decode/part_collector.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/byte_source.h"
#include "base/line_reader.h"
#include "base/text.h"
#include "decenc/mime_headers.h"
#include "decode/mime_partial_postings.h"
#include "decode/part_finder.h"
#include "decode/part_lines.h"
#include "decode/posting_kind.h"
#include "decode/uue_postings.h"
#include "decode/yenc_postings.h"

namespace mimkelv {

using part_collector_internal::FinishContext;
using part_collector_internal::Lines;
using part_collector_internal::LooksLikeMailHeader;
using part_collector_internal::Offer;
using part_collector_internal::OfferedMessage;
using part_collector_internal::OrderedOutcomes;
using part_collector_internal::Place;
using part_collector_internal::PostingKind;
using part_collector_internal::TrimBlanks;

namespace {

// Bounds against hostile input: parts of one posting.
constexpr std::size_t kMaxParts = 1 << 16;
// Siblings are looked at less far: most files of a directory are no parts.
constexpr std::uint64_t kSiblingWindow = 64 << 10;

// The message's own headers (a first "From " line passed over), and where its body starts.
void ReadHeaders(OfferedMessage& m) {
  decenc::HeaderBlock headers;
  LineReader reader(*m.bytes, Lines());
  Line line;
  bool first = true;
  while (reader.Next(&line) && line.offset < m.window) {
    if (line.text.empty()) {
      m.body = line.next_offset;
      break;
    }
    if (headers.Fold(line.text)) continue;
    if (decenc::IsHeaderFieldLine(line.text) && (!first || LooksLikeMailHeader(line.text))) {
      headers.Add(line.text);
    } else if (!(first && StartsWith(line.text, "From "))) {
      m.body = line.offset;
      break;
    }
    first = false;
  }
  m.subject = std::string(TrimBlanks(headers.Value("subject")));
  m.content_type = decenc::ParseHeaderValue(headers.Value("content-type"));
}

}  // namespace

// The parts added so far, kept by the kind of posting they belong to.
struct PartCollector::State {
  explicit State(std::string dir) : out_dir(std::move(dir)), mime(out_dir) {}

  // In the order a message is offered to them: its headers tell a message/partial, a yEnc
  // header a yEnc part, and only what is neither is read for UUE lines.
  std::array<PostingKind*, 3> OfferOrder() { return {&mime, &yenc, &uue}; }
  // In the order they finish, which decides who gets a name first.
  std::array<PostingKind*, 3> FinishOrder() { return {&yenc, &mime, &uue}; }
  std::size_t Count() const { return kept + rest.size(); }
  // Looks at the stretch at of file as at one message; true when it is a part, now kept.
  bool Classify(ByteSource& file, Place at);
  // Counts the parts kept anew (after some were forgotten).
  void Recount();

  std::string out_dir;
  part_collector_internal::MimePartialPostings mime;
  part_collector_internal::YencPostings yenc;
  part_collector_internal::UuePostings uue;
  std::size_t kept = 0;  // parts kept by the kinds
  int added = 0;
  // The stretches of files that held parts but are no part themselves, to be decoded as usual.
  std::vector<Place> rest;
  int files = 0;  // Add calls so far
  const std::atomic<bool>* cancel = nullptr;
  std::uint64_t window = part_collector_internal::kWindow;
};

bool PartCollector::State::Classify(ByteSource& file, Place at) {
  if (Count() >= kMaxParts) return false;
  SliceSource msg(file, at.begin, at.end);
  OfferedMessage m;
  m.bytes = &msg;
  m.at = std::move(at);
  m.at.added = added;
  m.window = window;
  ReadHeaders(m);
  for (PostingKind* kind : OfferOrder()) {
    const Offer offer = kind->OfferPart(m);
    if (offer == Offer::kNoPart) return false;
    if (offer == Offer::kTaken) {
      ++added;
      ++kept;
      return true;
    }
  }
  return false;
}

void PartCollector::State::Recount() {
  kept = 0;
  for (PostingKind* kind : OfferOrder()) kind->ForEachPlace([&](const Place&) { ++kept; });
}

PartCollector::PartCollector(std::string output_dir)
    : s_(std::make_unique<State>(std::move(output_dir))) {}

PartCollector::~PartCollector() = default;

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

void PartCollector::SetKeepPartial(bool keep) { s_->yenc.SetKeepPartial(keep); }

void PartCollector::SetCancel(const std::atomic<bool>* cancel) { s_->cancel = cancel; }

void PartCollector::SetWindow(std::uint64_t bytes) {
  s_->window = std::max<std::uint64_t>(bytes, 4096);
}

void PartCollector::KeepFirstPosting() {
  State& s = *s_;
  int first = INT32_MAX;
  for (PostingKind* kind : s.OfferOrder())
    kind->ForEachPlace([&](const Place& at) { first = std::min(first, at.file); });
  if (first == INT32_MAX) return;
  for (PostingKind* kind : s.OfferOrder()) kind->KeepPostingsOf(first);
  std::erase_if(s.rest, [&](const Place& at) { return at.file != first; });
  s.Recount();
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
  State& s = *s_;
  std::uint64_t total = 0;
  for (PostingKind* kind : s.OfferOrder())
    kind->ForEachPlace([&](const Place& at) { total += at.end - at.begin; });
  FinishContext context(s.out_dir, cancel, progress, total);
  OrderedOutcomes all;
  for (PostingKind* kind : s.FinishOrder()) kind->Finish(context, all);
  s.kept = 0;
  for (const Place& at : s.rest) {
    PostingOutcome o;
    o.inputs = {at.path};
    o.not_split = true;
    o.rest = true;
    o.quoted = at.quoted;
    o.begin = at.begin;
    o.end = at.end;
    all.emplace_back(at.added, std::move(o));
  }
  s.rest.clear();
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PostingOutcome> out;
  for (auto& [order, o] : all) out.push_back(std::move(o));
  return out;
}

}  // namespace mimkelv
