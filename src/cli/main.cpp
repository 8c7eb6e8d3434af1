// mimkelv-cli: the decoding, encoding and archive engines for scripts and servers.
#include <unistd.h>

#include <iostream>

#include "cli/cli.h"
#include "cli/pics_command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  mimkelv::cli::CommandIo io{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
  const int code = mimkelv::cli::RunCli(std::vector<std::string>(argv + 1, argv + argc), io);
  mimkelv::cli::EndCliPictureLoader();
  std::cout.flush();
  return code;
}
