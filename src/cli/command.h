// One subcommand of mimkelv-cli: its name, its usage lines and the function that runs it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mimkelv::cli {

struct CommandIo {
  std::ostream& out;
  std::ostream& err;
};

// Exit codes shared by the subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNothing = 1;  // some input gave no file
inline constexpr int kExitError = 2;    // bad usage, or an input/output error

struct Command {
  std::string name;
  std::vector<std::string> (*usage)();  // one line per form, without the program name
  int (*run)(const std::vector<std::string>& args, CommandIo& io);
};

}  // namespace mimkelv::cli
