// This build reads pictures through QImage (QtGui only; no application object is needed).
#include "cli/pics_command.h"
#include "platform/qt/qt_picture_loader.h"

namespace mimkelv::cli {

PictureLoader* CliPictureLoader() {
  static QtPictureLoader loader;
  return &loader;
}

}  // namespace mimkelv::cli
