// The PictureLoader port over QImage and its image-format plugins.
#pragma once

#include "platform/picture_loader.h"

namespace mimkelv {

class QtPictureLoader : public PictureLoader {
 public:
  std::optional<PictureSize> NaturalSize(const std::string& path) override;
  std::optional<Picture> ScaledCopy(const std::string& path, int width, int height) override;
  bool WriteBmp24(const Picture& picture, const std::string& path) override;
};

}  // namespace mimkelv
