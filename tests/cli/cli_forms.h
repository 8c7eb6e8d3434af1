// The forms of mimkelv-cli's commands and actions as the program's contract writes them.
#pragma once

#include <string>
#include <vector>

namespace mimkelv::cli::testing {

// Keeps the expected usage lines of the command-line program in one table, for tests to hold
// against what the program shows. An entry pairs the words that select a command with the lines
// expected for it. A group such as zip has an entry of its own that repeats its actions' lines in
// the same order, so a test that walks the whole table meets those lines twice.
struct CommandForms {
  std::vector<std::string> path;   // the words that lead to the command: {"zip", "add"}
  std::vector<std::string> forms;  // without the program's name
};

// Changing an action's form means changing two entries: its own, such as {"zip", "add"}, and the
// one of its group, {"zip"}.
inline const std::vector<CommandForms>& ContractForms() {
  // Built on the first call and then shared by reference; being const, it cannot be altered by one
  // test for the next.
  static const std::vector<CommandForms> forms = {
      {{"decode"}, {"decode [-d DIR] [--by-message] [--keep-partial] FILE..."}},
      {{"encode"}, {"encode (--uue | --mime | --binhex | --xxe | --yenc) [-o OUT] FILE"}},
      {{"merge"}, {"merge [--yenc] -o OUT PART..."}},
      {{"zip", "list"}, {"zip list [--password-stdin] ARCHIVE"}},
      {{"zip", "add"}, {"zip add [--password-stdin] ARCHIVE FILE..."}},
      {{"zip", "extract"}, {"zip extract [--password-stdin] [-d DIR] ARCHIVE [NAME...]"}},
      {{"zip", "delete"}, {"zip delete ARCHIVE NAME..."}},
      {{"pics", "pack"}, {"pics pack [--thumbnails] -o OUT PICTURE..."}},
      {{"pics", "list"}, {"pics list FILE"}},
      {{"pics", "unpack"}, {"pics unpack [-d DIR] FILE"}},
      {{"htx", "pages"}, {"htx pages [--password-stdin] BOOK"}},
      {{"htx", "album"}, {"htx album [--password-stdin] [--titles FILE] -o OUT PICTURE..."}},
      {{"par2", "verify"}, {"par2 verify SET.par2"}},
      {{"par2", "repair"}, {"par2 repair SET.par2"}},
      {{"par2", "create"}, {"par2 create [-r PERCENT] [-s SLICE] -o SET.par2 FILE..."}},
      {{"zip"},
       {"zip list [--password-stdin] ARCHIVE", "zip add [--password-stdin] ARCHIVE FILE...",
        "zip extract [--password-stdin] [-d DIR] ARCHIVE [NAME...]", "zip delete ARCHIVE NAME..."}},
      {{"pics"},
       {"pics pack [--thumbnails] -o OUT PICTURE...", "pics list FILE",
        "pics unpack [-d DIR] FILE"}},
      {{"htx"},
       {"htx pages [--password-stdin] BOOK",
        "htx album [--password-stdin] [--titles FILE] -o OUT PICTURE..."}},
      {{"par2"},
       {"par2 verify SET.par2", "par2 repair SET.par2",
        "par2 create [-r PERCENT] [-s SLICE] -o SET.par2 FILE..."}},
  };
  return forms;
}

}  // namespace mimkelv::cli::testing
