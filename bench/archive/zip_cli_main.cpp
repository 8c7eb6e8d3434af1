// "mimkelv-cli zip" as a program of its own, so the peer comparison runs before the
// subcommand joins the command-line program's table.
#include <iostream>

#include "cli/zip_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  mimkelv::cli::CommandIo io{std::cout, std::cerr};
  return mimkelv::cli::RunZip(args, io, std::cin);
}
