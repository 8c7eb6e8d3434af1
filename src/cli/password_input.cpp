/*
 * Reads one line as a password, with the terminal's echo off during the read when the terminal's
 * settings can be fetched.
 */
#include "cli/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <istream>
#include <ostream>

namespace mimkelv::cli {

std::string ReadPasswordLine(std::istream& in, bool terminal, std::ostream& prompt) {
  termios saved{};
  const bool quiet = terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (quiet) {
    termios t = saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
    prompt << "Password: " << std::flush;
  }
  std::string line;
  std::getline(in, line);
  if (quiet) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    prompt << "\n";
  }
  // std::getline drops only the LF, so input ended by CR LF would keep a CR.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace mimkelv::cli
