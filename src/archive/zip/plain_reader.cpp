/*
 * Unpacks one item: Load brings its local header and stored bytes into in_, then Read hands the
 * data, by way of Inflate when it is deflated, to one emit function that checks the size, updates
 * the CRC, writes and reports progress. The final size and CRC are compared after the last block,
 * so out_fd may already hold data when an error comes back. Buffers and inflate state are reused
 * from item to item.
 */
#include "archive/zip/plain_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/unique_fd.h"

namespace mimkelv {

PlainReader::~PlainReader() {
  if (ready_) inflateEnd(&z_);
}

ZipCode PlainReader::Load(int fd, std::uint64_t data_end, const PlainItem& item,
                          std::size_t* header) {
  // The header, name and extra field of the local record, and the data, in one read.
  const std::uint64_t at = item.local_offset;
  // 30 bytes of fixed header, 512 for the name and extra field, then the data: an item of 1000
  // bytes asks for 1542. Longer names merely cost the second read below.
  const std::size_t guess = 30 + 512 + static_cast<std::size_t>(item.compressed_size);
  if (in_.size() < guess) in_.resize(guess);
  ssize_t got;
  while ((got = ::pread(fd, in_.data(), guess, static_cast<off_t>(at))) < 0 && errno == EINTR) {
  }
  // A short read will do here as long as the fixed part came, since the lengths at bytes 26 and 28
  // tell how much is still needed.
  if (got < 30 || std::memcmp(in_.data(), "PK\3\4", 4) != 0) return ZipCode::kDamaged;
  *header = 30 + (in_[26] | (in_[27] << 8)) + (in_[28] | (in_[29] << 8));
  const std::uint64_t need = *header + item.compressed_size;
  if (at + need > data_end) return ZipCode::kDamaged;
  if (static_cast<std::uint64_t>(got) < need) {
    if (in_.size() < need) in_.resize(need);
    std::size_t have = static_cast<std::size_t>(got);
    while (have < need) {
      const ssize_t r = ::pread(fd, in_.data() + have, need - have, static_cast<off_t>(at + have));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return ZipCode::kDamaged;
      have += static_cast<std::size_t>(r);
    }
  }
  return ZipCode::kOk;
}

template <typename Emit>
ZipCode PlainReader::Inflate(const unsigned char* data, std::size_t n, Emit& emit) {
  if (!ready_) {
    // Negative window bits select raw deflate data, as ZIP stores it, without a zlib header or
    // checksum.
    if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) return ZipCode::kDamaged;
    ready_ = true;
  } else {
    // Clears what the previous item left, even one that broke off midway.
    inflateReset(&z_);
  }
  if (out_.size() < kExtractBufferSize) out_.resize(kExtractBufferSize);
  z_.next_in = const_cast<unsigned char*>(data);
  z_.avail_in = static_cast<uInt>(n);
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z_.next_out = out_.data();
    z_.avail_out = static_cast<uInt>(out_.size());
    rc = inflate(&z_, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) return ZipCode::kDamaged;
    const std::size_t produced = out_.size() - z_.avail_out;
    if (rc == Z_OK && produced == 0) return ZipCode::kDamaged;  // the data ended early
    if (const ZipCode c = emit(out_.data(), produced); c != ZipCode::kOk) return c;
  }
  return ZipCode::kOk;
}

ZipCode PlainReader::Read(int fd, std::uint64_t data_end, const PlainItem& item, int out_fd,
                          const std::function<void(std::uint64_t)>& progress,
                          std::uint64_t* total) {
  std::size_t header = 0;
  if (const ZipCode c = Load(fd, data_end, item, &header); c != ZipCode::kOk) return c;
  const unsigned char* data = in_.data() + header;
  const std::size_t n = static_cast<std::size_t>(item.compressed_size);
  uLong crc = crc32(0L, Z_NULL, 0);
  // The caller has to start *total at 0. Each block is checked before it is added, so *total stays
  // within item.size and the subtraction cannot wrap.
  auto emit = [&](const unsigned char* p, std::size_t len) -> ZipCode {
    // Never more than the item declares, whatever its data inflates to.
    if (len > item.size - *total) return ZipCode::kTooLarge;
    crc = crc32_z(crc, p, len);
    if (!WriteAll(out_fd, p, len))
      return errno == ENOSPC ? ZipCode::kNoSpace : ZipCode::kWriteFailed;
    *total += len;
    if (progress) progress(*total);
    return ZipCode::kOk;
  };
  const ZipCode c = item.deflated ? Inflate(data, n, emit) : emit(data, n);
  if (c != ZipCode::kOk) return c;
  if (*total != item.size || static_cast<std::uint32_t>(crc) != item.crc) return ZipCode::kDamaged;
  return ZipCode::kOk;
}

}  // namespace mimkelv
