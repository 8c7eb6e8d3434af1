/*
 * Turns the words after the program name into one call: the first word selects help, the version
 * or a subcommand, and the words after it go to that subcommand's run function. The list in
 * Commands() drives the dispatch, the usage text, the program table and the names in the
 * missing-command message, so an entry added there shows up in all four.
 */
#include "cli/cli.h"

#include "cli/command_run.h"
#include "cli/decode_command.h"
#include "cli/encode_command.h"
#include "cli/htx_command.h"
#include "cli/merge_command.h"
#include "cli/par2_command.h"
#include "cli/pics_command.h"
#include "cli/zip_command.h"

namespace mimkelv::cli {
namespace {

// "decode, encode, merge, zip, htx, pics or par2"
std::string CommandNames() {
  std::string names;
  const auto& commands = Commands();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // With seven commands, i = 1 to 5 put a comma before the name and i = 6 puts " or ".
    if (i > 0) names += i + 1 == commands.size() ? " or " : ", ";
    names += commands[i].name;
  }
  return names;
}

}  // namespace

const std::vector<Command>& Commands() {
  // Built on the first call and kept until exit, so the returned reference stays valid for callers
  // that hold it.
  static const std::vector<Command> commands = {DecodeCommand(), EncodeCommand(), MergeCommand(),
                                                ZipCommand(),    HtxCommand(),    PicsCommand(),
                                                Par2Command()};
  return commands;
}

CommandTable ProgramTable() {
  CommandTable program{
      .name = "mimkelv-cli",
      .summary = "decode, encode, join and pack mail and news files without windows",
      .description =
          "The engines of MIM Kelvora without its windows, for scripts and servers. Errors go "
          "to standard error as one line naming the file and the reason. Long work shows its "
          "progress on standard error when that is a terminal; --quiet silences it.",
      .options = {{.name = "--version", .help = "show the program's version and exit"}},
  };
  for (const Command& c : Commands()) program.actions.push_back(c.table());
  return program;
}

const char* ProgramVersion() { return MIMKELV_VERSION; }

void PrintUsage(std::ostream& out) {
  out << "usage:\n";
  for (const Command& c : Commands())
    for (const std::string& line : UsageLines(c.name, c.table()))
      out << "  mimkelv-cli " << line << "\n";
  out << "  mimkelv-cli --version\n  mimkelv-cli COMMAND --help\n\ncommands:\n";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Command& c : Commands()) rows.emplace_back(c.name, c.table().summary);
  PrintRows(out, rows);
  out << "\nexit status:\n";
  // The same rows serve both lists; uncleared, the commands would be printed again above the exit
  // codes.
  rows.clear();
  for (const ExitCodeMeaning& e : kExitCodes) rows.emplace_back(std::to_string(e.code), e.meaning);
  PrintRows(out, rows);
}

int RunCli(const std::vector<std::string>& args, CommandIo& io) {
  if (args.empty()) return UsageError(io, "", "missing command (" + CommandNames() + ")");
  const std::string& first = args[0];
  if (first == "-h" || first == "--help") {
    PrintUsage(io.out);
    return kExitHelp;
  }
  if (first == "--version") {
    io.out << "mimkelv-cli " << ProgramVersion() << "\n";
    return kExitHelp;
  }
  // A lone "-" or an empty word is not caught here and ends as an unknown command.
  if (first.size() > 1 && first[0] == '-') return UsageError(io, "", "unknown option " + first);
  for (const Command& c : Commands()) {
    // The command's own name is dropped: "decode --help" hands decode just "--help", which its own
    // table answers.
    if (c.name == first) return c.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
  }
  return UsageError(io, "", "unknown command " + first);
}

}  // namespace mimkelv::cli
