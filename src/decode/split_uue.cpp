// Finishing multi-part UUE postings: the parts of one name (or subject) ordered by the "begin"
// line, the part numbers, else the data itself, and decoded as one block.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/path_rules.h"
#include "decenc/attachment.h"
#include "decenc/byte_sink.h"
#include "decenc/names.h"
#include "decenc/uu.h"
#include "decode/decode_texts.h"
#include "decode/part_collector_state.h"

namespace mimkelv {

using part_collector_internal::CommitFree;
using part_collector_internal::kBlock;
using part_collector_internal::kMaxReported;
using part_collector_internal::Missing;
using part_collector_internal::PartProblem;
using part_collector_internal::UuePart;

namespace {

// The two pieces of a cut line make one whole data line.
bool Joins(const std::string& tail, const std::string& head, decenc::UuAlphabet alphabet) {
  // Whether two parts fit is judged by line length alone: tail and head are glued and measured
  // against the count that the first character of the glued line decodes to.
  const std::string line = tail + head;
  const auto& table = decenc::UuDecodeTable(alphabet);
  if (line.empty()) return false;
  const std::uint8_t count = table[static_cast<unsigned char>(line[0])];
  if (count == decenc::kUuInvalid || count == 0) return false;
  // Each group of three bytes, full or begun, takes four characters: a count of 45 needs 60, a
  // count of 1 needs 4. One further character after the data is accepted too.
  const std::size_t needed = (count + 2u) / 3u * 4u;
  return line.size() - 1 == needed || line.size() - 1 == needed + 1;
}

// Lets the decoder write straight into the output file. It keeps only a reference, so the writer
// must outlive it.
class WriterSink : public decenc::ByteSink {
 public:
  explicit WriterSink(AtomicFileWriter& w) : w_(w) {}
  bool Write(const std::uint8_t* data, std::size_t size) override { return w_.Write(data, size); }

 private:
  AtomicFileWriter& w_;
};

}  // namespace

// Multi-part UUE: the "begin" part first, then by part numbers, else by the data itself.
void PartCollector::State::FinishUue(std::vector<std::pair<int, PostingOutcome>>& out,
                                     const std::atomic<bool>* cancel) {
  // Postings by name; parts without one join by subject, else the only posting there is.
  std::vector<std::vector<UuePart*>> postings;
  // names[i] and subjects[i] belong to postings[i], so the three vectors must grow together.
  std::vector<std::string> names;
  std::vector<std::set<std::string>> subjects;
  // Reading front() is fine here because a new posting gets its first part before the next search.
  // The same name in another alphabet counts as a different posting.
  auto find = [&](const UuePart& p) -> int {
    for (std::size_t i = 0; i < postings.size(); ++i) {
      if (!p.name.empty() && names[i] == p.name && postings[i].front()->alphabet == p.alphabet)
        return static_cast<int>(i);
    }
    return -1;
  };
  // Nameless parts wait until the named ones are grouped: one may come before the named part whose
  // subject it shares.
  std::vector<UuePart*> nameless;
  // The groups hold pointers into uue, so it must not grow or be reordered while they are in use.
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
    // There is no early exit, so when several postings know the subject, the last one wins.
    for (std::size_t i = 0; i < postings.size(); ++i) {
      if (!p->subject_key.empty() && subjects[i].count(p->subject_key) &&
          postings[i].front()->alphabet == p->alphabet)
        home = static_cast<int>(i);
    }
    if (home < 0 && postings.size() == 1 && postings[0].front()->alphabet == p->alphabet) home = 0;
    if (home < 0) {
      // A posting of its own, named by its subject, whose named parts are missing.
      for (std::size_t i = 0; i < postings.size(); ++i) {
        if (names[i] == p->subject_key && !p->subject_key.empty() &&
            postings[i].front()->alphabet == p->alphabet)
          home = static_cast<int>(i);
      }
      if (home < 0) {
        postings.emplace_back();
        names.push_back(p->subject_key.empty() ? "attachment" : p->subject_key);
        // Storing the subject lets later nameless parts with the same one find this posting in the
        // first search above.
        subjects.push_back({p->subject_key});
        home = static_cast<int>(postings.size()) - 1;
      }
    }
    postings[home].push_back(p);
  }

  for (std::size_t i = 0; i < postings.size(); ++i) {
    std::vector<UuePart*>& parts = postings[i];
    // After this, front() is the part added first; its place among the inputs becomes the
    // posting's place in out.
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
      o.quoted = parts.front()->at.quoted;
      o.begin = parts.front()->at.begin;
      o.end = parts.front()->at.end;
      out.emplace_back(first_added, std::move(o));
      continue;
    }
    // Parts may disagree on the total or lack it; the largest one stated counts.
    std::optional<std::uint64_t> total;
    for (const UuePart* p : parts)
      if (p->total) total = std::max(total.value_or(0), *p->total);

    std::vector<UuePart*> chain;
    // A single part without a number sends the whole posting to the follower search below.
    const bool numbered = std::all_of(parts.begin(), parts.end(),
                                      [](const UuePart* p) { return p->number.has_value(); });
    if (numbered) {
      std::map<std::uint64_t, UuePart*> by_number;
      for (UuePart* p : parts) by_number.emplace(*p->number, p);  // a duplicate is used once
      // Without a stated total the highest number present is the last part: from 1, 2 and 4, part
      // 3 is reported missing.
      const std::uint64_t last = total.value_or(by_number.rbegin()->first);
      for (std::uint64_t n = 1; n <= last && o.problems.size() < kMaxReported; ++n) {
        const auto it = by_number.find(n);
        if (it == by_number.end()) {
          o.problems.push_back(Missing(o.name, n, total));
        } else {
          chain.push_back(it->second);
        }
      }
      // The numbers are complete but the data has no end, so a further part must exist: after 3
      // parts, part 4 is reported. It lies past any stated total, so none is passed.
      if (o.problems.empty() && !chain.back()->has_end) {
        o.problems.push_back(Missing(o.name, last + 1, std::nullopt));
      }
    } else {
      // The "begin" part, then each part's follower: the next number, the rest of a cut line,
      // or the one part left.
      std::vector<UuePart*> left = parts;
      // Moves a part from left to chain, so left shrinks with every call and the search below must
      // come to an end.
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
      // These are the parts with the lowest and the highest offset; they mean something only when
      // all parts lie in one file, which the next test checks first.
      const auto [first_in_file, last_in_file] = std::minmax_element(
          parts.begin(), parts.end(),
          [](const UuePart* a, const UuePart* b) { return a->at.begin < b->at.begin; });
      const bool in_file_order =
          std::all_of(parts.begin(), parts.end(),
                      [&](const UuePart* p) { return p->at.path == parts.front()->at.path; }) &&
          (*first_in_file)->has_begin && (*last_in_file)->has_end;
      if (begin == left.end()) {
        o.problems.push_back(Missing(o.name, 1, total));
      } else {
        take(*begin);
        while (!chain.back()->has_end) {
          const UuePart* now = chain.back();
          std::vector<UuePart*> next;
          // The number the follower should carry: with two parts in the chain, 3.
          const std::uint64_t place = chain.size() + 1;
          for (UuePart* q : left)
            if (q->number && *q->number == place) next.push_back(q);
          // Cut lines are tried only when no part carries the expected number.
          if (next.empty() && now->cut_at_end) {
            for (UuePart* q : left)
              if (q->starts_cut && !q->has_begin && Joins(now->tail, q->head, now->alphabet))
                next.push_back(q);
          }
          if (next.empty()) {
            // Next come unnumbered parts that start on a whole line. One holding the "end" is kept
            // back while others are left, since taking it would close the chain too early.
            for (UuePart* q : left)
              if (!q->has_begin && !q->number && !q->starts_cut &&
                  (!q->has_end || left.size() == 1))
                next.push_back(q);
            // Nothing else fits, so an unnumbered "end" part is accepted now, even if it starts
            // with a cut line.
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
            // Parts saved one after the other in one file, the "begin" first and the "end"
            // last, follow each other there, as a decoder reading the file would take them.
            UuePart* here = nullptr;
            if (in_file_order) {
              for (UuePart* q : next) {
                // Parts that start before the current one ends cannot follow it; of the others,
                // the nearest is taken.
                if (q->at.begin < now->at.end) continue;
                if (!here || q->at.begin < here->at.begin) here = q;
              }
            }
            if (!here) {
              o.problems.push_back(o.name + decode_texts::kPartOrderUnknown);
              break;
            }
            next = {here};
          }
          take(next.front());
        }
      }
    }
    // A posting with any problem so far is reported without creating an output file.
    if (!o.problems.empty()) {
      out.emplace_back(first_added, std::move(o));
      continue;
    }
    const std::string dir = OutDir(chain.front()->at);
    AtomicFileWriter file(JoinPath(dir, o.name),
                          decenc::DecodedFileMode(chain.front()->executable));
    // A chain built from numbers alone may start with a part that has no "begin" line; nothing is
    // decoded then.
    bool ok = file.ok() && chain.front()->has_begin;
    // One decoder serves the whole chain, so the two pieces of a cut line reach it one after the
    // other.
    decenc::UuDecoder decoder(chain.front()->alphabet);
    WriterSink sink(file);
    // Counts from 1; 0 means that no part is to blame, and the posting is then reported as not
    // written.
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
      // Reads at most kBlock bytes at a time. A read that gives nothing before data_end is a
      // failure, which also keeps the loop from running forever.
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
      Advance(p.at);
    }
    if (ok) {
      // The decoder is closed only after every part was fed; a bad status here is put down to the
      // last part.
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
      // A cancelled posting still goes to out, but with no path and no problem added.
      if (!(cancel && cancel->load())) {
        o.problems.push_back(failed_at ? PartProblem(o.name, failed_at, decode_texts::kPartDamaged)
                                       : o.name + decode_texts::kPostingNotWritten);
      }
    }
    out.emplace_back(first_added, std::move(o));
  }
}

}  // namespace mimkelv
