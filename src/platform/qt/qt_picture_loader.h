// The PictureLoader port over QImage and its image-format plugins.
#pragma once

#include <QImage>

#include "platform/picture_loader.h"

namespace mimkelv {

// A JPEG's 1/8 picture when a quicker reader than QImage's takes the file (nullopt: QImage reads
// it), given the size QImage saw; *grey for a grey file. The wiring passes the pictures' DC
// preview: QImage decodes a copy at 1/8 and less the same way, only slower.
using JpegEighthReader = std::optional<Picture> (*)(const std::string& path, PictureSize natural,
                                                    bool* grey);

class QtPictureLoader : public PictureLoader {
 public:
  QtPictureLoader() = default;
  explicit QtPictureLoader(JpegEighthReader eighth) : eighth_(eighth) {}
  std::optional<PictureSize> NaturalSize(const std::string& path) override;
  std::optional<Picture> ScaledCopy(const std::string& path, int width, int height) override;
  bool WriteBmp24(const Picture& picture, const std::string& path) override;

 private:
  JpegEighthReader eighth_ = nullptr;
};

}  // namespace mimkelv
