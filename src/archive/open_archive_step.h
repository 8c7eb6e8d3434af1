// The step between choosing an archive and showing it: finds out whether the archive holds
// password-protected items and asks for the password if so.
#pragma once

#include "archive/archive_listing.h"
#include "core/app_state.h"
#include "platform/dialogs.h"
#include "platform/program_control.h"

namespace mimkelv {

// Returns true when the archive window is to be loaded; false when the program was ended
// because the password question was cancelled. summary receives the listing (not shown).
bool OpenArchiveStep(AppState& state, SummaryView& summary, Dialogs& dialogs,
                     ProgramControl& program);

}  // namespace mimkelv
