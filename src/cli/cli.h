// The mimkelv-cli program without its process: dispatches argv to a subcommand.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"

namespace mimkelv::cli {

// The subcommands, in the order the usage text lists them.
const std::vector<Command>& Commands();

// The program's own table: --version, and every command's table as its actions. The man page
// and the shell completion are made from it.
CommandTable ProgramTable();

// "9.0"
const char* ProgramVersion();

// args excludes the program name. Returns the exit code.
int RunCli(const std::vector<std::string>& args, CommandIo& io);

void PrintUsage(std::ostream& out);

}  // namespace mimkelv::cli
