/*
 * Finds the Exif block in a JPEG's leading bytes and takes the orientation and the embedded
 * thumbnail from it. ReadExif loads the head of the file, ParseExif steps over the segments to the
 * Exif one, and ParseTiff walks the first directory for the orientation and the second for the
 * thumbnail's place. Tiff reads numbers in the block's own byte order, which Init must have
 * settled first. A failed check ends the search but keeps what was already found, so a bad
 * thumbnail does not cost the orientation.
 */
#include "pictures/exif_thumbnail.h"

#include <cstdint>
#include <optional>

#include "base/byte_source.h"

namespace mimkelv {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kCompressionTag = 0x0103;
constexpr std::uint16_t kThumbnailOffsetTag = 0x0201;
constexpr std::uint16_t kThumbnailLengthTag = 0x0202;
constexpr std::uint16_t kJpegCompression = 6;

// The TIFF structure inside the Exif block, in its own byte order.
class Tiff {
 public:
  explicit Tiff(std::string_view bytes) : b_(bytes) {}
  bool Init() {
    if (b_.size() < 8) return false;
    if (b_.substr(0, 4) == std::string_view("II*\0", 4)) {
      little_ = true;
    } else if (b_.substr(0, 4) == std::string_view("MM\0*", 4)) {
      little_ = false;
    } else {
      return false;
    }
    return true;
  }
  std::optional<std::uint32_t> U16(std::size_t at) const {
    // Testing at against the size first keeps the unsigned subtraction from wrapping.
    if (at > b_.size() || b_.size() - at < 2) return std::nullopt;
    const auto x = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b_[at + i])); };
    return little_ ? x(0) | x(1) << 8 : x(0) << 8 | x(1);
  }
  std::optional<std::uint32_t> U32(std::size_t at) const {
    if (at > b_.size() || b_.size() - at < 4) return std::nullopt;
    const auto x = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b_[at + i])); };
    return little_ ? x(0) | x(1) << 8 | x(2) << 16 | x(3) << 24
                   : x(0) << 24 | x(1) << 16 | x(2) << 8 | x(3);
  }
  // A SHORT or LONG entry's single value.
  std::optional<std::uint32_t> Value(std::size_t entry) const {
    const auto type = U16(entry + 2);
    const auto count = U32(entry + 4);
    if (!type || !count || *count != 1) return std::nullopt;
    // A SHORT fills the first two bytes of the four-byte value field in either byte order.
    // Big-endian 00 06 00 00 is 6, where U32 would give 0x60000.
    if (*type == 3) return U16(entry + 8);
    if (*type == 4) return U32(entry + 8);
    return std::nullopt;
  }
  // Calls f(tag, entry offset) for every entry of the directory at ifd; the next one's offset.
  template <typename F>
  std::optional<std::uint32_t> Walk(std::uint32_t ifd, F f) const {
    const auto count = U16(ifd);
    if (!count) return std::nullopt;
    const std::size_t first = static_cast<std::size_t>(ifd) + 2;
    // Dividing the room left avoids trusting the count: in 100 bytes with ifd 8, first is 10 and
    // 90 / 12 leaves room for 7 entries, so a count of 8 is refused. After this, U16(*entry) below
    // cannot come back empty.
    if (b_.size() < first || (b_.size() - first) / 12 < *count) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
      const std::size_t entry = first + 12 * static_cast<std::size_t>(i);
      f(*U16(entry), entry);
    }
    return U32(first + 12 * static_cast<std::size_t>(*count));
  }
  std::string_view bytes() const { return b_; }

 private:
  std::string_view b_;
  bool little_ = true;
};

void ParseTiff(std::string_view bytes, ExifData* out) {
  Tiff tiff(bytes);
  if (!tiff.Init()) return;
  const auto ifd0 = tiff.U32(4);
  if (!ifd0) return;
  const auto ifd1 = tiff.Walk(*ifd0, [&](std::uint32_t tag, std::size_t entry) {
    if (tag != kOrientationTag) return;
    const auto v = tiff.Value(entry);
    if (v && *v >= 1 && *v <= 8) out->orientation = static_cast<int>(*v);
  });
  // Zero means no further directory, and a link back to the first one would only repeat it. No
  // link beyond the second directory is followed, so a cycle cannot loop.
  if (!ifd1 || *ifd1 == 0 || *ifd1 == *ifd0) return;
  std::optional<std::uint32_t> offset, length, compression;
  tiff.Walk(*ifd1, [&](std::uint32_t tag, std::size_t entry) {
    if (tag == kThumbnailOffsetTag) offset = tiff.Value(entry);
    if (tag == kThumbnailLengthTag) length = tiff.Value(entry);
    if (tag == kCompressionTag) compression = tiff.Value(entry);
  });
  if (!offset || !length || *length < 4) return;
  if (compression && *compression != kJpegCompression) return;
  // Offsets count from the start of the TIFF header. The sum of the two 32-bit values could wrap
  // (0xFFFFFFFF + 4 is 3), hence the subtraction.
  if (*offset > bytes.size() || bytes.size() - *offset < *length) return;
  const std::string_view jpeg = bytes.substr(*offset, *length);
  if (static_cast<unsigned char>(jpeg[0]) != 0xFF || static_cast<unsigned char>(jpeg[1]) != 0xD8)
    return;
  out->thumbnail.assign(jpeg);
}

}  // namespace

ExifData ParseExif(std::string_view head) {
  ExifData out;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(head[i]); };
  if (head.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return out;
  std::size_t i = 2;
  while (i + 4 <= head.size()) {
    if (at(i) != 0xFF) return out;
    const unsigned char marker = at(i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    // The picture's data begins: no Exif block comes after it.
    if (marker == 0xDA || marker == 0xD9) return out;
    // The length counts its own two bytes but not the marker. With i = 2 and length 16, the
    // segment is the 14 bytes from 6 and the next marker stands at 20.
    const std::size_t length = static_cast<std::size_t>(at(i + 2)) << 8 | at(i + 3);
    if (length < 2 || head.size() - i - 2 < length) return out;
    const std::string_view segment = head.substr(i + 4, length - 2);
    if (marker == 0xE1 && segment.size() >= 6 && segment.substr(0, 6) == std::string_view("Exif\0\0", 6)) {
      ParseTiff(segment.substr(6), &out);
      return out;
    }
    i += 2 + length;
  }
  return out;
}

ExifData ReadExif(const std::string& path) {
  FileSource source(path);
  if (!source.ok()) return {};
  std::string head(kExifHeadBytes, '\0');
  const long long n = source.ReadAt(0, head.data(), head.size());
  if (n <= 0) return {};
  // Cut to what was read, so that the zero filling of a short file is not parsed as data.
  head.resize(static_cast<std::size_t>(n));
  return ParseExif(head);
}

}  // namespace mimkelv
