// One subcommand of mimkelv-cli: its name, its option table and the function that runs it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/option_table.h"

namespace mimkelv::cli {

struct CommandIo {
  std::ostream& out;
  std::ostream& err;
  // Standard error is a terminal: long work shows its progress there.
  bool err_terminal = false;
};

// Exit codes shared by the subcommands. Usage errors and --help get theirs in RunByTable only.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNothing = 1;  // some input gave no file
inline constexpr int kExitError = 2;    // bad usage, or an input/output error

struct Command {
  std::string name;
  CommandTable (*table)();  // its options and operands, or its actions
  int (*run)(const std::vector<std::string>& args, CommandIo& io);
};

}  // namespace mimkelv::cli
