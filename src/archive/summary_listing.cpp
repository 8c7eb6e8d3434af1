/*
 * Reads the archive's listing on a worker and fills the view in the finishing callback, the two
 * sharing one heap-held reading.
 */
#include "archive/summary_listing.h"

#include <utility>

namespace mimkelv {

SummaryListing::~SummaryListing() = default;

void SummaryListing::Start(std::function<void(bool ok)> listed) {
  job_.reset();
  struct Reading {
    AppState state;
    ListingOutcome outcome;
  };
  auto reading = std::make_shared<Reading>();
  // The worker reads from this copy; the live state_ is used again only in the finishing callback.
  reading->state = state_;
  job_ =
      jobs_.Start([reading](JobContext&) { reading->outcome = ReadArchiveListing(reading->state); },
                  [this, reading, listed = std::move(listed)] {
                    const bool ok = ShowArchiveSummary(reading->outcome, state_, view_);
                    if (listed) listed(ok);
                  });
}

}  // namespace mimkelv
