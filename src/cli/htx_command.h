// mimkelv-cli htx pages: a book's pages in book order with their titles, without the viewer.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace mimkelv::cli {

Command HtxCommand();

// The same, reading the password line from in instead of standard input.
// terminal: standard input is a terminal, so a typed password is not shown.
int RunHtx(const std::vector<std::string>& args, CommandIo& io, std::istream& in,
           bool terminal = false);

}  // namespace mimkelv::cli
