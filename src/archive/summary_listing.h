// The listing dialog's listing as a job: the archive is read on a worker and the dialog filled
// once the job is over, so that an archive of many items never holds up the interface.
#pragma once

#include <functional>
#include <memory>

#include "archive/archive_listing.h"
#include "core/app_state.h"
#include "platform/job_runner.h"

namespace mimkelv {

class SummaryListing {
 public:
  SummaryListing(AppState& state, SummaryView& view, JobRunner& jobs)
      : state_(state), view_(view), jobs_(jobs) {}
  ~SummaryListing();

  // Lists the selected archive into view as ListArchiveSummary does; listed(ok) runs when the
  // rows are shown. A listing still running is let go first.
  void Start(std::function<void(bool ok)> listed = {});
  bool Listing() const { return job_ && job_->Running(); }

 private:
  AppState& state_;
  SummaryView& view_;
  JobRunner& jobs_;
  std::unique_ptr<RunningJob> job_;
};

}  // namespace mimkelv
