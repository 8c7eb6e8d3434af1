// A new file in a directory that carries no name until it is complete: an unnamed file
// (O_TMPFILE, linked into place at the end) where the file system allows, so that a killed run
// leaves nothing; else a hidden name that carries its owner (see leftovers.h), which the next run
// of ours in that directory removes once the owner is gone.
#pragma once

#include <sys/types.h>

#include <string>

#include "base/atomic_file.h"

namespace mimkelv {

class UnnamedFile {
 public:
  UnnamedFile() = default;
  ~UnnamedFile() { Abandon(); }
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;

  // Opens a new file in dir for writing (mode as for open, the umask applies). What killed runs
  // left in dir is swept first. False with errno set on failure.
  bool Create(const std::string& dir, mode_t mode);
  int fd() const { return fd_; }
  // The file has no name (and is gone when closed before Name).
  bool unnamed() const { return fd_ >= 0 && hidden_.empty() && !named_; }
  // A path that opens the file while it is open: its hidden name, or /proc/self/fd/N.
  std::string path() const;
  // The hidden name, when it has one.
  const std::string& hidden_path() const { return hidden_; }

  // Gives the file the name target in its directory; without kReplace an existing file is never
  // replaced (kExists, and the file stays ours, for another name). The descriptor stays open.
  CommitResult Name(const std::string& target, Overwrite overwrite);
  // Gives an unnamed file its hidden name, which outlives the descriptor.
  bool NameHidden();
  // Closes the descriptor; an unnamed file goes with it. False when the close failed.
  bool Close();
  // From now on the file is the caller's: neither closed nor removed here.
  int Release();
  // Closes and removes whatever has not been given a real name.
  void Abandon();

 private:
  int fd_ = -1;
  std::string dir_;
  std::string hidden_;  // ours to remove until it is renamed
  bool named_ = false;  // it has its real name: nothing to remove
};

// Makes every UnnamedFile take a hidden name, as on a file system that refuses O_TMPFILE (tests
// of that path). MIMKELV_NO_TMPFILE=1 in the environment does the same for a whole process.
void ForceNamedTemporaries(bool on);

}  // namespace mimkelv
