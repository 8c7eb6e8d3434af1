// Reads the input as the head of a JPEG file: the orientation stays in 1 to 8 and an embedded
// thumbnail is always a JPEG that lies inside the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pictures/exif_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const mimkelv::ExifData exif = mimkelv::ParseExif(input);
  if (exif.orientation < 1 || exif.orientation > 8) __builtin_trap();
  if (!exif.thumbnail.empty()) {
    if (exif.thumbnail.size() < 2 || exif.thumbnail.substr(0, 2) != "\xFF\xD8") __builtin_trap();
    if (input.find(exif.thumbnail) == std::string_view::npos) __builtin_trap();
  }
  return 0;
}
