#include "base/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/unnamed_file.h"
#include "base/unique_fd.h"

namespace mimkelv {
namespace {

constexpr std::size_t kBufferSize = 256 << 10;
constexpr std::size_t kWriteThrough = 32 << 10;  // larger pieces skip the buffer
// Written bytes of a replacement are handed to the disk in steps of this size while the writing
// goes on, so that the sync before the rename finds little left to wait for.
constexpr std::uint64_t kWritebackStep = 8 << 20;

}  // namespace

// Hands written bytes to the disk from a thread of its own, so that the work of starting the
// writes (block allocation, queueing) runs beside the writer instead of in the sync at the end.
class AtomicFileWriter::Writeback {
 public:
  explicit Writeback(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  ~Writeback() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Writeback(const Writeback&) = delete;
  Writeback& operator=(const Writeback&) = delete;

  void HandUpTo(std::uint64_t end) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      upto_ = end;
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    std::uint64_t handed = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return done_ || upto_ > handed; });
      const std::uint64_t upto = upto_;
      const bool done = done_;
      lock.unlock();
#if defined(SYNC_FILE_RANGE_WRITE)
      // Only a head start: a failure shows in the sync that follows.
      if (upto > handed) {
        ::sync_file_range(fd_, static_cast<off_t>(handed), static_cast<off_t>(upto - handed),
                          SYNC_FILE_RANGE_WRITE);
      }
#endif
      handed = upto;
      if (done) return;
      lock.lock();
    }
  }

  const int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t upto_ = 0;
  bool done_ = false;
  std::thread thread_;
};

AtomicFileWriter::AtomicFileWriter(std::string target, mode_t mode, Overwrite intent)
    : target_(std::move(target)),
      file_(std::make_unique<UnnamedFile>()),
      writeback_wanted_(intent == Overwrite::kReplace && FileExists(target_)) {
  const std::string dir = SplitPath(target_).dir;
  if (file_->Create(dir.empty() ? std::string(".") : dir, mode)) {
    fd_ = file_->fd();
    temp_path_ = file_->path();
  }
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::StopWriteback() { writeback_.reset(); }

bool AtomicFileWriter::WriteOut(const std::uint8_t* data, std::size_t size) {
  failed_ = !WriteAll(fd_, data, size);
  written_ += size;
  if (!failed_ && writeback_wanted_ && written_ - handed_ >= kWritebackStep) {
    // Large replacements only: a small one is synced in one go at the end.
    if (!writeback_) writeback_ = std::make_unique<Writeback>(fd_);
    writeback_->HandUpTo(written_);
    handed_ = written_;
  }
  return !failed_;
}

bool AtomicFileWriter::Flush() {
  if (!ok()) return false;
  if (used_ > 0) WriteOut(buffer_.get(), used_);
  used_ = 0;
  return !failed_;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (!ok()) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (size >= kWriteThrough) {
    if (!Flush()) return false;
    return WriteOut(bytes, size);
  }
  // Not cleared: only what was copied in is written out.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
  if (used_ + size > kBufferSize && !Flush()) return false;
  if (size > 0) std::memcpy(buffer_.get() + used_, bytes, size);
  used_ += size;
  return true;
}

namespace {

// A file system that cannot sync (EINVAL) has nothing to wait for.
bool Sync(int fd) { return ::fsync(fd) == 0 || errno == EINVAL; }

}  // namespace

bool AtomicFileWriter::Close(bool sync) {
  if (closed_) {
    if (failed_) return false;
    if (sync && !synced_) {
      // Closed unsynced by a commit that found its name taken; now it is to replace a file.
      if (fd_ >= 0) {
        if (!Sync(fd_)) failed_ = true;
      } else {
        UniqueFd again(::open(temp_path_.c_str(), O_RDONLY | O_CLOEXEC));
        if (again.get() < 0 || !Sync(again.get())) failed_ = true;
      }
      synced_ = !failed_;
    }
    return !failed_;
  }
  if (!Flush()) return false;
  StopWriteback();
  if (sync && !Sync(fd_)) failed_ = true;
  synced_ = sync && !failed_;
  closed_ = true;
  // An unnamed file lives only as long as its descriptor: that stays open until it has a name.
  if (!file_->unnamed()) {
    if (!file_->Close()) failed_ = true;
    fd_ = -1;
  }
  return !failed_;
}

CommitResult AtomicFileWriter::Commit(Overwrite overwrite) { return CommitAs(target_, overwrite); }

CommitResult AtomicFileWriter::CommitAs(const std::string& target, Overwrite overwrite) {
  // Only a replacement puts old content at stake. A new name loses at most the new file in a
  // crash, and its input still exists, so it is not worth the wait for the disk.
  const bool replacing = overwrite == Overwrite::kReplace && FileExists(target);
  if (temp_path_.empty() || !owned_ || !Close(replacing)) {
    Abandon();
    return CommitResult::kFailed;
  }
  CommitResult result = file_->Name(target, overwrite);
  if (result == CommitResult::kDone && fd_ >= 0) {
    // The unnamed file's descriptor, kept open for the link; a new file that fails to close is
    // not kept under its name.
    fd_ = -1;
    if (!file_->Close() && overwrite == Overwrite::kNever) {
      ::unlink(target.c_str());
      result = CommitResult::kFailed;
    }
  }
  if (result == CommitResult::kFailed) Abandon();
  if (result == CommitResult::kDone) {
    owned_ = false;
    target_ = target;
    temp_path_.clear();
  }
  return result;
}

bool AtomicFileWriter::KeepTemporary() {
  if (temp_path_.empty() || !owned_ || !Close(/*sync=*/false) || !file_->NameHidden()) {
    Abandon();
    return false;
  }
  temp_path_ = file_->hidden_path();
  fd_ = -1;
  file_->Close();
  file_->Release();
  owned_ = false;
  return true;
}

void AtomicFileWriter::Abandon() {
  StopWriteback();
  fd_ = -1;
  failed_ = true;
  if (owned_) {
    file_->Abandon();
    temp_path_.clear();
  }
  owned_ = false;
}

CommitResult RenameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return CommitResult::kDone;
  if (errno == EEXIST) return CommitResult::kExists;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return CommitResult::kFailed;
#endif
  // Without RENAME_NOREPLACE a hard link still fails when the name is taken.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return CommitResult::kDone;
  }
  if (errno == EEXIST) return CommitResult::kExists;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return CommitResult::kFailed;
  // A file system without hard links: check, then rename, is the best it allows.
  if (FileExists(to)) return CommitResult::kExists;
  return ::rename(from.c_str(), to.c_str()) == 0 ? CommitResult::kDone : CommitResult::kFailed;
}

}  // namespace mimkelv
