/*
 * Hands MakePictureBook a JobDialogs built from the job's context, so the maker itself needs no
 * knowledge of threads.
 */
#include "htx/picture_book_job.h"

#include "platform/job_dialogs.h"

namespace mimkelv {

bool RunPictureBookJob(JobContext& context, AppState& state, const PictureBookInput& input,
                       Dialogs& interface_side) {
  JobDialogs dialogs(context, interface_side);
  return MakePictureBook(state, input, dialogs);
}

}  // namespace mimkelv
