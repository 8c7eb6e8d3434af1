/*
 * Serves reads at arbitrary offsets from a regular file, from a range of another source or from
 * memory. A slice forwards to the source it refers to, so slices can be nested, and that source
 * must outlive them.
 */
#include "base/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mimkelv {

FileSource::FileSource(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0) {
    struct stat st;
    // Only regular files: a directory or a pipe given as the encoded file is refused.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
    } else {
      ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
  }
}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t FileSource::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

// pread takes its own offset, so reads share no file position. The count may be less than size
// before the end, and callers must allow for that.
long long FileSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

long long SliceSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  // Tested first, since the subtraction below would wrap. In a slice [100, 150), 20 bytes at
  // offset 40 become 10 bytes at 140.
  if (offset >= end_ - begin_) return 0;
  const std::uint64_t room = end_ - begin_ - offset;
  return whole_.ReadAt(begin_ + offset, buffer,
                       static_cast<std::size_t>(std::min<std::uint64_t>(size, room)));
}

long long MemorySource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (offset >= bytes_.size()) return 0;
  const std::size_t n =
      std::min<std::size_t>(size, bytes_.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes_.data() + offset, n);
  return static_cast<long long>(n);
}

}  // namespace mimkelv
