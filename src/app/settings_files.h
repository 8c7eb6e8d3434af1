// The main window's two settings files in the application folder.
#pragma once

#include <string>

namespace mimkelv {

inline constexpr char kXpSwitchFile[] = "xpswitch.ini";
inline constexpr char kConfigDcFile[] = "configdc.dat";
inline constexpr char kXpCheckedMark[] = "a$";

// Creates "xpswitch.ini" empty when missing, then tells whether its first field is "a$".
bool ReadXpSwitch(const std::string& app_dir);

// Rewrites "xpswitch.ini": the line "a$" when checked, else an empty file. Returns success.
bool WriteXpSwitch(const std::string& app_dir, bool checked);

// Creates "configdc.dat" empty when missing; its content is not used.
void EnsureConfigDc(const std::string& app_dir);

}  // namespace mimkelv
