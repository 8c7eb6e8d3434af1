// A private work folder of one run (mode 0700), named and marked as ours (see leftovers.h), so
// that the folder of a killed run goes at the next run of ours in the same place. Removed with
// everything in it when the object goes.
#pragma once

#include <string>

namespace mimkelv {

class OwnedFolder {
 public:
  OwnedFolder() = default;
  explicit OwnedFolder(const std::string& parent) { Create(parent); }
  ~OwnedFolder() { Remove(); }
  OwnedFolder(const OwnedFolder&) = delete;
  OwnedFolder& operator=(const OwnedFolder&) = delete;

  // Makes a new folder in parent (after sweeping parent of our leftovers); false when it could
  // not be made.
  bool Create(const std::string& parent);
  // Empty when there is none.
  const std::string& path() const { return path_; }
  void Remove();

 private:
  std::string path_;
};

}  // namespace mimkelv
