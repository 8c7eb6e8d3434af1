#include "decode/yenc_postings.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "base/byte_source.h"
#include "base/file_ops.h"
#include "base/line_reader.h"
#include "base/text.h"
#include "decode/part_numbers.h"
#include "decode/yenc_copies.h"
#include "decode/yenc_part_decoder.h"
#include "decode/yenc_posting_writer.h"
#include "yenc/yenc_output_name.h"
#include "yenc/yenc_trailer.h"

namespace mimkelv::part_collector_internal {
namespace {

// A part of a posting in more than one part: its header's numbers hold together.
bool IsSplitPart(const YencPartFields& f) {
  if (!f.part || !f.begin || !f.end || !f.size) return false;
  if (*f.begin < 1 || *f.end < *f.begin || *f.end > *f.size) return false;
  // A posting in one part is no split posting.
  return !(*f.begin == 1 && *f.end == *f.size && (!f.total || *f.total <= 1));
}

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

// What the part's last "=yend" line declares. Parts a merge joined: a later part's "=yend" ends
// the data. Posters cut every part but the last to one size, so the parts from this one to that
// one cover as much as this many of this size and that one's own.
void ReadTrailer(ByteSource& msg, std::uint64_t length, std::uint64_t size, YencPart& p) {
  const auto trailer = LastYencEndLine(msg, length);
  if (!trailer) return;
  const YencTrailer declared = ParseYencTrailer(*trailer);
  p.part_crc = declared.crc;
  p.file_crc = declared.file_crc;
  const auto tail_number = YencKeywordNumber(*trailer, "part=");
  const auto tail_bytes = YencKeywordNumber(*trailer, "size=");
  if (!tail_number || !tail_bytes || *tail_number <= *p.number || *tail_number > kMaxNumber ||
      *tail_bytes < 1 || *tail_bytes > p.cut)
    return;
  const std::uint64_t more = *tail_number - *p.number;
  const std::uint64_t span = more <= size / p.cut ? more * p.cut + *tail_bytes : UINT64_MAX;
  if (span > size - (p.first - 1)) return;
  p.last = p.first - 1 + span;
  p.tail_bytes = *tail_bytes;
  p.tail_number = *tail_number;
  p.part_crc.reset();  // the last part's, checked by the decoder
}

using Key = std::pair<std::string, std::uint64_t>;  // the target's name and size

Key KeyOf(const YencPart& p) { return {p.header.target_name, *p.header.fields.size}; }

// The parts of one name and size, in the order their first parts came.
struct Posting {
  Key key;
  std::vector<YencPart*> parts;
};

std::vector<Posting> Group(std::vector<YencPart>& parts) {
  std::map<Key, std::size_t> index;
  std::vector<Posting> out;
  for (YencPart& p : parts) {
    const auto [it, fresh] = index.emplace(KeyOf(p), out.size());
    if (fresh) out.push_back({it->first, {}});
    out[it->second].parts.push_back(&p);
  }
  return out;
}

YencLayout LayoutOf(const std::vector<YencPart*>& parts, std::uint64_t size) {
  YencLayout l;
  l.size = size;
  for (const YencPart* p : parts) {
    l.cut = std::max(l.cut, p->cut);
    if (p->total) l.total = std::max(l.total.value_or(0), *p->total);
  }
  if (!l.total && l.cut > 0) l.total = (size + l.cut - 1) / l.cut;
  return l;
}

// One candidate list per byte range, parts sorted by where they start; overlapping ranges that
// are no duplicates are left out. The numbers of the parts no range covers go in *missing.
std::vector<YencRange> PlaceRanges(const std::vector<YencPart*>& sorted, const YencLayout& layout,
                                   std::set<std::uint64_t>* missing) {
  auto gap = [&](std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t n = layout.NumberOf(from); n <= layout.NumberOf(to); ++n) {
      if (missing->size() >= kMaxReported) break;
      missing->insert(n);
    }
  };
  std::vector<YencRange> ranges;
  std::uint64_t next = 1;
  for (YencPart* p : sorted) {
    if (!ranges.empty() && ranges.back().front()->first == p->first &&
        ranges.back().front()->last == p->last) {
      ranges.back().push_back(p);
      continue;
    }
    if (p->first < next) continue;
    if (p->first > next) gap(next, p->first - 1);
    ranges.push_back({p});
    next = p->last + 1;
  }
  if (next <= layout.size) gap(next, layout.size);
  return ranges;
}

// Some part came more than once: each copy is decoded without writing, to see which to take,
// and each posting the copies make is written.
void WriteCopies(FinishContext& context, YencPartDecoder& decoder,
                 const std::vector<YencRange>& ranges, const YencLayout& layout,
                 const PostingOutcome& model, int first_added, OrderedOutcomes& out) {
  std::vector<std::vector<YencDecoded>> checked(ranges.size());
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    for (const YencPart* p : ranges[r]) {
      checked[r].push_back(decoder.Decode(*p, nullptr));
      context.Advance(p->at);
    }
  }
  if (context.Cancelled()) {
    out.emplace_back(first_added, model);
    return;
  }
  const std::vector<YencChoice> choices =
      ChooseCopies(ranges, checked, layout.size, !model.problems.empty());
  if (choices.size() == 1) {
    PostingOutcome o = model;
    WriteYencPosting(context, decoder, choices.front(), layout, false, o);
    out.emplace_back(first_added, std::move(o));
    return;
  }
  // Postings of one name and size: each names its own parts, and the one whose first part came
  // first takes the name.
  std::vector<std::pair<int, const YencChoice*>> order;
  for (const YencChoice& choice : choices) {
    int added = choice.front()->at.added;
    for (const YencPart* p : choice) added = std::min(added, p->at.added);
    order.emplace_back(added, &choice);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [added, choice] : order) {
    PostingOutcome o = model;
    o.inputs.clear();
    for (const YencPart* p : *choice) o.inputs.push_back(p->at.path);
    WriteYencPosting(context, decoder, *choice, layout, false, o);
    out.emplace_back(added, std::move(o));
  }
}

void FinishPosting(FinishContext& context, YencPartDecoder& decoder, Posting& posting,
                   bool keep_partial, OrderedOutcomes& out) {
  std::vector<YencPart*>& parts = posting.parts;
  const int first_added = parts.front()->at.added;
  PostingOutcome o;
  o.kind = SplitKind::kYenc;
  o.name = SafeFileName(posting.key.first);
  if (o.name.empty()) o.name = kYencMadeName;
  for (const YencPart* p : parts) o.inputs.push_back(p->at.path);
  std::stable_sort(parts.begin(), parts.end(),
                   [](const YencPart* a, const YencPart* b) { return a->first < b->first; });
  const YencLayout layout = LayoutOf(parts, posting.key.second);
  std::set<std::uint64_t> missing;
  const std::vector<YencRange> ranges = PlaceRanges(parts, layout, &missing);
  for (std::uint64_t n : missing) o.problems.push_back(Missing(o.name, n, layout.total));
  if (!missing.empty() && !keep_partial) {
    out.emplace_back(first_added, std::move(o));
    return;
  }
  const bool copies =
      std::any_of(ranges.begin(), ranges.end(), [](const YencRange& r) { return r.size() > 1; });
  if (copies) {
    WriteCopies(context, decoder, ranges, layout, o, first_added, out);
    return;
  }
  YencChoice choice;
  for (const YencRange& r : ranges) choice.push_back(r.front());
  WriteYencPosting(context, decoder, choice, layout, true, o);
  out.emplace_back(first_added, std::move(o));
}

}  // namespace

Offer YencPostings::OfferPart(const OfferedMessage& m) {
  const YencHeader h = ScanYencHeader(*m.bytes, m.window);
  if (!h.found) return Offer::kNotMine;
  const YencPartFields& f = h.fields;
  if (!IsSplitPart(f)) return Offer::kNoPart;
  YencPart p;
  p.at = m.at;
  p.header = h;
  p.first = *f.begin;
  p.last = *f.end;
  p.number = f.part;
  p.total = f.total;
  p.cut = p.last - p.first + 1;
  if (p.total && (*p.total > kMaxNumber || (p.number && *p.number > *p.total))) p.total.reset();
  ReadTrailer(*m.bytes, m.at.end - m.at.begin, *f.size, p);
  parts_.push_back(std::move(p));
  return Offer::kTaken;
}

void YencPostings::ForEachPlace(const std::function<void(const Place&)>& visit) const {
  for (const YencPart& p : parts_) visit(p.at);
}

void YencPostings::KeepPostingsOf(int file) {
  std::set<Key> keys;
  for (const YencPart& p : parts_)
    if (p.at.file == file) keys.insert(KeyOf(p));
  std::erase_if(parts_, [&](const YencPart& p) { return !keys.count(KeyOf(p)); });
}

void YencPostings::Finish(FinishContext& context, OrderedOutcomes& out) {
  YencPartDecoder decoder(context.cancel());
  for (Posting& posting : Group(parts_))
    FinishPosting(context, decoder, posting, keep_partial_, out);
  parts_.clear();
}

}  // namespace mimkelv::part_collector_internal
