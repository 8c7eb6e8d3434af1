// The archive as the ZIP library's source for an update: it reads the existing file and writes
// the new one to a hidden file that replaces the archive only when the library commits it.
// Writes are gathered in a buffer so that the library's small writes and header rewrites cost
// no system calls.
#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/zip/archive_files.h"

namespace mimkelv {

class ArchiveFile {
 public:
  ArchiveFile(std::string path, std::function<void(std::uint64_t)> progress);
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Opens the archive for reading when it exists; false when it exists but cannot be read.
  bool OpenExisting();
  bool exists() const { return rfd_ >= 0; }
  bool Is(const struct stat& other) const {
    return exists() && other.st_dev == st_.st_dev && other.st_ino == st_.st_ino;
  }
  zip_source_t* NewSource(zip_error_t* error);

 private:
  static constexpr std::size_t kWriteBuffer = 1 << 20;

  static zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
  zip_int64_t Fail(int zip_error);
  zip_int64_t Handle(void* data, zip_uint64_t len, zip_source_cmd_t cmd);
  // The commands that read the existing archive.
  zip_int64_t Stat(void* data, zip_uint64_t len);
  zip_int64_t Read(void* data, zip_uint64_t len);
  zip_int64_t Seek(void* data, zip_uint64_t len);
  // An update that leaves no item: the archive stays, as an archive without items.
  zip_int64_t WriteEmpty();

  bool BeginWrite();
  bool Flush();
  bool Write(const void* data, std::size_t n);
  bool Commit();

  std::string path_;
  std::function<void(std::uint64_t)> progress_;
  zip_error_t error_;
  int rfd_ = -1;
  struct stat st_ {};
  std::uint64_t rpos_ = 0;
  HiddenOutput out_;
  std::vector<char> buffer_;
  std::uint64_t buffer_at_ = 0, wpos_ = 0, wend_ = 0, written_ = 0;
};

}  // namespace mimkelv
