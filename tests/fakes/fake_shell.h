// A shell and a program control that record what they were asked to do.
#pragma once

#include <string>
#include <vector>

#include "platform/program_control.h"
#include "platform/shell.h"

namespace mimkelv::testing {

class FakeShell : public Shell {
 public:
  struct Start {
    std::string program;
    std::vector<std::string> args;
  };
  bool OpenDocument(const std::string& path) override {
    opened.push_back(path);
    return open_result;
  }
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
    started.push_back({program, args});
    return start_result;
  }
  bool OpenAddress(const std::string& address) override {
    addresses.push_back(address);
    return open_result;
  }
  void OpenTextEditor(const std::string& path) override { edited.push_back(path); }
  void OpenHelp(const std::string& help_file) override { help.push_back(help_file); }

  std::vector<std::string> opened, edited, help, addresses;
  std::vector<Start> started;
  bool open_result = true;
  bool start_result = true;
};

// Records the end instead of ending the test.
class FakeProgramControl : public ProgramControl {
 public:
  void EndProgramNow() override { ++ended_now; }
  void ExitProgram() override { ++exited; }
  int ended_now = 0;
  int exited = 0;
};

}  // namespace mimkelv::testing
