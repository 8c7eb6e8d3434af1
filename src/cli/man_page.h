// The man page mimkelv-cli.1, made from the program's option tables.
#pragma once

#include <string>

#include "cli/option_table.h"

namespace mimkelv::cli {

// program: ProgramTable(); version: "9.0".
std::string ManPage(const CommandTable& program, const std::string& version);

}  // namespace mimkelv::cli
