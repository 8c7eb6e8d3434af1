/*
 * Lists a directory's ordinary files and finds or takes names that are free, where an empty file
 * counts as free too.
 */
#include "decode/file_list.h"

#include <algorithm>
#include <filesystem>

#include "base/file_ops.h"
#include "base/path_rules.h"

namespace mimkelv {

std::vector<std::string> ListOrdinaryFiles(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
  // The error-code forms do not throw; a failure part way ends the loop and keeps the names found
  // so far.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string NextFreeJpgName(const std::string& dir, const std::string& base) {
  for (unsigned long n = 1;; ++n) {
    const std::string candidate = base + std::to_string(n);
    const std::string path = JoinPath(dir, candidate + ".jpg");
    // With photo1.jpg holding data and photo2.jpg empty, the base "photo" gives "photo2", without
    // the extension.
    if (!FileExists(path) || FileSize(path) == 0) return candidate;
  }
}

bool RenameOntoFreeName(const std::string& from, const std::string& to) {
  if (!FileExists(to)) return RenameNoReplace(from, to);
  return FileSize(to) == 0 && !IsDirectory(to) && ReplaceFile(from, to);
}

}  // namespace mimkelv
