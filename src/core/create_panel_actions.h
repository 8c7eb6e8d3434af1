// What the main window's create panel Picture4 hands to the wizard that works it: the clicks on
// the panel's controls that the main window makes. The wizard connects its own controls itself.
#pragma once

#include <string>

namespace mimkelv {

class CreatePanelActions {
 public:
  virtual ~CreatePanelActions() = default;
  // The option frame's choice Opti(i), i from 1 to 5.
  virtual void ChooseOption(int i) = 0;
  // "Next >" (Command1) and "Cancel" (Command2).
  virtual void Next() = 0;
  virtual void Cancel() = 0;
  // Every change of the directory list Dir1.
  virtual void DirectoryChanged(const std::string& path) = 0;
};

}  // namespace mimkelv
