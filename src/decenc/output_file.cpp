#include "decenc/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_ops.h"
#include "base/path_rules.h"

namespace mimkelv::decenc {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::size_t kWriteThrough = 32 << 10;
constexpr int kNameAttempts = 1000;

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

OutputFile::~OutputFile() { Abort(); }

bool OutputFile::Open(const std::string& dir, const std::string& name) {
  Abort();
  dir_ = dir.empty() ? "." : dir;
  name_ = name;
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    temp_path_ = TempSiblingPath(DirPrefix(dir_) + name_);
    fd_ = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_path_.clear();
    return false;
  }
  buffer_.resize(kBufferSize);
  used_ = 0;
  failed_ = false;
  return true;
}

bool OutputFile::FlushBuffer() {
  if (used_ > 0 && !failed_) failed_ = !WriteAll(fd_, buffer_.data(), used_);
  used_ = 0;
  return !failed_;
}

bool OutputFile::Write(const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  if (used_ == 0 && size >= kWriteThrough) {
    // Large pieces go straight to the file: one copy less.
    failed_ = !WriteAll(fd_, data, size);
    return !failed_;
  }
  if (used_ + size > buffer_.size()) {
    if (!FlushBuffer()) return false;
    if (size >= buffer_.size()) {
      failed_ = !WriteAll(fd_, data, size);
      return !failed_;
    }
  }
  std::memcpy(buffer_.data() + used_, data, size);
  used_ += size;
  return true;
}

std::string OutputFile::Commit(Place place) {
  if (fd_ < 0) return {};
  const bool flushed = FlushBuffer();
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!flushed || !closed) {
    Abort();
    return {};
  }
  const std::string prefix = DirPrefix(dir_);
  std::string final_path;
  if (place == Place::kReplace) {
    final_path = prefix + name_;
    if (!ReplaceFile(temp_path_, final_path)) final_path.clear();
  } else if (place == Place::kExact) {
    final_path = prefix + name_;
    if (!RenameNoReplace(temp_path_, final_path)) final_path.clear();
  } else {
    // Another writer may take a name between the check and the rename; try the next one.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      const std::string candidate = prefix + FreeFileName(dir_, name_);
      if (RenameNoReplace(temp_path_, candidate)) {
        final_path = candidate;
        break;
      }
      if (!FileExists(candidate)) break;
    }
  }
  if (final_path.empty()) {
    Abort();
    return {};
  }
  temp_path_.clear();
  return final_path;
}

void OutputFile::Abort() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) {
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }
}

}  // namespace mimkelv::decenc
