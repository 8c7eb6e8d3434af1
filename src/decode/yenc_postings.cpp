#include "decode/yenc_postings.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/file_ops.h"
#include "base/line_reader.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decenc/attachment.h"
#include "decode/decode_texts.h"
#include "decode/part_numbers.h"
#include "yenc/crc32.h"
#include "yenc/yenc_decoder.h"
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

// Parts a merge joined: a later part's "=yend" ends the data. Posters cut every part but the
// last to one size, so the parts from this one to that one cover as much as this many of this
// size and that one's own.
void ReadJoinedTail(ByteSource& msg, std::uint64_t length, std::uint64_t size, YencPart& p) {
  const auto trailer = LastYencEndLine(msg, length);
  if (!trailer) return;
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

// How a posting was cut: the part size gives the numbers of gaps when parts carry no total.
struct Layout {
  std::uint64_t size = 0;
  std::uint64_t cut = 0;
  std::optional<std::uint64_t> total;
  std::uint64_t NumberOf(std::uint64_t first) const { return cut ? (first - 1) / cut + 1 : 1; }
};

Layout LayoutOf(const std::vector<YencPart*>& parts, std::uint64_t size) {
  Layout l;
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
std::vector<std::vector<YencPart*>> PlaceRanges(const std::vector<YencPart*>& sorted,
                                                const Layout& layout,
                                                std::set<std::uint64_t>* missing) {
  auto gap = [&](std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t n = layout.NumberOf(from); n <= layout.NumberOf(to); ++n) {
      if (missing->size() >= kMaxReported) break;
      missing->insert(n);
    }
  };
  std::vector<std::vector<YencPart*>> ranges;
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

enum class Verdict { kOk, kDamaged, kCrcError, kUnreadable };

struct Decoded {
  Verdict verdict = Verdict::kOk;
  std::optional<std::uint32_t> file_crc;  // the whole file's, when the part's "=yend" gives it
};

// Where the bytes of the parts chosen go: the posting's file, and its CRC so far.
struct Output {
  AtomicFileWriter& file;
  std::uint32_t crc = 0;
  std::optional<std::uint32_t> file_crc;
};

// The part's own checks: all its bytes came, and its "=yend" size and CRC agree. Parts a merge
// joined end with the last one's "=yend": its size and CRC are that part's.
Decoded Check(const YencPart& p, std::uint64_t length, const YencData& d, std::uint32_t tail_crc) {
  if (d.status != YencData::Status::kDone) return {Verdict::kUnreadable, std::nullopt};
  if (d.written != length) return {Verdict::kDamaged, std::nullopt};
  Decoded r;
  if (d.trailer) {
    const YencTrailer t = ParseYencTrailer(*d.trailer);
    if (t.size && *t.size != (p.tail_bytes ? p.tail_bytes : length))
      return {Verdict::kDamaged, std::nullopt};
    if (t.crc && *t.crc != (p.tail_bytes ? tail_crc : d.crc))
      return {Verdict::kCrcError, std::nullopt};
    r.file_crc = t.file_crc;
  }
  return r;
}

// Decodes parts with one set of buffers for them all.
class PartDecoder {
 public:
  explicit PartDecoder(const std::atomic<bool>* cancel) : cancel_(cancel) {}
  // Decodes one part and checks it; into out when given.
  Decoded Decode(const YencPart& p, Output* out);

 private:
  const std::atomic<bool>* cancel_;
  YencDataBuffers buffers_;
};

Decoded PartDecoder::Decode(const YencPart& p, Output* out) {
  const std::uint64_t length = p.last - p.first + 1;
  FileSource in(p.at.path);
  if (!in.ok()) return {Verdict::kUnreadable, std::nullopt};
  SliceSource msg(in, p.at.begin, p.at.end);
  YencDataOptions options;
  options.data_start = p.header.data_start;
  options.line_length = p.header.line_length;
  options.newsreader = p.header.newsreader;
  options.cancel = cancel_;
  options.buffers = &buffers_;
  bool too_long = false;
  std::uint64_t placed = 0;
  const std::uint64_t tail_from = p.tail_bytes ? length - p.tail_bytes : 0;
  std::uint32_t tail_crc = 0;
  const YencData d = DecodeYencData(msg, options, [&](const std::uint8_t* b, std::size_t n) {
    if (placed + n > length) {
      too_long = true;
      return false;
    }
    if (p.tail_bytes && placed + n > tail_from) {
      const std::size_t skip =
          placed >= tail_from ? 0 : static_cast<std::size_t>(tail_from - placed);
      tail_crc = Crc32(tail_crc, b + skip, n - skip);
    }
    placed += n;
    if (!out) return true;
    out->crc = Crc32(out->crc, b, n);  // parts are written in order: the whole file's CRC
    return out->file.Write(b, n);
  });
  if (too_long) return {Verdict::kDamaged, std::nullopt};
  return Check(p, length, d, tail_crc);
}

// Writes the part of one byte range into out; the same part more than once: the first copy
// that passes its checks. False, with the problem named in o, when none does.
bool WriteRange(FinishContext& context, PartDecoder& decoder,
                const std::vector<YencPart*>& candidates, const Layout& layout, Output& out,
                PostingOutcome& o) {
  const YencPart* chosen = candidates.front();
  Decoded d;
  if (candidates.size() > 1) {
    chosen = nullptr;
    for (const YencPart* c : candidates) {
      d = decoder.Decode(*c, nullptr);
      if (d.verdict == Verdict::kOk) {
        chosen = c;
        break;
      }
    }
  }
  if (chosen) d = decoder.Decode(*chosen, &out);
  for (const YencPart* c : candidates) context.Advance(c->at);
  if (d.verdict == Verdict::kOk) {
    if (d.file_crc) out.file_crc = d.file_crc;
    return true;
  }
  if (context.Cancelled()) return false;
  const YencPart& front = *candidates.front();
  const std::uint64_t number = front.number.value_or(layout.NumberOf(front.first));
  // The CRC of joined parts is their last one's.
  const std::uint64_t checked = chosen && chosen->tail_bytes ? chosen->tail_number : number;
  o.problems.push_back(
      d.verdict == Verdict::kCrcError  ? PartProblem(o.name, checked, decode_texts::kPartCrcError)
      : d.verdict == Verdict::kDamaged ? PartProblem(o.name, number, decode_texts::kPartDamaged)
                                       : o.name + decode_texts::kPostingNotWritten);
  return false;
}

// Decodes the ranges in order into a hidden temporary that takes the posting's name (or a free
// variant of it) when every part and the whole file's CRC passed.
void WritePosting(FinishContext& context, PartDecoder& decoder,
                  const std::vector<std::vector<YencPart*>>& ranges, const Layout& layout,
                  PostingOutcome& o) {
  const std::string dir = context.OutDir(ranges.front().front()->at);
  AtomicFileWriter file(JoinPath(dir, o.name), decenc::DecodedFileMode(false));
  bool ok = file.ok();
  if (!ok) o.problems.push_back(o.name + decode_texts::kPostingNotWritten);
  Output out{file, 0, std::nullopt};
  for (std::size_t k = 0; ok && k < ranges.size(); ++k)
    ok = WriteRange(context, decoder, ranges[k], layout, out, o);
  if (ok && out.file_crc && out.crc != *out.file_crc) {
    ok = false;
    o.problems.push_back(o.name + decode_texts::kPostingCrcError);
  }
  if (!ok) {
    file.Abandon();
    return;
  }
  o.path = CommitFree(file, dir, o.name);
  if (o.path.empty()) o.problems.push_back(o.name + decode_texts::kPostingNotWritten);
}

PostingOutcome FinishPosting(FinishContext& context, PartDecoder& decoder, Posting& posting) {
  std::vector<YencPart*>& parts = posting.parts;
  PostingOutcome o;
  o.kind = SplitKind::kYenc;
  o.name = SafeFileName(posting.key.first);
  if (o.name.empty()) o.name = kYencMadeName;
  for (const YencPart* p : parts) o.inputs.push_back(p->at.path);
  std::stable_sort(parts.begin(), parts.end(),
                   [](const YencPart* a, const YencPart* b) { return a->first < b->first; });
  const Layout layout = LayoutOf(parts, posting.key.second);
  std::set<std::uint64_t> missing;
  const auto ranges = PlaceRanges(parts, layout, &missing);
  for (std::uint64_t n : missing) o.problems.push_back(Missing(o.name, n, layout.total));
  if (missing.empty()) WritePosting(context, decoder, ranges, layout, o);
  return o;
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
  ReadJoinedTail(*m.bytes, m.at.end - m.at.begin, *f.size, p);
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
  PartDecoder decoder(context.cancel());
  for (Posting& posting : Group(parts_)) {
    const int first_added = posting.parts.front()->at.added;
    out.emplace_back(first_added, FinishPosting(context, decoder, posting));
  }
  parts_.clear();
}

}  // namespace mimkelv::part_collector_internal
