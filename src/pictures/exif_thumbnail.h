// The Exif block of a JPEG file: its orientation and the small JPEG picture cameras embed in it.
// The bytes come from outside: every offset is checked against the block, and the reader looks at
// no more than the file's first kExifHeadBytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mimkelv {

inline constexpr std::size_t kExifHeadBytes = 192 * 1024;

struct ExifData {
  int orientation = 1;    // 1 to 8 as Exif numbers them; 1 when absent or out of range
  std::string thumbnail;  // the embedded JPEG's bytes; empty when there is none
};

// From the first bytes of a file; a file that is no JPEG or has no Exif block gives the defaults.
ExifData ParseExif(std::string_view head);
ExifData ReadExif(const std::string& path);

}  // namespace mimkelv
