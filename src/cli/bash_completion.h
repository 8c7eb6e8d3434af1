// The bash completion of mimkelv-cli, made from the program's option tables.
#pragma once

#include <string>

#include "cli/option_table.h"

namespace mimkelv::cli {

// A script defining _mimkelv_cli and registering it for mimkelv-cli; program: ProgramTable().
std::string BashCompletion(const CommandTable& program);

}  // namespace mimkelv::cli
