// mimkelv-cli merge [--yenc] -o OUT PART...: the parts of a split posting joined into OUT; UUE
// and MIME parts in the order given, yEnc parts by their part numbers.
#pragma once

#include "cli/command.h"

namespace mimkelv::cli {

Command MergeCommand();

}  // namespace mimkelv::cli
