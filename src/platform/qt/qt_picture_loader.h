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

// The loader in a program without an application object (the command-line companion), which
// must then do two things such an object does. Qt takes the first thread that makes a QObject for
// its main thread: TakeQtMainThread(), called on the program's main thread before any other
// thread reads a picture, makes it that one. EndQtThreadPool(), called on the main thread once no
// picture is read any more and before the program exits, ends the threads of Qt's shared pool.
void TakeQtMainThread();
void EndQtThreadPool();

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
