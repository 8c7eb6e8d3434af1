// The file chooser cmdg as its logic drives it by name: every control the logic may touch, and
// the window's own name. The fakes refuse any other name; the window test finds each of these in
// the real window. Everything else goes through ChooserView and MergePageView.
#pragma once

#include <string_view>

namespace mimkelv::chooser_controls {

inline constexpr char kWindow[] = "cmdg";
// "Files chosens thus far" (the copy modes).
inline constexpr char kChosenSoFar[] = "List2";
// The chooser page's "Cancel", captioned "Done" once files were copied.
inline constexpr char kCancel[] = "Cancel";

inline constexpr std::string_view kAll[] = {kWindow, kChosenSoFar, kCancel};

}  // namespace mimkelv::chooser_controls
