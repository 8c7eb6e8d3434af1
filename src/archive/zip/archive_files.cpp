#include "archive/zip/archive_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "base/atomic_file.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {
namespace {

constexpr std::time_t kStaleSeconds = 24 * 60 * 60;

// Eight random letters and digits; reseeded in a forked child so that siblings differ.
std::string RandomTag() {
  static thread_local std::mt19937_64 rng;
  static thread_local pid_t seeded_for = 0;
  if (seeded_for != ::getpid()) {
    seeded_for = ::getpid();
    std::random_device rd;
    rng.seed(
        (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ static_cast<std::uint64_t>(seeded_for) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  }
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string tag(8, 'x');
  for (char& c : tag) c = kChars[rng() % (sizeof kChars - 1)];
  return tag;
}

bool ProcFdUsable() {
  static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
  return usable;
}

std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string LockName(const std::string& archive_name) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : archive_name) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return std::string(kLockPrefix) + hex;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

bool HiddenOutput::Create(const std::string& dir, mode_t mode) {
  Abandon();
  dir_ = dir.empty() ? std::string(".") : dir;
  if (ProcFdUsable()) {
    fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = JoinPath(dir_, kHiddenTempPrefix + RandomTag());
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      temp_path_ = path;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool HiddenOutput::Commit(const std::string& target, bool replace) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  if (!temp_path_.empty()) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      Abandon();
      return false;
    }
    const bool ok = replace ? ::rename(temp_path_.c_str(), target.c_str()) == 0
                            : RenameWithoutReplacing(temp_path_, target) == CommitResult::kDone;
    if (!ok) {
      const int e = errno;
      Abandon();
      errno = e;
      return false;
    }
    temp_path_.clear();
    return true;
  }
  // An unnamed file gets its name by a link, which never replaces; a replacement takes a hidden
  // name first and is renamed over the target.
  const std::string self = ProcFdPath(fd_);
  bool ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
  if (!ok && errno == EEXIST && replace) {
    for (int attempt = 0; attempt < 100 && !ok; ++attempt) {
      const std::string hidden = JoinPath(dir_, kHiddenTempPrefix + RandomTag());
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno == EEXIST) continue;
        break;
      }
      ok = ::rename(hidden.c_str(), target.c_str()) == 0;
      if (!ok) {
        const int e = errno;
        ::unlink(hidden.c_str());
        errno = e;
      }
      break;
    }
  }
  const int e = errno;
  const int fd = fd_;
  fd_ = -1;
  const bool closed = ::close(fd) == 0;
  if (ok && !closed) {
    ::unlink(target.c_str());
    return false;
  }
  errno = ok ? 0 : e;
  return ok;
}

void HiddenOutput::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

void RemoveStaleTemporaries(const std::string& dir) {
  const std::string d = dir.empty() ? std::string(".") : dir;
  DIR* listing = ::opendir(d.c_str());
  if (!listing) return;
  const int dfd = ::dirfd(listing);
  const std::time_t cutoff = std::time(nullptr) - kStaleSeconds;
  while (const dirent* e = ::readdir(listing)) {
    const bool temp = StartsWith(e->d_name, kHiddenTempPrefix);
    const bool lock = !temp && StartsWith(e->d_name, kLockPrefix);
    if (!temp && !lock) continue;
    struct stat st;
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_mtime >= cutoff)
      continue;
    if (temp) {
      ::unlinkat(dfd, e->d_name, 0);
      continue;
    }
    // A lock file goes only when nobody holds it.
    const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, JoinPath(d, e->d_name)))
      ::unlinkat(dfd, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(listing);
}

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

void ArchiveLock::Release() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

std::string ResolveLinks(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n <= 0) return p;
    target.resize(static_cast<std::size_t>(n));
    p = target.front() == '/' ? target : JoinPath(SplitPath(p).dir, target);
  }
  return p;
}

}  // namespace mimkelv
