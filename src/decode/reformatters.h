// The two reformatters of the decode trouble assistant. Each announces what it will do, refuses a
// file that is already the output "new.mim", writes the output beside the troubled file (a free
// variant of the name when new.mim is taken by another file), says where it is and ends the
// program, so that the user decodes the output on a fresh run.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/program_control.h"

namespace mimkelv {

// Lines split at each "<BR>".
void JoinBrLines(const std::string& source_path, Dialogs& dialogs, ProgramControl& program);
// A MIME header naming "TEMP" above the data lines.
void AddMimeHeader(const std::string& source_path, Dialogs& dialogs, ProgramControl& program);

}  // namespace mimkelv
