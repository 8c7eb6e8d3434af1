// Builds the Exif block a camera writes: IFD0 with the orientation, IFD1 with the embedded JPEG.
#pragma once

#include <cstdint>
#include <string>

namespace mimkelv::testing {

struct ExifBlock {
  bool big_endian = false;
  int orientation = 1;   // 0: no orientation entry
  std::string embedded;  // the thumbnail's bytes; empty: no IFD1
  int compression = 6;   // 0: no compression entry
  long offset_shift = 0;  // added to the thumbnail's offset (to point it astray)
  long length_shift = 0;  // added to its length
};

inline std::string ExifTiff(const ExifBlock& s) {
  std::string t;
  const auto u16 = [&](std::uint32_t v) {
    if (s.big_endian) {
      t += static_cast<char>(v >> 8), t += static_cast<char>(v);
    } else {
      t += static_cast<char>(v), t += static_cast<char>(v >> 8);
    }
  };
  const auto u32 = [&](std::uint32_t v) {
    if (s.big_endian) {
      u16(v >> 16), u16(v & 0xFFFF);
    } else {
      u16(v & 0xFFFF), u16(v >> 16);
    }
  };
  const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    u16(tag), u16(type), u32(1);
    if (type == 3) {
      u16(value), u16(0);
    } else {
      u32(value);
    }
  };
  t += s.big_endian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
  u32(8);
  const int n0 = s.orientation ? 1 : 0;
  u16(n0);
  if (n0) entry(0x0112, 3, static_cast<std::uint32_t>(s.orientation));
  const std::uint32_t ifd1 = 8 + 2 + 12 * n0 + 4;
  u32(s.embedded.empty() ? 0 : ifd1);
  if (!s.embedded.empty()) {
    const int n1 = s.compression ? 3 : 2;
    const std::uint32_t data = ifd1 + 2 + 12 * n1 + 4;
    u16(n1);
    if (s.compression) entry(0x0103, 3, static_cast<std::uint32_t>(s.compression));
    entry(0x0201, 4, static_cast<std::uint32_t>(data + s.offset_shift));
    entry(0x0202, 4, static_cast<std::uint32_t>(s.embedded.size() + s.length_shift));
    u32(0);
    t += s.embedded;
  }
  return t;
}

// An APP1 segment with the block, to put after a JPEG's first two bytes.
inline std::string ExifSegment(const ExifBlock& s) {
  const std::string body = std::string("Exif\0\0", 6) + ExifTiff(s);
  const std::size_t length = body.size() + 2;
  return std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
         static_cast<char>(length & 0xFF) + body;
}

// jpeg with the block put in after its start marker (and any APP0 segment).
inline std::string WithExif(const std::string& jpeg, const ExifBlock& s) {
  std::size_t at = 2;
  if (jpeg.size() > 6 && static_cast<unsigned char>(jpeg[2]) == 0xFF &&
      static_cast<unsigned char>(jpeg[3]) == 0xE0)
    at = 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
  return jpeg.substr(0, at) + ExifSegment(s) + jpeg.substr(at);
}

}  // namespace mimkelv::testing
