// The naming window Form4 as its logic reads it by name: the typed extension and the five kind
// choices. The fakes refuse any other name; the window test finds each of these in the real
// window.
#pragma once

#include <string>
#include <string_view>

namespace mimkelv::naming_controls {

inline constexpr char kWindow[] = "Form4";
inline constexpr char kTypedExtension[] = "Text1";

// Kind choice i, 1 to 5; its caption is the extension.
inline std::string KindName(int i) { return "Option1(" + std::to_string(i) + ")"; }
inline constexpr int kKindCount = 5;

inline constexpr std::string_view kAll[] = {
    kWindow, kTypedExtension, "Option1(1)", "Option1(2)", "Option1(3)", "Option1(4)", "Option1(5)",
};

}  // namespace mimkelv::naming_controls
