/*
 * Creates a record for a file in the trash first and renames the file into place second. The
 * exclusive creation of the record is what reserves a name, so two callers cannot both take it.
 * Failures after that point remove the record again before the function gives up or tries the next
 * name.
 */
#include "system/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "base/path_rules.h"
#include "base/text.h"
#include "base/unique_fd.h"

namespace mimkelv {
namespace {

// A folder that exists already counts as success. Only the last level is made, so the caller must
// go from the outer folder inwards.
bool MakeDir(const std::string& dir) { return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST; }

std::string Now() {
  char buf[32];
  const std::time_t t = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&t, &local);
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  return buf;
}

}  // namespace

bool MoveToTrash(const std::string& path, const XdgDirs& dirs) {
  if (dirs.data_home.empty() || path.empty()) return false;
  const std::string absolute = AbsolutePath(path);
  const std::string trash = JoinPath(dirs.data_home, "Trash");
  const std::string files = JoinPath(trash, "files");
  const std::string info = JoinPath(trash, "info");
  if (!MakeDir(dirs.data_home) || !MakeDir(trash) || !MakeDir(files) || !MakeDir(info)) return false;
  const std::string name = SplitPath(absolute).name;
  const std::string record =
      "[Trash Info]\nPath=" + EscapeUriPath(absolute) + "\nDeletionDate=" + Now() + "\n";
  // The info file claims the name: made only where none is yet, then the file follows it.
  for (int k = 1; k < 10000; ++k) {
    // For "notes.txt" the names tried are "notes.txt", "notes.txt.2", "notes.txt.3" and so on.
    const std::string entry = k == 1 ? name : name + "." + std::to_string(k);
    const std::string info_path = JoinPath(info, entry + ".trashinfo");
    UniqueFd fd(::open(info_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const std::string target = JoinPath(files, entry);
    struct stat st {};
    // lstat does not follow links, so even a dangling link counts as a taken name.
    if (::lstat(target.c_str(), &st) == 0) {  // a stray file without its record: not ours to replace
      ::unlink(info_path.c_str());
      continue;
    }
    // The rename comes last, so the file stays in its place until the whole record is written.
    if (!WriteAll(fd.get(), reinterpret_cast<const std::uint8_t*>(record.data()), record.size()) || ::rename(absolute.c_str(), target.c_str()) != 0) {
      ::unlink(info_path.c_str());
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace mimkelv
