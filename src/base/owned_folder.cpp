#include "base/owned_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/leftovers.h"
#include "base/owner_stamp.h"
#include "base/path_rules.h"
#include "base/unique_fd.h"

namespace mimkelv {

bool OwnedFolder::Create(const std::string& parent) {
  Remove();
  const std::string where = parent.empty() ? std::string(".") : parent;
  SweepLeftoversOnce(where);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = JoinPath(where, OwnedFolderName());
    if (::mkdir(path.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    path_ = path;
    // The marker that proves the folder ours to a later sweep. Without a stamp of our own no
    // sweep removes it anyway, and without the marker only while it is empty.
    if (const auto self = ThisProcessStamp()) {
      const std::string text = FolderMarkerText(*self);
      const std::string marker = JoinPath(path, kFolderMarker);
      UniqueFd fd(::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0600));
      if (fd.get() < 0 ||
          !WriteAll(fd.get(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) ||
          !fd.Close()) {
        Remove();
        return false;
      }
    }
    return true;
  }
  return false;
}

void OwnedFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
}

}  // namespace mimkelv
