#include "decode/yenc_copies.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "yenc/crc32.h"

namespace mimkelv::part_collector_internal {
namespace {

// Combinations of copies tried per whole-file CRC; a hostile mass of copies tries no more.
constexpr std::size_t kMaxTries = 1 << 16;

// The copies of each range worth taking: those that passed their checks, one per CRC found;
// the first copy when none passed.
using Options = std::vector<std::vector<std::size_t>>;

Options OptionsOf(const std::vector<YencRange>& ranges,
                  const std::vector<std::vector<YencDecoded>>& checked) {
  Options options(ranges.size());
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    for (std::size_t i = 0; i < ranges[r].size(); ++i) {
      const YencDecoded& d = checked[r][i];
      if (d.verdict != YencVerdict::kOk) continue;
      const bool seen = std::any_of(options[r].begin(), options[r].end(),
                                    [&](std::size_t k) { return checked[r][k].crc == d.crc; });
      if (!seen) options[r].push_back(i);
    }
    if (options[r].empty()) options[r].push_back(0);
  }
  return options;
}

// The whole-file CRCs the parts declare, in the order met.
std::vector<std::uint32_t> DeclaredFileCrcs(const std::vector<YencRange>& ranges) {
  std::vector<std::uint32_t> crcs;
  for (const YencRange& range : ranges)
    for (const YencPart* p : range)
      if (p->file_crc && std::find(crcs.begin(), crcs.end(), *p->file_crc) == crcs.end())
        crcs.push_back(*p->file_crc);
  return crcs;
}

// Each copy's share of the file's CRC: a file's CRC is the XOR of each range's CRC carried
// through the bytes after it.
std::vector<std::vector<std::uint32_t>> SharesOf(
    const std::vector<YencRange>& ranges, const std::vector<std::vector<YencDecoded>>& checked,
    const Options& options, std::uint64_t size) {
  std::vector<std::vector<std::uint32_t>> share(ranges.size());
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    const std::uint64_t after = size - ranges[r].front()->last;
    for (std::size_t i : options[r]) share[r].push_back(Crc32Combine(checked[r][i].crc, 0, after));
  }
  return share;
}

// Two copies for each of up to 64 ranges: taking a range's second copy flips its share's
// difference into the CRC, so the ranges to flip solve a linear system over GF(2), worked out
// by elimination. at[r] is set to the copy to take; false when none give the target.
bool Solve(const std::vector<std::vector<std::uint32_t>>& share,
           const std::vector<std::size_t>& open, std::uint32_t rest, std::vector<std::size_t>& at) {
  std::uint32_t vector[32] = {};
  std::uint64_t flips[32] = {};
  for (std::size_t j = 0; j < open.size(); ++j) {
    std::uint32_t v = share[open[j]][0] ^ share[open[j]][1];
    std::uint64_t m = std::uint64_t{1} << j;
    for (int b = 31; b >= 0 && v != 0; --b) {
      if (!(v >> b & 1)) continue;
      if (vector[b] == 0) {
        vector[b] = v;
        flips[b] = m;
        v = 0;
      } else {
        v ^= vector[b];
        m ^= flips[b];
      }
    }
  }
  std::uint64_t mask = 0;
  for (int b = 31; b >= 0; --b) {
    if (!(rest >> b & 1)) continue;
    if (vector[b] == 0) return false;
    rest ^= vector[b];
    mask ^= flips[b];
  }
  for (std::size_t j = 0; j < open.size(); ++j) at[open[j]] = mask >> j & 1;
  return true;
}

// Tries the combinations one after the other, each step changing one range's copy.
bool Count(const std::vector<std::vector<std::uint32_t>>& share,
           const std::vector<std::size_t>& open, const Options& options, std::uint32_t crc,
           std::uint32_t target, std::vector<std::size_t>& at) {
  for (std::size_t tries = 0; tries < kMaxTries; ++tries) {
    if (crc == target) return true;
    std::size_t k = 0;
    for (; k < open.size(); ++k) {
      const std::size_t r = open[k];
      crc ^= share[r][at[r]];
      at[r] = (at[r] + 1) % options[r].size();
      crc ^= share[r][at[r]];
      if (at[r] != 0) break;
    }
    if (k == open.size()) return false;
  }
  return false;
}

// The copies whose bytes give the whole-file CRC target, as indexes into the ranges.
std::optional<std::vector<std::size_t>> Search(const std::vector<YencRange>& ranges,
                                               const std::vector<std::vector<YencDecoded>>& checked,
                                               const Options& options, std::uint64_t size,
                                               std::uint32_t target) {
  const auto share = SharesOf(ranges, checked, options, size);
  std::uint32_t crc = 0;          // of the first copies
  std::vector<std::size_t> open;  // the ranges with a choice
  bool pairs = true;
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    crc ^= share[r][0];
    if (options[r].size() > 1) open.push_back(r);
    pairs = pairs && options[r].size() <= 2;
  }
  std::vector<std::size_t> at(ranges.size(), 0);
  const bool found = pairs && open.size() <= 64 ? Solve(share, open, crc ^ target, at)
                                                : Count(share, open, options, crc, target, at);
  if (!found) return std::nullopt;
  std::vector<std::size_t> pick(ranges.size());
  for (std::size_t r = 0; r < ranges.size(); ++r) pick[r] = options[r][at[r]];
  return pick;
}

YencChoice ChoiceOf(const std::vector<YencRange>& ranges, const std::vector<std::size_t>& pick) {
  YencChoice c;
  for (std::size_t r = 0; r < ranges.size(); ++r) c.push_back(ranges[r][pick[r]]);
  return c;
}

// Per range, the k-th of the copies that differ by their declared CRC (the last when fewer).
std::vector<std::size_t> KthDeclared(const std::vector<YencRange>& ranges, const Options& options,
                                     std::size_t k) {
  std::vector<std::size_t> pick;
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    std::vector<std::size_t> distinct;
    std::vector<std::optional<std::uint32_t>> crcs;
    for (std::size_t i : options[r]) {
      const auto& c = ranges[r][i]->part_crc;
      if (std::find(crcs.begin(), crcs.end(), c) != crcs.end()) continue;
      crcs.push_back(c);
      distinct.push_back(i);
    }
    pick.push_back(distinct[std::min(k, distinct.size() - 1)]);
  }
  return pick;
}

std::size_t DeclaredPostings(const std::vector<YencRange>& ranges, const Options& options) {
  std::size_t most = 1;
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    std::vector<std::optional<std::uint32_t>> crcs;
    for (std::size_t i : options[r]) {
      const auto& c = ranges[r][i]->part_crc;
      if (c && std::find(crcs.begin(), crcs.end(), c) == crcs.end()) crcs.push_back(c);
    }
    most = std::max(most, crcs.size());
  }
  return most;
}

void AddOnce(std::vector<YencChoice>& choices, YencChoice c) {
  if (std::find(choices.begin(), choices.end(), c) == choices.end()) choices.push_back(c);
}

}  // namespace

std::vector<YencChoice> ChooseCopies(const std::vector<YencRange>& ranges,
                                     const std::vector<std::vector<YencDecoded>>& checked,
                                     std::uint64_t size, bool gaps) {
  const Options options = OptionsOf(ranges, checked);
  std::vector<YencChoice> choices;
  const std::vector<std::uint32_t> targets =
      gaps ? std::vector<std::uint32_t>{} : DeclaredFileCrcs(ranges);
  std::size_t unmatched = 0;
  for (std::uint32_t target : targets) {
    if (const auto pick = Search(ranges, checked, options, size, target)) {
      AddOnce(choices, ChoiceOf(ranges, *pick));
    } else {
      ++unmatched;
    }
  }
  // A posting whose CRC no copies give is kept (as damaged) from the copies left over.
  const std::size_t guesses = targets.empty() ? DeclaredPostings(ranges, options) : unmatched;
  for (std::size_t k = 0; k < guesses; ++k)
    AddOnce(choices, ChoiceOf(ranges, KthDeclared(ranges, options, choices.size() + k)));
  return choices;
}

}  // namespace mimkelv::part_collector_internal
