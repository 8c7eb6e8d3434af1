// The central directory of a ZIP archive read one record after another, so that an archive of any
// number of items is listed in constant memory. Names, sizes and methods come out as the ZIP
// library reports them (CP437 names converted, Zip64 and AES fields applied).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mimkelv {

struct ZipDirectoryEntry {
  std::string name;  // UTF-8
  std::string raw_name;
  std::uint16_t made_by = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;  // the data's own method for AES items
  std::uint16_t dos_time = 0, dos_date = 0;
  std::uint32_t crc = 0;
  std::uint16_t version_needed = 0;
  std::uint32_t external = 0;
  std::uint64_t compressed_size = 0, uncompressed_size = 0;
  std::uint64_t local_offset = 0;  // where the local header lies in the file (the prefix counted)
  bool Encrypted() const { return flags & 1; }
};

class ZipDirectory {
 public:
  enum class Status { kOk, kEnd, kNoFile, kNotAnArchive, kDamaged };

  ~ZipDirectory();
  ZipDirectory(const ZipDirectory&) = delete;
  ZipDirectory& operator=(const ZipDirectory&) = delete;

  // nullptr with *status set when the file is missing or holds no central directory.
  static std::unique_ptr<ZipDirectory> Open(const std::string& path, Status* status);

  // The item count the archive declares.
  std::uint64_t DeclaredCount() const { return declared_count_; }
  // Where the central directory starts in the file: item data ends before it.
  std::uint64_t DirectoryOffset() const { return cd_offset_ + prefix_; }
  // Bytes in front of the archive that its offsets leave out (a stub put in front of an archive
  // without correcting them); 0 when the offsets count from the start of the file.
  std::uint64_t Prefix() const { return prefix_; }
  // The zip64 end record does not fit where it lies (its size reaches past its locator, or it
  // disagrees with the end record): the items are read, but the archive is damaged.
  bool EndRecordInconsistent() const { return end_inconsistent_; }
  // The next record: kOk, kEnd after the last one, kDamaged for a broken record (and after it).
  Status Next(ZipDirectoryEntry* entry);

 private:
  ZipDirectory() = default;
  bool Fill(std::size_t need);
  // Whether a central-directory record starts at offset.
  bool DirectoryStartsAt(std::uint64_t offset) const;

  int fd_ = -1;
  std::uint64_t declared_count_ = 0;
  std::uint64_t cd_offset_ = 0, cd_size_ = 0;
  bool zip64_ = false;
  std::uint64_t prefix_ = 0;
  bool end_inconsistent_ = false;
  std::uint64_t read_pos_ = 0;  // file offset of the next byte to read into the buffer
  std::uint64_t left_ = 0;      // central-directory bytes not yet consumed
  std::uint64_t index_ = 0;
  bool broken_ = false;
  std::vector<unsigned char> buf_;
  std::size_t buf_start_ = 0, buf_end_ = 0;
};

// A CP437 name as UTF-8.
std::string Cp437ToUtf8(const std::string& raw);

// The local time of a DOS date and time as the C library normalises it (-1 when it cannot).
std::int64_t DosToUnixTime(std::uint16_t dos_time, std::uint16_t dos_date);

}  // namespace mimkelv
