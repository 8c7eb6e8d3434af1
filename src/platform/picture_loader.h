// Port: reading pictures (BMP, GIF, JPEG, PNG, ICO), scaling them and writing 24-bit BMP files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mimkelv {

struct PictureSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// Pixels as 0xAARRGGBB, row by row from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  virtual std::optional<PictureSize> NaturalSize(const std::string& path) = 0;
  // The picture stretched to width x height; a negative extent mirrors it on that axis.
  virtual std::optional<Picture> ScaledCopy(const std::string& path, int width, int height) = 0;
  virtual bool WriteBmp24(const Picture& picture, const std::string& path) = 0;
};

}  // namespace mimkelv
