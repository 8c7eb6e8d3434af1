/*
 * Makes a work folder on first use and sweeps up stale ones.
 */
#include "decode/work_folder.h"

#include "base/leftovers.h"

namespace mimkelv {

void WorkFolder::SetDirectory(const std::string& dir) {
  // Without this, Path() would keep returning the folder in the old directory.
  if (dir != near_) Remove();
  near_ = dir;
}

const std::string& WorkFolder::Path() {
  if (folder_.path().empty()) folder_.Create(near_.empty() ? "." : near_);
  return folder_.path();
}

void RemoveStaleWorkFolders(const std::string& dir) { SweepLeftovers(dir.empty() ? "." : dir); }

}  // namespace mimkelv
