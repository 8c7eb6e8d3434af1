// Port: the desktop around the program.
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a document with the desktop's default program for its type.
  virtual bool OpenDocument(const std::string& path) = 0;
  // Starts a program detached; each argument reaches it as one argument (no shell).
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
  // Opens the built-in plain-text editor on a file.
  virtual void OpenTextEditor(const std::string& path) = 0;
  // Opens an internet address (a link out of a book) in the desktop's browser; a shell that has
  // no browser opens nothing.
  virtual bool OpenAddress(const std::string& address) {
    (void)address;
    return false;
  }
  // Opens the built-in help window on the pages of a help file ("mimkelv.hlp").
  virtual void OpenHelp(const std::string& help_file) = 0;
};

}  // namespace mimkelv
