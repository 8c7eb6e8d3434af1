// A picture loader with pictures given by the test, recording what it writes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/picture_loader.h"

namespace mimkelv::testing {

// The keys of sizes are the pictures that exist; any other path is treated as unreadable.
class FakePictureLoader : public PictureLoader {
 public:
  std::optional<PictureSize> NaturalSize(const std::string& path) override {
    const auto it = sizes.find(path);
    if (it == sizes.end()) return std::nullopt;
    return it->second;
  }
  std::optional<Picture> ScaledCopy(const std::string& path, int width, int height) override {
    if (!sizes.count(path) || width == 0 || height == 0) return std::nullopt;
    // Negative sizes are accepted and made positive: 40 by -30 gives a 40 by 30 picture of 1200
    // equal pixels. The natural size plays no part.
    Picture p{std::abs(width), std::abs(height), {}};
    p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, 0xFF808080u);
    return p;
  }
  // The attempt is recorded even when write_result makes it fail, and no file is created.
  bool WriteBmp24(const Picture& picture, const std::string& path) override {
    written.push_back({path, picture.width, picture.height});
    return write_result;
  }

  struct Written {
    std::string path;
    int width, height;
  };
  std::map<std::string, PictureSize> sizes;
  std::vector<Written> written;
  bool write_result = true;
};

}  // namespace mimkelv::testing
