// The archive code's file safety in one place: outputs that carry no real name until they are
// complete, removal of what killed runs left behind, the update lock of an archive and the file a
// symbolic link names.
#pragma once

#include <sys/types.h>

#include <string>

#include "base/file_ops.h"  // ResolveLinks
#include "base/unnamed_file.h"

namespace mimkelv {

// A lock file's name: this and 16 hexadecimal digits.
inline constexpr char kLockPrefix[] = ".mimkelv-zl-";

// A new file in a directory that has no visible name until Commit: an unnamed file where the
// file system offers one (a killed run leaves nothing), else a short hidden name that carries
// its owner (base/unnamed_file.h).
class HiddenOutput {
 public:
  HiddenOutput() = default;
  ~HiddenOutput() { Abandon(); }
  HiddenOutput(const HiddenOutput&) = delete;
  HiddenOutput& operator=(const HiddenOutput&) = delete;

  // Opens the file for writing, created with mode (the umask applies); false on failure.
  bool Create(const std::string& dir, mode_t mode);
  int fd() const { return file_.fd(); }
  // Closes the file and gives it the name target. Without replace an existing target is kept
  // and Commit fails with errno EEXIST. On failure the file is removed.
  bool Commit(const std::string& target, bool replace);
  // Closes and removes the file.
  void Abandon() { file_.Abandon(); }

 private:
  UnnamedFile file_;
};

// Removes what killed runs of ours left in dir: temporaries and work folders whose owner is gone
// (base/leftovers.h), and empty lock files of the exact form that nobody holds.
void RemoveStaleTemporaries(const std::string& dir);

// The update lock of one archive: a hidden lock file beside it, held with an advisory lock and
// removed on release, so that updates from several processes follow one another.
class ArchiveLock {
 public:
  ArchiveLock() = default;
  ~ArchiveLock() { Release(); }
  ArchiveLock(const ArchiveLock&) = delete;
  ArchiveLock& operator=(const ArchiveLock&) = delete;

  // wait_ms < 0 waits as long as another holder keeps the lock; otherwise gives up after about
  // wait_ms milliseconds. False when the lock was not taken (errno EWOULDBLOCK when busy).
  bool Acquire(const std::string& archive_path, int wait_ms);
  void Release();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace mimkelv
