#include "cli/htx_command.h"

#include <cstdlib>
#include <iostream>

#include "htx/book_pages.h"

namespace mimkelv::cli {
namespace {

std::vector<std::string> Usage() { return {"htx pages [--password-stdin] BOOK"}; }

int BadUsage(CommandIo& io, const std::string& why) {
  io.err << "mimkelv-cli htx: " << why << "\n";
  for (const std::string& line : Usage()) io.err << "  mimkelv-cli " << line << "\n";
  return kExitError;
}

int Run(const std::vector<std::string>& args, CommandIo& io) { return RunHtx(args, io, std::cin); }

}  // namespace

Command HtxCommand() { return {"htx", &Usage, &Run}; }

int RunHtx(const std::vector<std::string>& args, CommandIo& io, std::istream& in) {
  if (args.empty()) return BadUsage(io, "missing action");
  if (args[0] != "pages") return BadUsage(io, "unknown action " + args[0]);
  bool password_stdin = false, options_done = false;
  std::vector<std::string> operands;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_done && a == "--") {
      options_done = true;
    } else if (!options_done && a == "--password-stdin") {
      password_stdin = true;
    } else if (!options_done && a.size() > 1 && a[0] == '-') {
      return BadUsage(io, "unknown option " + a);
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 1) return BadUsage(io, "one BOOK is needed");
  std::string password;
  if (password_stdin) {
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
  }
  const char* tmp = std::getenv("TMPDIR");
  const BookPagesResult r = ReadBookPages(operands[0], password, tmp && *tmp ? tmp : "/tmp");
  if (!r.ok) {
    io.err << operands[0] << ": " << r.reason << "\n";
    return kExitNothing;
  }
  for (const BookPageEntry& p : r.pages) io.out << p.file_name << "\t" << p.title << "\n";
  return kExitOk;
}

}  // namespace mimkelv::cli
