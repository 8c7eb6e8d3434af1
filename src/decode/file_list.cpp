/*
 * Finds and takes free names, where an empty file counts as free in both functions.
 */
#include "decode/file_list.h"

#include "base/file_ops.h"
#include "base/path_rules.h"

namespace mimkelv {

std::string NextFreeJpgName(const std::string& dir, const std::string& base) {
  for (unsigned long n = 1;; ++n) {
    const std::string candidate = base + std::to_string(n);
    const std::string path = JoinPath(dir, candidate + ".jpg");
    // With a filled pic1.jpg and an empty pic2.jpg, base "pic" gives "pic2"; callers add the
    // extension.
    if (!FileExists(path) || FileSize(path) == 0) return candidate;
  }
}

bool RenameOntoFreeName(const std::string& from, const std::string& to) {
  if (!FileExists(to)) return RenameNoReplace(from, to);
  return FileSize(to) == 0 && !IsDirectory(to) && ReplaceFile(from, to);
}

}  // namespace mimkelv
