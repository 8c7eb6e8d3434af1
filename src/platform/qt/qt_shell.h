// The Shell port over QDesktopServices and QProcess; the built-in editor and help window are
// handed in by the wiring, so this layer knows no window of the program.
#pragma once

#include <functional>

#include "platform/shell.h"

namespace mimkelv {

class QtShell : public Shell {
 public:
  using PathHandler = std::function<void(const std::string&)>;
  void SetTextEditor(PathHandler h) { editor_ = std::move(h); }
  void SetHelpViewer(PathHandler h) { help_ = std::move(h); }

  bool OpenDocument(const std::string& path) override;
  bool OpenAddress(const std::string& address) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
  void OpenTextEditor(const std::string& path) override;
  void OpenHelp(const std::string& help_file) override;

 private:
  PathHandler editor_;
  PathHandler help_;
};

}  // namespace mimkelv
