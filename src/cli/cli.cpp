/*
 * Picks a subcommand by the first argument and hands it the rest; what it returns becomes the exit
 * code. One table serves both the lookup and the usage text, so a command added there appears in
 * both.
 */
#include "cli/cli.h"

#include "cli/decode_command.h"
#include "cli/encode_command.h"
#include "cli/htx_command.h"
#include "cli/merge_command.h"
#include "cli/pics_command.h"
#include "cli/zip_command.h"

namespace mimkelv::cli {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {DecodeCommand(), EncodeCommand(), MergeCommand(),
                                                ZipCommand(), HtxCommand(), PicsCommand()};
  return commands;
}

void PrintUsage(std::ostream& out) {
  out << "usage:\n";
  for (const Command& c : Commands())
    for (const std::string& line : c.usage()) out << "  mimkelv-cli " << line << "\n";
}

int RunCli(const std::vector<std::string>& args, CommandIo& io) {
  // Help that was asked for goes to out with exit code 0; a run without arguments prints the same
  // text to err and returns 2.
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    PrintUsage(args.empty() ? io.err : io.out);
    return args.empty() ? kExitError : kExitOk;
  }
  for (const Command& c : Commands()) {
    if (c.name == args[0]) return c.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
  }
  io.err << "mimkelv-cli: unknown command " << args[0] << "\n";
  PrintUsage(io.err);
  return kExitError;
}

}  // namespace mimkelv::cli
