// Stored and deflated items without encryption read straight from the archive file, without the
// ZIP library's state, so that several threads may extract at once.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "archive/zip/zip_errors.h"

namespace mimkelv {

// The block size of extraction's reads and writes.
inline constexpr std::size_t kExtractBufferSize = 256 * 1024;

// What a plain item's data needs: a stored or deflated item without encryption.
struct PlainItem {
  std::uint64_t local_offset = 0, compressed_size = 0, size = 0;
  std::uint32_t crc = 0;
  bool deflated = false;
};

// Reads plain items straight from the archive: one read of the local header and data, one
// inflate state for all items. One per thread.
class PlainReader {
 public:
  PlainReader() = default;
  ~PlainReader();
  PlainReader(const PlainReader&) = delete;
  PlainReader& operator=(const PlainReader&) = delete;

  // Writes the item's data from the archive fd (whose item data ends at data_end) to out_fd;
  // *total counts the bytes written, progress is told after each block.
  ZipCode Read(int fd, std::uint64_t data_end, const PlainItem& item, int out_fd,
               const std::function<void(std::uint64_t)>& progress, std::uint64_t* total);

 private:
  // The local record and the item's data into in_; *header gets the local record's length.
  ZipCode Load(int fd, std::uint64_t data_end, const PlainItem& item, std::size_t* header);
  // Inflates n bytes of data, handing each block to emit(block, length), which returns a code.
  template <typename Emit>
  ZipCode Inflate(const unsigned char* data, std::size_t n, Emit& emit);

  z_stream z_{};
  bool ready_ = false;
  std::vector<unsigned char> in_, out_;
};

}  // namespace mimkelv
