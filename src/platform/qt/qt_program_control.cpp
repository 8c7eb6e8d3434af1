#include "platform/qt/qt_program_control.h"

#include <cstdlib>

namespace mimkelv {

void QtProgramControl::EndProgramNow() {
  // No closing steps run and nothing is saved.
  std::_Exit(0);
}

void QtProgramControl::ExitProgram() {
  if (close_) close_();
}

}  // namespace mimkelv
