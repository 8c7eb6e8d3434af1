// The decode trouble assistant Form3 as its logic drives it by name: every control the logic may
// touch, and the window's own name (its caption). The fakes refuse any other name; the window
// test finds each of these in the real window.
#pragma once

#include <string>
#include <string_view>

namespace mimkelv::trouble_controls {

inline constexpr char kWindow[] = "Form3";
inline constexpr char kExplanation[] = "Label1";
// The tutorial: its frame, the practice text and the "&File" menu.
inline constexpr char kTutorialFrame[] = "Frame1";
inline constexpr char kPracticeText[] = "Text1";
inline constexpr char kFileMenu[] = "File";
inline constexpr char kOtherOptionsFrame[] = "Frame2";

// Choice i: 1 to 4 on the main page, 6 to 10 in the other-options frame.
inline std::string ChoiceName(int i) { return "Option1(" + std::to_string(i) + ")"; }

inline constexpr std::string_view kAll[] = {
    kWindow,      kExplanation, kTutorialFrame, kPracticeText, kFileMenu,    kOtherOptionsFrame,
    "Option1(1)", "Option1(2)", "Option1(3)",   "Option1(4)",  "Option1(6)", "Option1(7)",
    "Option1(8)", "Option1(9)", "Option1(10)",
};

}  // namespace mimkelv::trouble_controls
