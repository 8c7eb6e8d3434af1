// The command tail: one path, optionally quoted, optionally after the switch "/ue", "/un" or "/vi".
#pragma once

#include <string>

namespace mimkelv {

struct CommandLine {
  bool no_command_file = false;  // the tail was empty or "?"
  bool create_panel = false;     // "/ue": main option 2 at once, nothing selected
  bool open_archive = false;     // "/un"
  bool view_only = false;        // "/vi"
  std::string path;              // the file named by the tail, empty when none
};

// Reads the tail as the program received it (quotes stripped, switches recognised exactly and
// case-sensitively at the very start, "/un" and then "/vi").
CommandLine ParseCommandTail(const std::string& tail);

// The tail that the process's arguments stand for: the arguments joined by single blanks.
std::string CommandTailFromArguments(int argc, const char* const* argv);

}  // namespace mimkelv
