/*
 * Creates a temporary folder on demand, deletes it with its owner, and sweeps up old ones by name
 * prefix, owner and age.
 */
#include "decode/work_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "base/path_rules.h"

namespace mimkelv {
namespace {

constexpr char kPrefix[] = ".mimkelv-";
constexpr std::time_t kStaleSeconds = 24 * 60 * 60;

}  // namespace

void WorkFolder::SetDirectory(const std::string& dir) {
  // A folder already made in another directory is deleted with its contents; naming the same
  // directory again keeps it.
  if (dir != near_) Remove();
  near_ = dir;
}

const std::string& WorkFolder::Path() {
  if (path_.empty()) {
    std::string tmpl = DirPrefix(near_.empty() ? "." : near_) + kPrefix + "XXXXXX";
    // mkdtemp fills in the six X in place. On failure path_ stays empty, so the next call tries
    // again.
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  return path_;
}

void WorkFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
}

void RemoveStaleWorkFolders(const std::string& dir) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
  const std::time_t now = std::time(nullptr);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    struct stat st;
    // Only our own folders, never a link, and only when nothing has touched them for a day.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        now - st.st_mtime < kStaleSeconds) {
      continue;
    }
    // A separate error code: a folder that cannot be removed must not end the loop, which stops on
    // ec.
    std::error_code rm;
    std::filesystem::remove_all(it->path(), rm);
  }
}

}  // namespace mimkelv
