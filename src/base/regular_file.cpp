#include "base/regular_file.h"

#include <sys/stat.h>

namespace mimkelv {

bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;  // missing: the caller's own message
  return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace mimkelv
