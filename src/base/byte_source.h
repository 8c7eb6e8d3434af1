// Random-access input for the scanner and the decoders: a file, or bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mimkelv {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes at offset; 0 at the end, -1 on a read error.
  virtual long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  // The size when known, so that small inputs get small buffers.
  virtual std::uint64_t SizeHint() const { return UINT64_MAX; }
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  bool ok() const { return fd_ >= 0; }
  std::int64_t size() const;
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t SizeHint() const override {
    if (!ok()) return 0;
    const std::int64_t n = size();
    return n < 0 ? UINT64_MAX : static_cast<std::uint64_t>(n);
  }

 private:
  int fd_ = -1;
};

// Bytes [begin, end) of another source, seen from offset 0: one message of a mailbox, say.
class SliceSource : public ByteSource {
 public:
  SliceSource(ByteSource& whole, std::uint64_t begin, std::uint64_t end)
      : whole_(whole), begin_(begin), end_(end < begin ? begin : end) {}
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t SizeHint() const override { return end_ - begin_; }

 private:
  ByteSource& whole_;
  std::uint64_t begin_;
  std::uint64_t end_;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t SizeHint() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

}  // namespace mimkelv
