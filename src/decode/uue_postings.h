// Private to the part collector: multi-part UUE and XXE postings, the parts of one name (or
// subject) ordered by the "begin" line, the part numbers, else the data itself, and decoded as
// one block.
#pragma once

#include <vector>

#include "decode/posting_kind.h"
#include "decode/uue_part_reader.h"

namespace mimkelv::part_collector_internal {

class UuePostings : public PostingKind {
 public:
  Offer OfferPart(const OfferedMessage& message) override;
  void ForEachPlace(const std::function<void(const Place&)>& visit) const override;
  void KeepPostingsOf(int file) override;
  void Finish(FinishContext& context, OrderedOutcomes& out) override;

 private:
  std::vector<UuePart> parts_;
};

}  // namespace mimkelv::part_collector_internal
