// Private to the part collector: multi-part yEnc postings, the parts of one name and size placed
// by their byte ranges and checked by their CRCs.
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
};

class YencPostings : public PostingKind {
 public:
  Offer OfferPart(const OfferedMessage& message) override;
  void ForEachPlace(const std::function<void(const Place&)>& visit) const override;
  void KeepPostingsOf(int file) override;
  void Finish(FinishContext& context, OrderedOutcomes& out) override;

 private:
  std::vector<YencPart> parts_;
};

}  // namespace mimkelv::part_collector_internal
