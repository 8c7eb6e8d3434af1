// The main window swit as the logic sees it: its named controls plus what only it can do.
#pragma once

#include <string_view>

#include "platform/form_view.h"

namespace mimkelv {

class MainView : public virtual FormView {
 public:
  // Sets the window to its fixed size (4180 twips wide; 3450 high with XP sizing, else 3300)
  // when it is neither minimized nor maximized.
  virtual void ApplyWindowSize() = 0;
  virtual void CenterOnScreen() = 0;
  virtual void SetStarFieldRunning(bool running) = 0;
  virtual void ShowAboutBox() = 0;
  virtual void ShowOtherProgramsInfo() = 0;
  // The progress strip Picture5 at the foot of the option panel: the left edge of its black
  // block Picture6 moves right, in twips, as long work goes on (decoding, extracting).
  virtual void ShowProgressStrip(bool shown) = 0;
  virtual void SetProgressLeft(int twips) = 0;
  // The named button becomes the create panel's default button, the one Enter presses there.
  virtual void SetDefaultButton(std::string_view name) = 0;
};

inline constexpr int kProgressStripWidthTwips = 3690;

// The window's height in twips for the XP sizing check mark.
inline int MainWindowHeightTwips(bool xp_checked) { return xp_checked ? 3450 : 3300; }
inline constexpr int kMainWindowWidthTwips = 4180;

}  // namespace mimkelv
