// Port: ending the program.
#pragma once

namespace mimkelv {

class ProgramControl {
 public:
  virtual ~ProgramControl() = default;
  // The process ends at once: no window runs its closing steps and nothing is saved.
  virtual void EndProgramNow() = 0;
  // Closes the main window, which runs the exit steps and ends the program.
  virtual void ExitProgram() = 0;
};

}  // namespace mimkelv
