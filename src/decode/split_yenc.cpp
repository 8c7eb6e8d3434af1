// Finishing multi-part yEnc postings: the parts of one name and size, placed by their byte
// ranges and checked by their CRCs.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "decenc/attachment.h"
#include "decode/decode_texts.h"
#include "decode/part_collector_state.h"
#include "yenc/crc32.h"
#include "yenc/yenc_decoder.h"
#include "yenc/yenc_output_name.h"
#include "yenc/yenc_trailer.h"

namespace mimkelv {

using part_collector_internal::CommitFree;
using part_collector_internal::kMaxReported;
using part_collector_internal::Missing;
using part_collector_internal::PartProblem;
using part_collector_internal::YencPart;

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
      cut = std::max(cut, p->cut);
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
        // Parts a merge joined end with the last one's "=yend": its size and CRC are that part's.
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
          if (!write) return true;
          crc = Crc32(crc, b, n);  // parts are written in order: the whole file's CRC
          return file.Write(b, n);
        });
        if (too_long) return 1;
        if (d.status != YencData::Status::kDone) return 3;
        if (d.written != length) return 1;
        if (d.trailer) {
          const YencTrailer t = ParseYencTrailer(*d.trailer);
          if (t.size && *t.size != (p.tail_bytes ? p.tail_bytes : length)) return 1;
          if (t.crc && *t.crc != (p.tail_bytes ? tail_crc : d.crc)) return 2;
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
      for (const YencPart* c : candidates) Advance(c->at);
      if (verdict != 0) {
        ok = false;
        if (cancel && cancel->load()) break;
        // The CRC of joined parts is their last one's.
        const std::uint64_t checked = chosen && chosen->tail_bytes ? chosen->tail_number : number;
        o.problems.push_back(verdict == 2 ? PartProblem(name, checked, decode_texts::kPartCrcError)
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
