// The main window swit as the logic sees it: its named controls, the parts that other subsystems
// use, and what only it can do.
#pragma once

#include "core/main_window_parts.h"
#include "platform/form_view.h"

namespace mimkelv {

class MainView : public virtual FormView, public MainWindowParts {
 public:
  // Sets the window to its fixed size (4180 twips wide; 3450 high with XP sizing, else 3300)
  // when it is neither minimized nor maximized.
  virtual void ApplyWindowSize() = 0;
  virtual void CenterOnScreen() = 0;
  virtual void ShowAboutBox() = 0;
  virtual void ShowOtherProgramsInfo() = 0;
};

// The window's height in twips for the XP sizing check mark.
inline int MainWindowHeightTwips(bool xp_checked) { return xp_checked ? 3450 : 3300; }
inline constexpr int kMainWindowWidthTwips = 4180;

}  // namespace mimkelv
