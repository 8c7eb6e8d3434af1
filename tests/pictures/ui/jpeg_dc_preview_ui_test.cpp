// The DC preview against the image reader's 1/8 scaled read of the same files (made by other
// encoders: ImageMagick, cjpeg, PIL), and the strip's thumbnails through it against the reader's,
// turned upright as the reader turns them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/byte_source.h"
#include "pictures/exif_fixtures.h"
#include "pictures/jpeg_dc_preview.h"
#include "pictures/ui/thumbnail_pool.h"
#include "platform/qt/qt_picture_loader.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

// The preview keeps libjpeg's arithmetic and measures equal here; a unit of rounding is allowed
// for another build of the library. A wrong upsampling or colour formula is far above this.
constexpr int kMaxChannelDifference = 1;
constexpr double kMaxMeanDifference = 0.05;

struct Difference {
  int max = 0;
  double mean = 0;
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  long long sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      for (const int shift : {16, 8, 0}) {
        const int e = std::abs(static_cast<int>((p[col] >> shift) & 0xFF) -
                               static_cast<int>((q[col] >> shift) & 0xFF));
        d.max = std::max(d.max, e);
        sum += e;
      }
    }
  }
  d.mean = static_cast<double>(sum) / (3.0 * x.width() * x.height());
  return d;
}

// As the strip makes it: grey as grey, so that the scaling rounds as the reader's does.
QImage ToImage(const JpegDcPreview& preview) {
  const Picture& p = preview.picture;
  QImage image(p.width, p.height, QImage::Format_RGB32);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(image.scanLine(y), p.pixels.data() + static_cast<std::size_t>(y) * p.width,
                static_cast<std::size_t>(p.width) * 4);
  return preview.components == 1 ? image.convertToFormat(QImage::Format_Grayscale8) : image;
}

class JpegDcPreviewUiTest : public ::testing::Test {
 protected:
  testing::QtAppGuard qt_;
  testing::TempDir tmp_;
};

TEST_F(JpegDcPreviewUiTest, MakesTheReadersEighthScaledPicture) {
  for (const char* file :
       {"magick-444.jpg", "magick-422.jpg", "magick-420.jpg", "magick-440.jpg", "magick-grey.jpg",
        "magick-420-1001x777.jpg", "cjpeg-restart-rows.jpg", "cjpeg-restart-blocks.jpg",
        "cjpeg-rgb.jpg", "pil-420-optimized.jpg", "pil-422.jpg"}) {
    const std::string path = std::string(MIMKELV_TEST_DATA) + "/pictures/dc/" + file;
    FileSource source(path);
    const auto preview = DecodeJpegDcPreview(source);
    ASSERT_TRUE(preview.has_value()) << file;
    QImageReader reader(QString::fromStdString(path));
    // Asked for less than 1/8 rounded up (libjpeg's size), the reader reads at 1/8 and scales.
    const QSize eighth(reader.size().width() / 8, reader.size().height() / 8);
    reader.setScaledSize(eighth);
    const QImage expected = reader.read();
    ASSERT_EQ(expected.size(), eighth) << file;
    QImage ours = ToImage(*preview);
    if (ours.size() != eighth)
      ours = ours.scaled(eighth, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const Difference d = Compare(ours, expected);
    EXPECT_LE(d.max, kMaxChannelDifference) << file;
    EXPECT_LE(d.mean, kMaxMeanDifference) << file;
  }
}

// Left half red, right half blue, a green band along the top: any turn or mirror shows.
std::string Photo(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::blue);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      if (y < size.height() / 4)
        image.setPixel(x, y, qRgb(0, 200, 0));
      else if (x < size.width() / 2)
        image.setPixel(x, y, qRgb(220, 0, 0));
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPEG");
  writer.setQuality(90);
  EXPECT_TRUE(writer.write(image));
  return std::string(bytes.constData(), bytes.size());
}

TEST_F(JpegDcPreviewUiTest, StripThumbnailsAreTheReadersTurnedUpright) {
  const QSize box(80, 80);
  const std::string photo = Photo({1280, 960});  // read at 1/8 for a box of 80
  for (const int orientation : {1, 2, 3, 5, 6, 8}) {
    const std::string path = tmp_.File("o" + std::to_string(orientation) + ".jpg");
    testing::WriteFile(path, testing::WithExif(photo, {false, orientation, ""}));
    FileSource source(path);
    ASSERT_TRUE(DecodeJpegDcPreview(source).has_value()) << "the thumbnail is the DC preview's";
    const QImage thumbnail = ReadThumbnail(QString::fromStdString(path), box);
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    reader.setScaledSize(QSize(160, 120));
    const QImage expected =
        reader.read().scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(thumbnail.size(), expected.size()) << orientation;
    const Difference d = Compare(thumbnail, expected);
    EXPECT_LE(d.max, kMaxChannelDifference) << orientation;
    EXPECT_LE(d.mean, kMaxMeanDifference) << orientation;
  }
}

Difference Compare(const Picture& a, const Picture& b) {
  const auto image = [](const Picture& p) {
    QImage i(p.width, p.height, QImage::Format_ARGB32);
    for (int y = 0; y < p.height; ++y)
      std::memcpy(i.scanLine(y), p.pixels.data() + static_cast<std::size_t>(y) * p.width,
                  static_cast<std::size_t>(p.width) * 4);
    return i;
  };
  return Compare(image(a), image(b));
}

// The DC preview, counting the pictures it gave.
int eighths_given = 0;
std::optional<Picture> CountedEighth(const std::string& path, PictureSize natural, bool* grey) {
  auto p = ReadJpegEighth(path, natural, grey);
  if (p) ++eighths_given;
  return p;
}

TEST_F(JpegDcPreviewUiTest, ThePictureLoadersCopiesAtAnEighthAndLessAreTheReadersOwn) {
  const std::string photo = Photo({1280, 960});
  const std::string dc = std::string(MIMKELV_TEST_DATA) + "/pictures/dc/";
  const struct {
    std::string path;
    int width, height;  // negative: mirrored
  } cases[] = {
      {"o1", 100, 75},  // PICS thumbnail size: from the 1/8 picture, scaled
      {"o1", 160, 120},                  // exactly 1/8
      {"o1", -100, 75},                  // mirrored
      {"o6", 75, 100},                   // turned upright
      {"o3", 90, 60},                    // turned, and another shape
      {"o8", 200, 300},                  // larger than 1/8: the reader alone
      {dc + "magick-grey.jpg", 20, 15},  // grey stays grey
      {dc + "magick-420-1001x777.jpg", 100, 78},
      {dc + "cjpeg-restart-blocks.jpg", 25, 19},
  };
  bool grey = false;
  for (const int orientation : {1, 3, 6, 8}) {
    const std::string path = tmp_.File("o" + std::to_string(orientation) + ".jpg");
    testing::WriteFile(path, testing::WithExif(photo, {false, orientation, ""}));
    ASSERT_TRUE(ReadJpegEighth(path, {1280, 960}, &grey).has_value());
  }
  ASSERT_FALSE(ReadJpegEighth(tmp_.File("o1.jpg"), {1280, 961}, &grey).has_value())
      << "another size than the reader saw";
  QtPictureLoader reader_only;
  QtPictureLoader with_eighth(CountedEighth);
  eighths_given = 0;
  for (const auto& c : cases) {
    const std::string path = c.path.front() == '/' ? c.path : tmp_.File(c.path + ".jpg");
    const auto expected = reader_only.ScaledCopy(path, c.width, c.height);
    const auto copy = with_eighth.ScaledCopy(path, c.width, c.height);
    ASSERT_TRUE(expected && copy) << path;
    ASSERT_EQ(copy->width, expected->width) << path;
    ASSERT_EQ(copy->height, expected->height) << path;
    const Difference d = Compare(*copy, *expected);
    EXPECT_LE(d.max, kMaxChannelDifference) << path << " " << c.width << "x" << c.height;
    EXPECT_LE(d.mean, kMaxMeanDifference) << path << " " << c.width << "x" << c.height;
  }
  EXPECT_EQ(eighths_given, 8) << "all but the copy larger than 1/8";
}

}  // namespace
}  // namespace mimkelv
