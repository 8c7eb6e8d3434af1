// The create-archive wizard's own controls, which the archive subsystem builds into the main
// window's create panel Picture4: their object names, the panel's name first. A name not listed
// here is a fault: the fakes refuse it and the window test finds every listed name in the panel.
#pragma once

#include <string_view>

namespace mimkelv::create_panel_controls {

inline constexpr char kPanel[] = "Picture4";
// Step Two: the new file's name and its password.
inline constexpr char kNameLabel[] = "lblFileName";
inline constexpr char kNameBox[] = "Text2";
inline constexpr char kPasswordLabel[] = "lblPassword";
inline constexpr char kPasswordBox[] = "Text3";
inline constexpr char kHint1[] = "lblHint1";
inline constexpr char kHint2[] = "lblHint2";
// Step Three: the picked files, their count below them and the button that adds more.
inline constexpr char kFileNames[] = "List1";
inline constexpr char kFileCount[] = "Label12";
inline constexpr char kAddToList[] = "cmdAddToList";

inline constexpr std::string_view kAll[] = {
    kPanel, kNameLabel, kNameBox,   kPasswordLabel, kPasswordBox,
    kHint1, kHint2,     kFileNames, kFileCount,     kAddToList,
};

}  // namespace mimkelv::create_panel_controls
