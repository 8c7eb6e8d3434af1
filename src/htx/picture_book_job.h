// Making a picture book as a job's work, the same for the wizard and the command line: the book
// is made on the job's thread, its messages and questions go to the interface side in order.
#pragma once

#include "core/app_state.h"
#include "htx/picture_book.h"
#include "platform/dialogs.h"
#include "platform/job_runner.h"

namespace mimkelv {

// As MakePictureBook, state being the job's own copy; interface_side is used there only.
bool RunPictureBookJob(JobContext& context, AppState& state, const PictureBookInput& input,
                       Dialogs& interface_side);

}  // namespace mimkelv
