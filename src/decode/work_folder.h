// A decode run's private work folder: a hidden ".mimkelv-XXXXXX" folder in the output directory,
// so that what it holds moves into place by a rename. It is made when first needed and removed
// with everything in it; the folders of a killed run, older than a day, go at the next run there.
#pragma once

#include <string>

namespace mimkelv {

class WorkFolder {
 public:
  explicit WorkFolder(std::string near_dir = {}) : near_(std::move(near_dir)) {}
  ~WorkFolder() { Remove(); }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Where the folder is made next.
  void SetDirectory(const std::string& dir);
  // The folder's path (made now if needed); empty when it cannot be made.
  const std::string& Path();
  void Remove();

 private:
  std::string near_;
  std::string path_;
};

// Removes the work folders older than a day that runs left in dir.
void RemoveStaleWorkFolders(const std::string& dir);

}  // namespace mimkelv
