#include "platform/qt/qt_picture_loader.h"

#include <QImage>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <cstdlib>
#include <cstring>

#include "base/file_ops.h"
#include "widgets/picture_image.h"

namespace mimkelv {

namespace {

// Pictures from cameras and phones stand upright: the EXIF orientation is applied.
void Prepare(QImageReader& reader) {
  // The content picks the decoder, so a JPEG that is named .png still opens.
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
}

// Qt builds the 270 degree turn from the quarter turn plus both mirrorings, so this one flag
// covers each orientation that swaps width and height.
bool Turned(const QImageReader& reader) {
  return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

// As the reader turns what it read: mirrored first, then a quarter turn clockwise.
QImage Transformed(QImage image, QImageIOHandler::Transformations t) {
  // Mirroring both ways is a half turn, so a 270 degree orientation comes out as 180 here and 90
  // below.
  image = image.mirrored(t.testFlag(QImageIOHandler::TransformationMirror),
                         t.testFlag(QImageIOHandler::TransformationFlip));
  if (t.testFlag(QImageIOHandler::TransformationRotate90))
    image = image.transformed(QTransform().rotate(90));
  return image;
}

// The reader's JPEG decoder reads at 1/8 when the copy is at least 8 times smaller both ways; the
// eighth reader makes the same picture, which is then scaled and turned as the reader does it.
QImage ReadEighth(JpegEighthReader eighth, const std::string& path, QImageReader& reader,
                  QSize natural, QSize wanted) {
  // A null image means "not taken", and ScaledCopy then reads the file the ordinary way.
  if (!eighth || reader.format() != "jpeg") return {};
  // Both sizes are in stored orientation. For a 4000x3000 file a 500x375 copy passes (8 * 500 =
  // 4000), while one 501 wide does not.
  if (natural.width() < 8 * wanted.width() || natural.height() < 8 * wanted.height()) return {};
  bool grey = false;
  const std::optional<Picture> p = eighth(path, {natural.width(), natural.height()}, &grey);
  if (!p) return {};
  QImage image = PictureToImage(*p, grey);
  if (image.size() != wanted)
    image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return Transformed(image, reader.transformation());
}

}  // namespace

// Qt keeps the image plugins on its main thread, and at exit drops that thread's data once more,
// as the main thread's own clean-up never runs. Were it a worker, which dropped it already when it
// ended, the plugins would be left pointing at freed memory while Qt unloads them.
void TakeQtMainThread() { QThread::currentThread(); }

// QImage's smooth scaling hands work to the shared pool, whose threads would otherwise outlive
// main() and see the exit handlers tear Qt down under them. Deleting the pool, as an application
// object does on its way out, waits for its work and ends every thread.
void EndQtThreadPool() { delete QThreadPool::globalInstance(); }

std::optional<PictureSize> QtPictureLoader::NaturalSize(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  Prepare(reader);
  const QSize size = reader.size();
  if (size.isValid()) {
    return Turned(reader) ? PictureSize{size.height(), size.width()}
                          : PictureSize{size.width(), size.height()};
  }
  // Some formats cannot tell their size without decoding. The image read here is already turned,
  // so its sides are not swapped again.
  const QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return PictureSize{image.width(), image.height()};
}

std::optional<Picture> QtPictureLoader::ScaledCopy(const std::string& path, int width, int height) {
  if (width == 0 || height == 0) return std::nullopt;
  // The sign only asks for mirroring: -200 by 100 makes a copy 200 by 100, mirrored left to right
  // at the end.
  const int w = std::abs(width), h = std::abs(height);
  QImageReader reader(QString::fromStdString(path));
  Prepare(reader);
  // A smaller copy is decoded small (JPEG scales while it decodes), before the turn.
  const QSize natural = reader.size();
  QImage image;
  if (natural.isValid()) {
    // The reader scales before it turns. An upright 300x400 copy of a picture stored lying on its
    // side is therefore asked for as 400x300.
    const QSize wanted = Turned(reader) ? QSize(h, w) : QSize(w, h);
    if (wanted.width() < natural.width() && wanted.height() < natural.height()) {
      image = ReadEighth(eighth_, path, reader, natural, wanted);
      // This matters only when the eighth reader gave nothing and read() below does the decoding.
      reader.setScaledSize(wanted);
    }
  }
  if (image.isNull()) image = reader.read();
  if (image.isNull()) return std::nullopt;
  // Enlargements, and copies smaller on one side only, were read at full size and are scaled here.
  if (image.width() != w || image.height() != h) {
    image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  image = image.mirrored(width < 0, height < 0).convertToFormat(QImage::Format_ARGB32);
  Picture out{image.width(), image.height(), {}};
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    out.pixels.insert(out.pixels.end(), line, line + image.width());
  }
  return out;
}

bool QtPictureLoader::WriteBmp24(const Picture& picture, const std::string& path) {
  // The pixel count must match exactly, because the loop below indexes by width and height alone.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    return false;
  }
  QImage image(picture.width, picture.height, QImage::Format_RGB888);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      image.setPixel(x, y, picture.pixels[static_cast<std::size_t>(y) * picture.width + x]);
    }
  }
  // The picture is written to a neighbouring file first, so a failed save leaves an existing file
  // at path as it was.
  const std::string tmp = TempSiblingPath(path);
  if (!image.save(QString::fromStdString(tmp), "BMP")) {
    RemoveFile(tmp);
    return false;
  }
  if (!ReplaceFile(tmp, path)) {
    RemoveFile(tmp);
    return false;
  }
  return true;
}

}  // namespace mimkelv
