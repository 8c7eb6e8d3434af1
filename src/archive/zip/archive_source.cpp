/*
 * Serves an archive file to libzip as a custom source. libzip sends its commands to Callback,
 * which passes them to Handle. Reads come from the descriptor that OpenExisting opened, while
 * writes gather in a buffer and go to a hidden file in the same folder, so the old archive stays
 * readable during the update. Commit flushes the buffer and gives the new file the archive's name;
 * a rollback drops it. OpenExisting has to run before the source is used.
 */
#include "archive/zip/archive_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/zip/zip_paths.h"

namespace mimkelv {
namespace {

// The 22 bytes of an archive without items.
constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};

}  // namespace

ArchiveFile::ArchiveFile(std::string path, std::function<void(std::uint64_t)> progress)
    : path_(std::move(path)), progress_(std::move(progress)) {
  zip_error_init(&error_);
}

ArchiveFile::~ArchiveFile() {
  if (rfd_ >= 0) ::close(rfd_);
  zip_error_fini(&error_);
}

// A missing file is a success too, since the archive may be about to be created. The size, time
// and mode kept in st_ are those of this moment and serve the later calls.
bool ArchiveFile::OpenExisting() {
  rfd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (rfd_ >= 0) return ::fstat(rfd_, &st_) == 0;
  return errno == ENOENT;
}

// libzip keeps a bare pointer to this object, and ZIP_SOURCE_FREE does not delete it, so the
// object must outlive the source.
zip_source_t* ArchiveFile::NewSource(zip_error_t* error) {
  return zip_source_function_create(&ArchiveFile::Callback, this, error);
}

zip_int64_t ArchiveFile::Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  return static_cast<ArchiveFile*>(self)->Handle(data, len, cmd);
}

// Reads errno as it stands, so call it directly after the step that failed.
zip_int64_t ArchiveFile::Fail(int zip_error) {
  zip_error_set(&error_, zip_error, errno);
  return -1;
}

zip_int64_t ArchiveFile::Handle(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
      // The list of commands is variadic and ends at -1.
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
          ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
          ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
          ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS, -1);
    case ZIP_SOURCE_STAT:
      return Stat(data, len);
    // Opening just rewinds. The descriptor stays open until the destructor, so libzip can close
    // and reopen the source.
    case ZIP_SOURCE_OPEN:
      rpos_ = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return Read(data, len);
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_SEEK:
      return Seek(data, len);
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(rpos_);
    case ZIP_SOURCE_BEGIN_WRITE:
      return BeginWrite() ? 0 : Fail(ZIP_ER_TMPOPEN);
    case ZIP_SOURCE_WRITE:
      return Write(data, len) ? static_cast<zip_int64_t>(len) : Fail(ZIP_ER_WRITE);
    case ZIP_SOURCE_SEEK_WRITE: {
      // The helper rejects a position outside 0 to wend_ and fills error_ itself, which is why -1
      // is returned without Fail.
      const zip_int64_t at = zip_source_seek_compute_offset(wpos_, wend_, data, len, &error_);
      if (at < 0) return -1;
      wpos_ = static_cast<std::uint64_t>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
      return static_cast<zip_int64_t>(wpos_);
    case ZIP_SOURCE_COMMIT_WRITE:
      return Commit() ? 0 : Fail(ZIP_ER_WRITE);
    case ZIP_SOURCE_ROLLBACK_WRITE:
      out_.Abandon();
      buffer_.clear();
      return 0;
    // libzip sends this when the archive has no items left. The file is then replaced by an empty
    // archive instead of being deleted.
    case ZIP_SOURCE_REMOVE:
      return WriteEmpty();
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&error_, data, len);
    case ZIP_SOURCE_FREE:
      return 0;
    default:
      zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

zip_int64_t ArchiveFile::Stat(void* data, zip_uint64_t len) {
  // libzip takes ZIP_ER_READ with ENOENT to mean that there is no archive yet, which lets it
  // create one. Another code would make the opening fail.
  if (!exists()) {
    zip_error_set(&error_, ZIP_ER_READ, ENOENT);
    return -1;
  }
  auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error_);
  if (!st) return -1;
  zip_stat_init(st);
  st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
  st->size = static_cast<zip_uint64_t>(st_.st_size);
  st->mtime = st_.st_mtime;
  return sizeof(zip_stat_t);
}

zip_int64_t ArchiveFile::Read(void* data, zip_uint64_t len) {
  for (;;) {
    // pread leaves the descriptor's own offset alone, so rpos_ is the one read position. At the
    // end of the file it returns 0, which libzip takes as the end of the data.
    const ssize_t n = ::pread(rfd_, data, len, static_cast<off_t>(rpos_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(ZIP_ER_READ);
    rpos_ += static_cast<std::uint64_t>(n);
    return n;
  }
}

zip_int64_t ArchiveFile::Seek(void* data, zip_uint64_t len) {
  const zip_int64_t at = zip_source_seek_compute_offset(
      rpos_, static_cast<zip_uint64_t>(st_.st_size), data, len, &error_);
  if (at < 0) return -1;
  rpos_ = static_cast<std::uint64_t>(at);
  return 0;
}

zip_int64_t ArchiveFile::WriteEmpty() {
  if (!BeginWrite() || !Write(kEmptyArchive, sizeof kEmptyArchive) || !Commit())
    return Fail(ZIP_ER_REMOVE);
  return 0;
}

bool ArchiveFile::BeginWrite() {
  // The output is created in the archive's own folder, because a file can be linked or renamed
  // only within one file system. The umask trims 0666 for a new archive; an existing one passes on
  // its permission bits instead.
  if (!out_.Create(DirOf(path_), 0666)) return false;
  if (exists()) ::fchmod(out_.fd(), st_.st_mode & 0777);
  wpos_ = wend_ = buffer_at_ = written_ = 0;
  buffer_.clear();
  buffer_.reserve(kWriteBuffer);
  return true;
}

// Writes the buffer at buffer_at_, continuing after short writes. Progress reports bytes written
// in total, so a part that is written again counts twice and the figure can pass the file's size.
bool ArchiveFile::Flush() {
  if (buffer_.empty()) return true;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t w = ::pwrite(out_.fd(), buffer_.data() + done, buffer_.size() - done,
                               static_cast<off_t>(buffer_at_ + done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  written_ += buffer_.size();
  if (progress_) progress_(written_);
  buffer_.clear();
  return true;
}

bool ArchiveFile::Write(const void* data, std::size_t n) {
  const std::uint64_t buffered_end = buffer_at_ + buffer_.size();
  // The buffer holds one unbroken stretch from buffer_at_. A write that begins inside it or right
  // at its end, and fits, is merged. With 100 bytes buffered from 0, 4 bytes at 14 replace bytes
  // 14 to 17 and the size stays 100. Otherwise the buffer is flushed and starts again at wpos_.
  if (wpos_ < buffer_at_ || wpos_ > buffered_end || wpos_ - buffer_at_ + n > kWriteBuffer) {
    if (!Flush()) return false;
    buffer_at_ = wpos_;
  }
  const auto* p = static_cast<const char*>(data);
  // A block this large goes straight to the file without being copied, and buffering resumes
  // behind it.
  if (n >= kWriteBuffer) {
    std::size_t done = 0;
    while (done < n) {
      const ssize_t w = ::pwrite(out_.fd(), p + done, n - done, static_cast<off_t>(wpos_ + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<std::size_t>(w);
    }
    written_ += n;
    if (progress_) progress_(written_);
    buffer_at_ = wpos_ + n;
  } else {
    const std::size_t at = static_cast<std::size_t>(wpos_ - buffer_at_);
    if (buffer_.size() < at + n) buffer_.resize(at + n);
    std::memcpy(buffer_.data() + at, p, n);
  }
  wpos_ += n;
  // Going back to patch earlier bytes must not shorten the output, so the end only grows.
  wend_ = std::max(wend_, wpos_);
  return true;
}

// The flush comes first, so the archive's name is not given to a file that lacks its last bytes.
// If exists() is false, replacing is not allowed, and an archive that appeared in the meantime is
// kept while the commit fails.
bool ArchiveFile::Commit() { return Flush() && out_.Commit(path_, exists()); }

}  // namespace mimkelv
