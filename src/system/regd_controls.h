// The association editor regd as its logic drives it by name. The fakes refuse any other name;
// the window test finds each of these in the real window. The file list goes through
// RegistryEditorView.
#pragma once

#include <string_view>

namespace mimkelv::regd_controls {

inline constexpr char kWindow[] = "regd";
inline constexpr char kProgramPath[] = "Text1";
inline constexpr char kIconPath[] = "Text2";
inline constexpr char kExtension[] = "Text3";
// The hidden class name.
inline constexpr char kClassName[] = "Label4";
// The picker frame, its heading (the picker's mode) and its directory list.
inline constexpr char kPicker[] = "Frame1";
inline constexpr char kPickerHeading[] = "Label2";
inline constexpr char kDirList[] = "Dir1";
// Which program the desktop starts for the extension, and which file decides it.
inline constexpr char kDefaultLine[] = "Label8";

inline constexpr std::string_view kAll[] = {
    kWindow, kProgramPath, kIconPath, kExtension, kClassName,
    kPicker, kPickerHeading, kDirList, kDefaultLine,
};

}  // namespace mimkelv::regd_controls
