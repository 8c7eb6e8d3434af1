#include "decode/uue_part_order.h"

#include <algorithm>
#include <map>

#include "decenc/uu.h"
#include "decode/decode_texts.h"
#include "decode/posting_kind.h"

namespace mimkelv::part_collector_internal {
namespace {

std::vector<UuePart*> ByNumbers(const std::vector<UuePart*>& parts, const std::string& name,
                                std::optional<std::uint64_t> total,
                                std::vector<std::string>* problems) {
  std::map<std::uint64_t, UuePart*> by_number;
  for (UuePart* p : parts) by_number.emplace(*p->number, p);  // a duplicate is used once
  const std::uint64_t last = total.value_or(by_number.rbegin()->first);
  std::vector<UuePart*> chain;
  for (std::uint64_t n = 1; n <= last && problems->size() < kMaxReported; ++n) {
    const auto it = by_number.find(n);
    if (it == by_number.end()) {
      problems->push_back(Missing(name, n, total));
    } else {
      chain.push_back(it->second);
    }
  }
  if (problems->empty() && !chain.back()->has_end) {
    problems->push_back(Missing(name, last + 1, std::nullopt));
  }
  return chain;
}

// The two pieces of a cut line make one whole data line.
bool Joins(const std::string& tail, const std::string& head, decenc::UuAlphabet alphabet) {
  const std::string line = tail + head;
  const auto& table = decenc::UuDecodeTable(alphabet);
  if (line.empty()) return false;
  const std::uint8_t count = table[static_cast<unsigned char>(line[0])];
  if (count == decenc::kUuInvalid || count == 0) return false;
  const std::size_t needed = (count + 2u) / 3u * 4u;
  return line.size() - 1 == needed || line.size() - 1 == needed + 1;
}

// Parts saved one after the other in one file, the "begin" first and the "end" last.
bool InFileOrder(const std::vector<UuePart*>& parts) {
  const auto [first, last] = std::minmax_element(
      parts.begin(), parts.end(),
      [](const UuePart* a, const UuePart* b) { return a->at.begin < b->at.begin; });
  return std::all_of(parts.begin(), parts.end(),
                     [&](const UuePart* p) { return p->at.path == parts.front()->at.path; }) &&
         (*first)->has_begin && (*last)->has_end;
}

// The parts left that may follow now, the place-th part: its number says so, it starts with
// the rest of now's cut line, or it carries nothing that places it (an "end" part only last).
std::vector<UuePart*> Followers(const UuePart& now, const std::vector<UuePart*>& left,
                                std::uint64_t place) {
  std::vector<UuePart*> next;
  for (UuePart* q : left)
    if (q->number && *q->number == place) next.push_back(q);
  if (next.empty() && now.cut_at_end) {
    for (UuePart* q : left)
      if (q->starts_cut && !q->has_begin && Joins(now.tail, q->head, now.alphabet))
        next.push_back(q);
  }
  if (!next.empty()) return next;
  for (UuePart* q : left)
    if (!q->has_begin && !q->number && !q->starts_cut && (!q->has_end || left.size() == 1))
      next.push_back(q);
  if (!next.empty()) return next;
  for (UuePart* q : left)
    if (!q->has_begin && !q->number && q->has_end) next.push_back(q);
  return next;
}

// Of several that may follow now, the one that follows it in the file, as a decoder reading
// the file would take them; nullptr when none does.
UuePart* NextInFile(const UuePart& now, const std::vector<UuePart*>& next) {
  UuePart* here = nullptr;
  for (UuePart* q : next) {
    if (q->at.begin < now.at.end) continue;
    if (!here || q->at.begin < here->at.begin) here = q;
  }
  return here;
}

// Moves p from left to the chain; another copy of its number is a duplicate, dropped.
void Take(UuePart* p, std::vector<UuePart*>& chain, std::vector<UuePart*>& left) {
  chain.push_back(p);
  left.erase(std::remove(left.begin(), left.end(), p), left.end());
  left.erase(std::remove_if(left.begin(), left.end(),
                            [&](const UuePart* q) {
                              return q->number && p->number && *q->number == *p->number;
                            }),
             left.end());
}

std::vector<UuePart*> ByData(const std::vector<UuePart*>& parts, const std::string& name,
                             std::optional<std::uint64_t> total,
                             std::vector<std::string>* problems) {
  std::vector<UuePart*> chain;
  std::vector<UuePart*> left = parts;
  const auto begin =
      std::find_if(left.begin(), left.end(), [](const UuePart* p) { return p->has_begin; });
  if (begin == left.end()) {
    problems->push_back(Missing(name, 1, total));
    return chain;
  }
  const bool in_file_order = InFileOrder(parts);
  Take(*begin, chain, left);
  while (!chain.back()->has_end) {
    const UuePart& now = *chain.back();
    const std::uint64_t place = chain.size() + 1;
    std::vector<UuePart*> next = Followers(now, left, place);
    if (next.empty()) {
      problems->push_back(Missing(name, place, total));
      break;
    }
    UuePart* chosen = next.size() == 1 ? next.front() : nullptr;
    if (!chosen && in_file_order) chosen = NextInFile(now, next);
    if (!chosen) {
      problems->push_back(name + decode_texts::kPartOrderUnknown);
      break;
    }
    Take(chosen, chain, left);
  }
  return chain;
}

}  // namespace

std::vector<UuePart*> OrderUueParts(const std::vector<UuePart*>& parts, const std::string& name,
                                    std::optional<std::uint64_t> total,
                                    std::vector<std::string>* problems) {
  const bool numbered = std::all_of(parts.begin(), parts.end(),
                                    [](const UuePart* p) { return p->number.has_value(); });
  return numbered ? ByNumbers(parts, name, total, problems) : ByData(parts, name, total, problems);
}

}  // namespace mimkelv::part_collector_internal
