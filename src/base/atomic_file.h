// A file that appears under its name only when complete: the bytes go to an unnamed file in the
// target's directory (or, where the file system refuses one, a short hidden temporary that
// carries its owner), which is then given the real name. Until then nothing is visible under the
// real name, and an abandoned or killed writer leaves nothing the next run does not remove.
// A temporary that replaces an existing file is synced to the disk before the rename, so that a
// crash leaves the old content or the new, never a short file: the old content is at stake. One
// that takes a new name is not synced: a crash can lose only the new file, whose input still
// exists, and waiting for the disk would cost more than the rest of the work.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mimkelv {

class UnnamedFile;

enum class Overwrite {
  kNever,    // the commit fails with kExists when the name is taken
  kReplace,  // an existing file of the name is replaced (the user asked for it)
};

enum class CommitResult {
  kDone,
  kExists,  // the name is taken; the temporary is kept, so another name may be tried
  kFailed,  // a write, the sync or the rename failed; the temporary is gone
};

class AtomicFileWriter {
 public:
  // Creates the temporary beside target; ok() tells whether that worked. intent is the commit the
  // caller means to make: a replacement of an existing file hands the bytes to the disk while
  // they are written, so that its sync finds little left to wait for. A new file does not, as
  // that writeback would only slow the writing down.
  explicit AtomicFileWriter(std::string target, mode_t mode = 0666,
                            Overwrite intent = Overwrite::kNever);
  ~AtomicFileWriter();  // without a commit the temporary is removed
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // The temporary is open and no write has failed.
  bool ok() const { return fd_ >= 0 && !closed_ && !failed_; }
  const std::string& target() const { return target_; }
  // A path that opens the temporary until the commit: its hidden name, or /proc/self/fd/N for an
  // unnamed one; after KeepTemporary its hidden name. Empty once it is gone.
  const std::string& temp_path() const { return temp_path_; }

  // Small pieces are gathered, large ones written at once. False once anything failed.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Writes what is gathered, so that fd() sees every byte (to set the file's times, say).
  bool Flush();
  int fd() const { return fd_; }

  // Flushes and closes the temporary (syncing it first when it replaces a file), then renames
  // it to target.
  CommitResult Commit(Overwrite overwrite);
  // The same under another name in the target's directory (a free variant after kExists).
  CommitResult CommitAs(const std::string& target, Overwrite overwrite);
  // Whether the content reached the disk before the rename (a replacement's did).
  bool synced() const { return synced_; }
  // Flushes and closes; the file stays under temp_path() and becomes the caller's to remove.
  bool KeepTemporary();
  // Removes the temporary now.
  void Abandon();

 private:
  bool Close(bool sync);
  bool WriteOut(const std::uint8_t* data, std::size_t size);
  class Writeback;
  void StopWriteback();
  std::string target_;
  std::string temp_path_;
  std::unique_ptr<UnnamedFile> file_;
  int fd_ = -1;  // file_'s descriptor while it is being written
  bool owned_ = true;  // the temporary is ours to remove
  bool failed_ = false;
  bool closed_ = false;  // written and closed; only the rename is left
  bool synced_ = false;            // on the disk: the sync before a replacement is done
  bool writeback_wanted_ = false;  // a replacement is meant: hand bytes to the disk early
  std::unique_ptr<std::uint8_t[]> buffer_;  // kBufferSize bytes once the first small piece comes
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;  // bytes written to the temporary
  std::uint64_t handed_ = 0;   // of them, handed to the disk ahead of the sync
  std::unique_ptr<Writeback> writeback_;
};

// Renames from to to unless to exists: renameat2 with RENAME_NOREPLACE, or where the file system
// lacks it a hard link and unlink, or at the last a check and a rename. kExists when to is taken.
CommitResult RenameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace mimkelv
