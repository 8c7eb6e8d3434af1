// The ProgramControl port: an immediate end, or closing the main window.
#pragma once

#include <functional>

#include "platform/program_control.h"

namespace mimkelv {

class QtProgramControl : public ProgramControl {
 public:
  void SetMainWindowCloser(std::function<void()> close) { close_ = std::move(close); }
  void EndProgramNow() override;
  void ExitProgram() override;

 private:
  std::function<void()> close_;
};

}  // namespace mimkelv
