// The picture module of mimkelv-cli: QImage behind the picture loader (QtGui only; no
// application object is needed), large JPEGs at 1/8 through the DC preview. Loaded by the program
// only when a command reads pictures.
#include "cli/picture_module.h"
#include "pictures/jpeg_dc_preview.h"
#include "platform/qt/qt_picture_loader.h"

extern "C" __attribute__((visibility("default"))) mimkelv::PictureLoader*
mimkelv_cli_picture_loader() {
  mimkelv::TakeQtMainThread();  // before any worker starts: Qt's main thread is the program's
  static mimkelv::QtPictureLoader loader(mimkelv::ReadJpegEighth);  // large JPEGs: the DC preview
  return &loader;
}

// No thread of Qt's is left for the exit handlers.
extern "C" __attribute__((visibility("default"))) void mimkelv_cli_picture_module_end() {
  mimkelv::EndQtThreadPool();
}
