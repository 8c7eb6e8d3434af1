// mimkelv-cli zip list|add|extract|delete: the archive operations of the program without its
// windows. A password comes only from standard input (--password-stdin, one line).
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace mimkelv::cli {

Command ZipCommand();

// The same, reading the password line from in instead of standard input.
int RunZip(const std::vector<std::string>& args, CommandIo& io, std::istream& in);

}  // namespace mimkelv::cli
