#include "base/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_ops.h"
#include "base/unique_fd.h"

namespace mimkelv {
namespace {

constexpr int kNameAttempts = 16;
constexpr std::size_t kBufferSize = 256 << 10;
constexpr std::size_t kWriteThrough = 32 << 10;  // larger pieces skip the buffer

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string target, mode_t mode) : target_(std::move(target)) {
  for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
    temp_path_ = TempSiblingPath(target_);
    fd_ = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) temp_path_.clear();
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Flush() {
  if (!ok()) return false;
  if (used_ > 0) failed_ = !WriteAll(fd_, buffer_.data(), used_);
  used_ = 0;
  return !failed_;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (!ok()) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (size >= kWriteThrough) {
    if (!Flush()) return false;
    failed_ = !WriteAll(fd_, bytes, size);
    return !failed_;
  }
  if (buffer_.empty()) buffer_.resize(kBufferSize);
  if (used_ + size > buffer_.size() && !Flush()) return false;
  if (size > 0) std::memcpy(buffer_.data() + used_, bytes, size);
  used_ += size;
  return true;
}

bool AtomicFileWriter::Close(bool sync) {
  if (closed_) return !failed_;
  if (!Flush()) return false;
  // A file system that cannot sync (EINVAL) has nothing to wait for.
  if (sync && ::fsync(fd_) != 0 && errno != EINVAL) failed_ = true;
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  closed_ = true;
  return !failed_;
}

CommitResult AtomicFileWriter::Commit(Overwrite overwrite) { return CommitAs(target_, overwrite); }

CommitResult AtomicFileWriter::CommitAs(const std::string& target, Overwrite overwrite) {
  if (temp_path_.empty() || !owned_ || !Close(/*sync=*/true)) {
    Abandon();
    return CommitResult::kFailed;
  }
  CommitResult result = CommitResult::kDone;
  if (overwrite == Overwrite::kReplace) {
    if (::rename(temp_path_.c_str(), target.c_str()) != 0) result = CommitResult::kFailed;
  } else {
    result = RenameWithoutReplacing(temp_path_, target);
  }
  if (result == CommitResult::kFailed) Abandon();
  if (result == CommitResult::kDone) {
    owned_ = false;
    target_ = target;
  }
  return result;
}

bool AtomicFileWriter::KeepTemporary() {
  if (temp_path_.empty() || !owned_ || !Close(/*sync=*/false)) {
    Abandon();
    return false;
  }
  owned_ = false;
  return true;
}

void AtomicFileWriter::Abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  failed_ = true;
  if (owned_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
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
