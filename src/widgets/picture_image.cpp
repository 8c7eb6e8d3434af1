/*
 * Copies a picture's 32-bit pixels row by row into a new QImage, either whole or reduced to one
 * byte each.
 */
#include "widgets/picture_image.h"

#include <cstring>

namespace mimkelv {

QImage PictureToImage(const Picture& p, bool grey) {
  if (grey) {
    QImage image(p.width, p.height, QImage::Format_Grayscale8);
    for (int y = 0; y < p.height; ++y) {
      const std::uint32_t* from = p.pixels.data() + static_cast<std::size_t>(y) * p.width;
      // Rows are addressed through scanLine because QImage pads them to 4 bytes: a grey row 5
      // pixels wide takes 8.
      uchar* to = image.scanLine(y);
      for (int x = 0; x < p.width; ++x) to[x] = static_cast<uchar>(from[x] & 0xFF);
    }
    return image;
  }
  QImage image(p.width, p.height, QImage::Format_RGB32);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(image.scanLine(y), p.pixels.data() + static_cast<std::size_t>(y) * p.width,
                static_cast<std::size_t>(p.width) * sizeof(std::uint32_t));
  return image;
}

}  // namespace mimkelv
