/*
 * Hands out one QtPictureLoader, made on first use and then shared.
 */
#include "cli/test_picture_loader.h"
#include "platform/qt/qt_picture_loader.h"

namespace mimkelv::testing {

PictureLoader* TestPictureLoader() {
  static QtPictureLoader loader;
  return &loader;
}

}  // namespace mimkelv::testing
