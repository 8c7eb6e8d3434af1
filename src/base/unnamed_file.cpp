/*
 * Writes go to a file that has no finished name until Name succeeds. Create opens it with no name
 * at all or, where that is refused, under a hidden one, and fd_, hidden_ and named_ together
 * record which state it is in. Name then links or renames it to the target. Until that happens,
 * Abandon, which the destructor and the next Create also run, closes the descriptor and unlinks
 * the hidden name.
 */
#include "base/unnamed_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/leftovers.h"
#include "base/path_rules.h"

namespace mimkelv {
namespace {

constexpr int kNameAttempts = 16;

std::atomic<int> forced{-1};  // -1: not yet read from the environment

bool NamedOnly() {
  int f = forced.load(std::memory_order_relaxed);
  if (f < 0) {
    const char* env = std::getenv("MIMKELV_NO_TMPFILE");
    f = env && std::strcmp(env, "1") == 0 ? 1 : 0;
    int expected = -1;
    // The exchange succeeds only while forced is still -1, so a ForceNamedTemporaries call made in
    // the meantime keeps its value. The reload picks up whichever value won.
    forced.compare_exchange_strong(expected, f);
    f = forced.load(std::memory_order_relaxed);
  }
  // Without /proc an unnamed file could never be linked into place.
  static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
  return f == 1 || !proc;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

void ForceNamedTemporaries(bool on) { forced.store(on ? 1 : 0); }

bool UnnamedFile::Create(const std::string& dir, mode_t mode) {
  Abandon();
  named_ = false;
  dir_ = dir.empty() ? std::string(".") : dir;
  SweepLeftoversOnce(dir_);
  if (!NamedOnly()) {
    fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) return true;
    // Refused by the file system or the kernel (EISDIR where the flag is unknown): a name then.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string path = JoinPath(dir_, OwnedTempName());
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      hidden_ = path;
      return true;
    }
    // A name already taken is the one failure worth another try, up to kNameAttempts times; any
    // other errno goes straight to the caller.
    if (errno != EEXIST) return false;
  }
  return false;
}

std::string UnnamedFile::path() const {
  if (!hidden_.empty()) return hidden_;
  return fd_ >= 0 && !named_ ? ProcPath(fd_) : std::string();
}

bool UnnamedFile::NameHidden() {
  if (!hidden_.empty()) return true;
  if (fd_ < 0 || named_) return false;
  const std::string self = ProcPath(fd_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string path = JoinPath(dir_, OwnedTempName());
    // The /proc entry is a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the open file
    // itself and not that entry.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      hidden_ = path;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

CommitResult UnnamedFile::Name(const std::string& target, Overwrite overwrite) {
  if (named_ || (fd_ < 0 && hidden_.empty())) {
    errno = EBADF;
    return CommitResult::kFailed;
  }
  if (hidden_.empty()) {
    // A link never replaces; a replacement takes a hidden name first and is renamed over.
    const std::string self = ProcPath(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named_ = true;
      return CommitResult::kDone;
    }
    if (errno != EEXIST) return CommitResult::kFailed;
    if (overwrite != Overwrite::kReplace) return CommitResult::kExists;
    if (!NameHidden()) return CommitResult::kFailed;
  }
  CommitResult result;
  if (overwrite == Overwrite::kReplace) {
    result = ::rename(hidden_.c_str(), target.c_str()) == 0 ? CommitResult::kDone
                                                            : CommitResult::kFailed;
  } else {
    result = RenameWithoutReplacing(hidden_, target);
  }
  // On any other result hidden_ stays set, so the caller may try another target and Abandon can
  // still remove the file.
  if (result == CommitResult::kDone) {
    hidden_.clear();
    named_ = true;
  }
  return result;
}

bool UnnamedFile::Close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  // Cleared before the close, even if that fails, so that Abandon can't close the same number
  // again when it may already belong to another file.
  fd_ = -1;
  return ::close(fd) == 0;
}

int UnnamedFile::Release() {
  const int fd = fd_;
  fd_ = -1;
  hidden_.clear();
  // With named_ set and hidden_ empty, Name answers EBADF and Abandon finds nothing to remove.
  named_ = true;
  return fd;
}

void UnnamedFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!hidden_.empty()) ::unlink(hidden_.c_str());
  hidden_.clear();
}

}  // namespace mimkelv
