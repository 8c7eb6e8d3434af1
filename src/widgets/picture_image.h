// A picture of the PictureLoader port as a QImage, for the loader and the windows alike.
#pragma once

#include <QImage>

#include "platform/picture_loader.h"

namespace mimkelv {

// RGB32, or Grayscale8 when grey (its pixels grey already). Made pixel by pixel: a conversion of
// a large picture would hand pieces to the toolkit's shared thread pool, which the interface
// thread's painting also waits on.
QImage PictureToImage(const Picture& picture, bool grey);

}  // namespace mimkelv
