// mimkelv-cli-docs MAN_PAGE COMPLETION: writes the man page and the bash completion of
// mimkelv-cli, both from the program's own option tables, when the program is built.
#include <fstream>
#include <iostream>

#include "cli/bash_completion.h"
#include "cli/cli.h"
#include "cli/man_page.h"

namespace {

bool Write(const char* path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (file) return true;
  std::cerr << path << ": cannot be written\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mimkelv-cli-docs MAN_PAGE COMPLETION\n";
    return 2;
  }
  const mimkelv::cli::CommandTable program = mimkelv::cli::ProgramTable();
  const bool ok = Write(argv[1], mimkelv::cli::ManPage(program, mimkelv::cli::ProgramVersion())) &&
                  Write(argv[2], mimkelv::cli::BashCompletion(program));
  return ok ? 0 : 1;
}
