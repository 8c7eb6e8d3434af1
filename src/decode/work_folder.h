// A decode run's private work folder in the output directory, so that what it holds moves into
// place by a rename. It is made when first needed and removed with everything in it; it is named
// and marked as ours, so that the folder of a killed run goes at the next run there.
#pragma once

#include <string>

#include "base/owned_folder.h"

namespace mimkelv {

class WorkFolder {
 public:
  explicit WorkFolder(std::string near_dir = {}) : near_(std::move(near_dir)) {}
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Where the folder is made next.
  void SetDirectory(const std::string& dir);
  // The folder's path (made now if needed); empty when it cannot be made.
  const std::string& Path();
  void Remove() { folder_.Remove(); }

 private:
  std::string near_;
  OwnedFolder folder_;
};

// Removes what killed runs of ours left in dir: only names of our own form whose owner is gone.
void RemoveStaleWorkFolders(const std::string& dir);

}  // namespace mimkelv
