// Private to the part collector: multi-part yEnc postings, the parts of one name and size placed
// by their byte ranges and checked by their CRCs. Copies of a part, and postings of one name and
// size posted more than once, are told apart by the parts' and the whole file's CRCs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "decode/posting_kind.h"
#include "yenc/yenc_header.h"

namespace mimkelv::part_collector_internal {

struct YencPart {
  Place at;
  YencHeader header;        // data_start within the message
  std::uint64_t first = 0;  // byte positions from 1, both included
  std::uint64_t last = 0;
  std::optional<std::uint64_t> number;
  std::optional<std::uint64_t> total;
  std::uint64_t cut = 0;  // the bytes of one part, as its "=ypart" line says
  // Parts joined into one by a merge (the first one's "=ybegin" and "=ypart" lines, the data
  // of them all, the last one's "=yend"): the last part's size, which that line gives, and
  // its number. 0 for a part as it was posted.
  std::uint64_t tail_bytes = 0;
  std::uint64_t tail_number = 0;
  // What its "=yend" line declares: its own CRC (none for joined parts) and the whole file's.
  std::optional<std::uint32_t> part_crc;
  std::optional<std::uint32_t> file_crc;
  std::uint64_t Length() const { return last - first + 1; }
};

// How a posting was cut: the part size gives the numbers of gaps when parts carry no total.
struct YencLayout {
  std::uint64_t size = 0;
  std::uint64_t cut = 0;
  std::optional<std::uint64_t> total;
  std::uint64_t NumberOf(std::uint64_t first) const { return cut ? (first - 1) / cut + 1 : 1; }
};

// The copies of the part of one byte range, in the order they were added.
using YencRange = std::vector<YencPart*>;
// The copy taken for each range.
using YencChoice = std::vector<const YencPart*>;

class YencPostings : public PostingKind {
 public:
  Offer OfferPart(const OfferedMessage& message) override;
  void ForEachPlace(const std::function<void(const Place&)>& visit) const override;
  void KeepPostingsOf(int file) override;
  void Finish(FinishContext& context, OrderedOutcomes& out) override;
  // A posting with parts missing is kept as NAME.damaged, the gaps filled with zeros.
  void SetKeepPartial(bool keep) { keep_partial_ = keep; }

 private:
  std::vector<YencPart> parts_;
  bool keep_partial_ = false;
};

}  // namespace mimkelv::part_collector_internal
