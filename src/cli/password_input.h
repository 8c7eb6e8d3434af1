// The one line a command reads as its password from standard input.
#pragma once

#include <iosfwd>
#include <string>

namespace mimkelv::cli {

// One line without its line end. Typed on a terminal, it is not shown: echo is off while it is
// read, after a "Password: " prompt on prompt.
std::string ReadPasswordLine(std::istream& in, bool terminal, std::ostream& prompt);

}  // namespace mimkelv::cli
