// Private to the part collector: MIME message/partial postings, the parts of one id in number
// order, rebuilt into the message they were cut from, to be decoded as any message is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/posting_kind.h"
#include "decode/work_folder.h"

namespace mimkelv::part_collector_internal {

struct MimePart {
  Place at;
  std::uint64_t number = 0;
  std::optional<std::uint64_t> total;
  std::uint64_t body = 0;  // where the body starts within the message
  std::string subject;
  std::string id;
};

class MimePartialPostings : public PostingKind {
 public:
  // The rebuilt messages wait in a hidden folder of out_dir (else of the first part's
  // directory) until this goes.
  explicit MimePartialPostings(const std::string& out_dir) : work_(out_dir) {}

  Offer OfferPart(const OfferedMessage& message) override;
  void ForEachPlace(const std::function<void(const Place&)>& visit) const override;
  void KeepPostingsOf(int file) override;
  void Finish(FinishContext& context, OrderedOutcomes& out) override;

 private:
  // Writes the message the parts (complete, in order) were cut from; its path, empty when it
  // could not be written.
  std::string Rebuild(FinishContext& context, const std::vector<MimePart*>& parts);

  std::vector<MimePart> parts_;
  WorkFolder work_;
  int made_messages_ = 0;
};

}  // namespace mimkelv::part_collector_internal
