// Thumbnails as the strip reads them: the shared cache (fresh entries used, stale ones made
// again), the embedded Exif thumbnail when it will do, and the pool's delivery to slots.
#include "pictures/ui/thumbnail_pool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "pictures/exif_fixtures.h"
#include "pictures/thumbnail_cache.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::WriteFile;

std::string Encode(QSize size, QColor colour, const char* format, int quality = 90) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  EXPECT_TRUE(writer.write(image));
  return std::string(bytes.constData(), bytes.size());
}

// The colour of the middle of an image, by its strongest channel.
char Hue(const QImage& image) {
  if (image.isNull()) return '-';
  const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
  if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return 'r';
  if (c.blue() > 200 && c.red() < 80 && c.green() < 80) return 'b';
  if (c.green() > 200 && c.red() < 80 && c.blue() < 80) return 'g';
  return '?';
}

class StripThumbnailTest : public ::testing::Test {
 protected:
  const QSize box{80, 80};
  testing::QtAppGuard qt_;
  testing::TempDir tmp_;
  ThumbnailOptions cached_{QString::fromStdString(tmp_.File("cache/thumbnails")), false};
};

TEST_F(StripThumbnailTest, TheEmbeddedThumbnailWhenLargeEnoughAndOfThePicturesShape) {
  // The picture is blue; its embedded thumbnails are red.
  const std::string picture = Encode({640, 480}, Qt::blue, "JPEG");
  const struct {
    const char* what;
    QSize embedded;
    int orientation;
    char hue;
    QSize size;
  } cases[] = {
      {"large enough", {160, 120}, 1, 'r', {80, 60}},
      {"too small", {40, 30}, 1, 'b', {80, 60}},
      {"padded to another shape", {160, 160}, 1, 'b', {80, 60}},
      {"turned upright", {160, 120}, 6, 'r', {60, 80}},
  };
  for (const auto& c : cases) {
    const std::string path = tmp_.File(std::string(c.what) + ".jpg");
    WriteFile(path, testing::WithExif(picture, {false, c.orientation,
                                                Encode(c.embedded, Qt::red, "JPEG")}));
    const QImage image = ReadThumbnail(QString::fromStdString(path), box);
    EXPECT_EQ(Hue(image), c.hue) << c.what;
    EXPECT_EQ(image.size(), c.size) << c.what;
  }
}

TEST_F(StripThumbnailTest, TheSharedCacheIsUsedWhenFreshAndMadeAgainWhenStale) {
  const std::string path = tmp_.File("photo.png");
  WriteFile(path, Encode({400, 300}, Qt::blue, "PNG"));
  const QString qpath = QString::fromStdString(path);
  // The first read makes the entry: the normal size, with the keys, for the owner only.
  EXPECT_EQ(Hue(ReadThumbnail(qpath, box, cached_)), 'b');
  const auto source = DescribeThumbnailSource(path, cached_.cache_root.toStdString());
  ASSERT_TRUE(source);
  const std::string entry = ThumbnailPathsFor(cached_.cache_root.toStdString(), source->uri).normal;
  QImage written(QString::fromStdString(entry), "PNG");
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.size(), QSize(128, 96));
  EXPECT_EQ(written.text("Thumb::URI").toStdString(), FileUri(path));
  EXPECT_EQ(written.text("Thumb::MTime").toStdString(), std::to_string(source->mtime));
  EXPECT_EQ(written.text("Thumb::Image::Width"), "400");
  struct stat st {};
  ASSERT_EQ(::stat(entry.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Another program's fresh entry (green) is shown as it is.
  QImage other(128, 96, QImage::Format_RGB32);
  other.fill(Qt::green);
  for (const auto& [k, v] : ThumbnailKeysFor(*source))
    other.setText(QString::fromStdString(k), QString::fromStdString(v));
  ASSERT_TRUE(other.save(QString::fromStdString(entry), "PNG"));
  EXPECT_EQ(Hue(ReadThumbnail(qpath, box, cached_)), 'g');
  // The picture changes: the entry is stale and made again from the picture.
  WriteFile(path, Encode({400, 300}, Qt::red, "PNG"));
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_EQ(Hue(ReadThumbnail(qpath, box, cached_)), 'r');
  EXPECT_EQ(Hue(QImage(QString::fromStdString(entry), "PNG")), 'r');
}

// A picture no thumbnail can be made of gets the program's "fail" entry, and is not decoded
// again while it stays as it is; a JPEG cut short is such a picture, not a grey thumbnail.
TEST_F(StripThumbnailTest, AFailedPictureGetsAFailEntryAndIsNotDecodedAgain) {
  const std::string jpeg = Encode({400, 300}, Qt::blue, "JPEG");
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"broken.jpg", "not a picture at all"},
      {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
  };
  const std::string root = cached_.cache_root.toStdString();
  for (const auto& c : cases) {
    const std::string path = tmp_.File(c.name);
    WriteFile(path, c.content);
    EXPECT_TRUE(ReadThumbnail(QString::fromStdString(path), box, cached_).isNull()) << c.name;
    const auto source = DescribeThumbnailSource(path, root);
    ASSERT_TRUE(source);
    const CachedThumbnailPaths entries = ThumbnailPathsFor(root, source->uri);
    EXPECT_FALSE(std::filesystem::exists(entries.normal)) << c.name;
    EXPECT_EQ(std::filesystem::path(entries.failed).parent_path().parent_path().filename(), "fail");
    const QImage mark(QString::fromStdString(entries.failed), "PNG");
    ASSERT_FALSE(mark.isNull()) << c.name;
    EXPECT_EQ(mark.text("Thumb::URI").toStdString(), source->uri);
    EXPECT_EQ(mark.text("Thumb::MTime").toStdString(), std::to_string(source->mtime));
  }
  // Once the picture changes, it is read again.
  const std::string path = tmp_.File("broken.jpg");
  const auto when = std::filesystem::last_write_time(path);
  WriteFile(path, Encode({400, 300}, Qt::red, "PNG"));
  std::filesystem::last_write_time(path, when + std::chrono::seconds(5));
  EXPECT_EQ(Hue(ReadThumbnail(QString::fromStdString(path), box, cached_)), 'r');
}

// The cache's folders are written only when they are this user's own real folders.
TEST_F(StripThumbnailTest, ACacheFolderThatIsALinkIsNeverWrittenThrough) {
  const std::string photo = tmp_.File("photo.png");
  WriteFile(photo, Encode({40, 30}, Qt::blue, "PNG"));
  const std::string root = cached_.cache_root.toStdString();
  std::filesystem::create_directories(tmp_.File("elsewhere"));
  std::filesystem::create_directories(tmp_.File("cache"));
  std::filesystem::create_directory_symlink(tmp_.File("elsewhere"), root);
  EXPECT_EQ(Hue(ReadThumbnail(QString::fromStdString(photo), box, cached_)), 'b');
  EXPECT_TRUE(std::filesystem::is_empty(tmp_.File("elsewhere")));
  // A folder of ours that others may enter is closed to them when an entry is written.
  std::filesystem::remove(root);
  std::filesystem::create_directories(root + "/normal");
  ::chmod(root.c_str(), 0777);
  ::chmod((root + "/normal").c_str(), 0777);
  EXPECT_EQ(Hue(ReadThumbnail(QString::fromStdString(photo), box, cached_)), 'b');
  struct stat st {};
  ASSERT_EQ(::stat(root.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((root + "/normal").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(std::filesystem::is_empty(root + "/normal"));
}

TEST_F(StripThumbnailTest, NoCacheForPicsContentsAndStoredThumbnailsAsTheyAre) {
  const std::string path = tmp_.File("!R29!a.jpg.bmp");
  WriteFile(path, Encode({81, 61}, Qt::blue, "BMP"));
  ThumbnailOptions as_is;
  as_is.as_is = true;
  EXPECT_EQ(ReadThumbnail(QString::fromStdString(path), box, as_is).size(), QSize(81, 61));
  EXPECT_EQ(ReadThumbnail(QString::fromStdString(path), box).size(), QSize(80, 60));
  EXPECT_FALSE(std::filesystem::exists(tmp_.File("cache")));
}

TEST_F(StripThumbnailTest, ThePoolFillsTheShownSlotsAndKeepsNoneOfAnOldPage) {
  std::vector<QString> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(QString::fromStdString(tmp_.File("p" + std::to_string(i) + ".png")));
    WriteFile(paths.back().toStdString(), Encode({300, 200}, Qt::blue, "PNG"));
  }
  ThumbnailPool pool(box);
  QSignalSpy ready(&pool, &ThumbnailPool::thumbnailReady);
  pool.Request({{0, paths[0]}, {1, paths[1]}}, {paths[2]}, cached_);
  pool.Request({{0, paths[3]}, {1, paths[4]}}, {paths[5]}, cached_);  // a scroll
  pool.WaitForDone();
  testing::DeliverPostedEvents();
  // Only the page now shown reaches its slots.
  std::map<int, int> per_slot;
  for (const QList<QVariant>& args : ready) {
    ++per_slot[args.at(0).toInt()];
    EXPECT_EQ(args.at(1).value<QImage>().size(), QSize(80, 53));
  }
  EXPECT_EQ(per_slot, (std::map<int, int>{{0, 1}, {1, 1}}));
  // Scrolled back to a page decoded ahead: it comes at once from memory.
  ready.clear();
  pool.Request({{0, paths[5]}}, {}, cached_);
  EXPECT_EQ(ready.size(), 1);
}

}  // namespace
}  // namespace mimkelv
