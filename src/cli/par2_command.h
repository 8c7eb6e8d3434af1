// mimkelv-cli par2 verify|repair|create: PAR2 recovery sets checked, used and made.
#pragma once

#include "cli/command.h"

namespace mimkelv::cli {

Command Par2Command();

}  // namespace mimkelv::cli
