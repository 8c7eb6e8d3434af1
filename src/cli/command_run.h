// The one place where a command's arguments meet its table: --help, usage errors and their exit
// codes are decided here, so that every command answers them alike.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/console_progress.h"
#include "cli/option_parser.h"

namespace mimkelv::cli {

// Exit code of --help and of --version.
inline constexpr int kExitHelp = kExitOk;
// Exit code of a usage error.
inline constexpr int kExitUsage = kExitError;

// What each exit code means, for the man page and the program's --help.
struct ExitCodeMeaning {
  int code;
  const char* meaning;
};
inline constexpr ExitCodeMeaning kExitCodes[] = {
    {kExitOk, "all went well; --help and --version"},
    {kExitNothing,
     "some input gave nothing, an item or attachment failed or was damaged (kept as "
     "NAME.damaged), a split posting was incomplete, or part of an input was not decoded"},
    {kExitError, "bad usage, or an input/output error"},
};

// body: the command itself, given what was read, the streams to print through and the progress
// line (shown on a terminal unless --quiet).
using CommandBody =
    std::function<int(const ParsedArgs& args, CommandIo& io, ConsoleProgress& progress)>;

// Parses args (the words after path) by table and runs body, or prints the help (standard
// output, exit 0) or the usage error (standard error, exit 2).
int RunByTable(const std::string& path, const CommandTable& table,
               const std::vector<std::string>& args, CommandIo& io, const CommandBody& body);

// The one wording of a usage error: "mimkelv-cli PATH: REASON", then where to read more.
// path is empty for the program's own arguments.
int UsageError(CommandIo& io, const std::string& path, const std::string& reason);

// Two columns, the second wrapped and aligned: "  --quiet     show no progress".
void PrintRows(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& rows);

// The help of the command at path: its forms, what it does, its actions or options and operands.
void PrintHelp(std::ostream& out, const std::string& path, const CommandTable& table);

}  // namespace mimkelv::cli
