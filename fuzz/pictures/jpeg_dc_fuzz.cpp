// Reads the input as a JPEG file through the DC preview: what it gives is a whole picture of
// ceil(size / 8) with opaque pixels, of a size within the bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_source.h"
#include "pictures/jpeg_dc_preview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mimkelv::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto preview = mimkelv::DecodeJpegDcPreview(source);
  if (!preview) return 0;
  const mimkelv::Picture& p = preview->picture;
  if (preview->components != 1 && preview->components != 3) __builtin_trap();
  if (preview->natural_width < 1 || preview->natural_height < 1) __builtin_trap();
  if (static_cast<std::uint64_t>(preview->natural_width) * preview->natural_height >
      mimkelv::kJpegDcMaxPixels)
    __builtin_trap();
  if (p.width != (preview->natural_width + 7) / 8 || p.height != (preview->natural_height + 7) / 8)
    __builtin_trap();
  if (p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
    __builtin_trap();
  for (const std::uint32_t px : p.pixels)
    if (px >> 24 != 0xFF) __builtin_trap();
  return 0;
}
