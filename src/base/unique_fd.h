// A file descriptor that closes itself, and whole reads and writes that survive interruptions.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace mimkelv {

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failure to close (a full disk, say) is seen.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Writes all n bytes; false on an error.
inline bool WriteAll(int fd, const std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Writes all n bytes at offset (the file's own position is left alone); false on an error.
inline bool WriteAllAt(int fd, const void* data, std::size_t n, std::uint64_t offset) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(offset));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
    offset += static_cast<std::uint64_t>(w);
  }
  return true;
}

// Reads until n bytes or the end; the count read, or -1 on an error.
inline ssize_t ReadFull(int fd, std::uint8_t* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, buf + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// Copies up to n bytes from in (from its own position on) to out at out_offset: inside the kernel
// where the file systems allow it, else through buf. The count copied, less than n only at in's
// end; -1 on an error.
inline ssize_t CopyRangeAt(int in, int out, std::uint64_t out_offset, std::size_t n,
                           std::uint8_t* buf, std::size_t buf_size) {
  std::size_t done = 0;
#ifdef __linux__
  while (done < n) {
    auto at = static_cast<loff_t>(out_offset + done);
    const ssize_t c = ::copy_file_range(in, nullptr, out, &at, n - done, 0);
    if (c < 0 && errno == EINTR) continue;
    if (c < 0) {
      // Not between these files: the plain way from here on.
      if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
      return -1;
    }
    if (c == 0) return static_cast<ssize_t>(done);
    done += static_cast<std::size_t>(c);
  }
#endif
  while (done < n) {
    const ssize_t r = ::read(in, buf, std::min(buf_size, n - done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    for (std::size_t w = 0; w < static_cast<std::size_t>(r);) {
      const ssize_t k = ::pwrite(out, buf + w, static_cast<std::size_t>(r) - w,
                                 static_cast<off_t>(out_offset + done + w));
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) return -1;
      w += static_cast<std::size_t>(k);
    }
    done += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace mimkelv
