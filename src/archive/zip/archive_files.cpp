/*
 * Gives archive updates their output files, their lock and the clearing of leftovers. HiddenOutput
 * writes under no real name until Commit. ArchiveLock takes an flock on a file beside the archive
 * whose name is derived from the archive's own. Since lock files are deleted while others may be
 * waiting on them, a lock counts only if the path still leads to the locked file, and both Acquire
 * and RemoveStaleTemporaries check this after locking.
 */
#include "archive/zip/archive_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "base/atomic_file.h"
#include "base/leftovers.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {
namespace {

// Processes meet on the same lock only if they compute the same name, so the hash and the format
// must not change. Two archives in one folder whose hashes collide would merely wait for each
// other.
std::string LockName(const std::string& archive_name) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : archive_name) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return std::string(kLockPrefix) + hex;
}

// Compares device and inode. lstat does not follow a symbolic link, so a link put at path does not
// pass for the file itself.
bool SameFile(int fd, const std::string& path) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

bool HiddenOutput::Create(const std::string& dir, mode_t mode) {
  return file_.Create(dir.empty() ? std::string(".") : dir, mode);
}

bool HiddenOutput::Commit(const std::string& target, bool replace) {
  const CommitResult named = file_.Name(target, replace ? Overwrite::kReplace : Overwrite::kNever);
  if (named != CommitResult::kDone) {
    // The cause is saved first, because Abandon may change errno.
    const int e = named == CommitResult::kExists ? EEXIST : errno;
    file_.Abandon();
    errno = e;
    return false;
  }
  if (!file_.Close()) {
    const int e = errno;
    if (!replace) ::unlink(target.c_str());
    errno = e;
    return false;
  }
  return true;
}

namespace {

// kLockPrefix and 16 hexadecimal digits, as LockName makes them.
bool IsLockName(const char* name) {
  if (!StartsWith(name, kLockPrefix)) return false;
  // sizeof counts the terminating zero, hence the - 1 to reach the first digit.
  const char* hex = name + sizeof kLockPrefix - 1;
  std::size_t n = 0;
  for (; hex[n]; ++n)
    if (!((hex[n] >= '0' && hex[n] <= '9') || (hex[n] >= 'a' && hex[n] <= 'f'))) return false;
  return n == 16;
}

}  // namespace

void RemoveStaleTemporaries(const std::string& dir) {
  const std::string d = dir.empty() ? std::string(".") : dir;
  SweepLeftovers(d);
  DIR* listing = ::opendir(d.c_str());
  if (!listing) return;
  const int dfd = ::dirfd(listing);
  const uid_t uid = ::getuid();
  while (const dirent* e = ::readdir(listing)) {
    if (!IsLockName(e->d_name)) continue;
    struct stat st;
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != 0 || st.st_uid != uid)
      continue;
    // A lock file goes only when nobody holds it.
    const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // Between the open and the lock, the holder may have removed this file and another process
    // made a new one of the same name. SameFile catches that, so the new file is not unlinked.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, JoinPath(d, e->d_name)))
      ::unlinkat(dfd, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(listing);
}

// Any lock already held is given up first. Each round opens the file anew, because a lock on a
// file that has since been unlinked excludes nobody.
bool ArchiveLock::Acquire(const std::string& archive_path, int wait_ms) {
  Release();
  const SplitResult split = SplitPath(archive_path);
  const std::string path = JoinPath(split.dir, LockName(split.name));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int rc;
    if (wait_ms < 0) {
      while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
      }
    } else {
      // Polls every 20 ms until the deadline. With wait_ms 50 the tries fall at about 0, 20, 40
      // and 60 ms, and with 0 there is a single try.
      while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (rc != 0) {
      const int e = errno;
      ::close(fd);
      errno = e;
      return false;
    }
    // The holder before us may have removed the file it locked: then lock the new one.
    if (SameFile(fd, path)) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    ::close(fd);
  }
}

// The file is unlinked while the lock is still held. After the close another process could own the
// lock, and the unlink would take its file away.
void ArchiveLock::Release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace mimkelv
