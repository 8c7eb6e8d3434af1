// The mimkelv-cli program without its process: dispatches argv to a subcommand.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace mimkelv::cli {

// The subcommands, in the order the usage text lists them.
const std::vector<Command>& Commands();

// args excludes the program name. Returns the exit code.
int RunCli(const std::vector<std::string>& args, CommandIo& io);

void PrintUsage(std::ostream& out);

}  // namespace mimkelv::cli
