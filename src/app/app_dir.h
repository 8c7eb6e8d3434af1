// Where the program keeps its settings and work files.
#pragma once

#include <string>

namespace mimkelv {

// $MIMKELV_APPDIR when set, else $XDG_DATA_HOME (default ~/.local/share) + "/mim kelvora 2003".
// A trailing "/" is dropped (the root itself stays "/").
std::string ResolveAppDir();

// Creates the folder and its "temp" folder when missing; false when the folder is still missing.
bool EnsureAppDir(const std::string& app_dir);

// The user's home directory ($HOME), which stands for the system directory.
std::string HomeDir();

}  // namespace mimkelv
