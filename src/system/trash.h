// The desktop's trash (the freedesktop trash of the user's data home): a deleted file that a file
// manager can bring back.
#pragma once

#include <string>

#include "system/xdg_dirs.h"

namespace mimkelv {

// Moves the file at path into dirs' $XDG_DATA_HOME/Trash, under a free name in "files" beside its
// "info" record (the original path and the time), as file managers restore them. False when it
// cannot be done (the file lies on another file system, the trash cannot be made): the file is
// then where it was.
bool MoveToTrash(const std::string& path, const XdgDirs& dirs);

}  // namespace mimkelv
