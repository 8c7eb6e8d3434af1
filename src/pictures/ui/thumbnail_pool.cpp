#include "pictures/ui/thumbnail_pool.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <optional>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "base/byte_source.h"
#include "base/thread_handover.h"
#include "pictures/area_shrink.h"
#include "pictures/exif_thumbnail.h"
#include "pictures/jpeg_dc_preview.h"
#include "pictures/thumbnail_cache.h"
#include "widgets/picture_image.h"

namespace mimkelv {

namespace {

// Shrunk on this thread: the toolkit's smooth scaling hands pieces of a large picture to its
// shared thread pool, and the interface thread's painting (a scroll bar, say) then waits behind
// the thumbnail workers' pieces there, for as long as 30 ms.
QImage Fit(QImage image, QSize box) {
  if (image.isNull() || (image.width() <= box.width() && image.height() <= box.height()))
    return image;
  const QSize size = image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  const QImage::Format format = image.format();
  const int channels =
      format == QImage::Format_Grayscale8                                               ? 1
      : format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ? 4
                                                                                        : 0;
  if (channels == 0) return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage out(size, format);
  ShrinkByArea(image.constBits(), image.width(), image.height(),
               static_cast<std::size_t>(image.bytesPerLine()), channels, out.bits(), size.width(),
               size.height(), static_cast<std::size_t>(out.bytesPerLine()));
  return out;
}

// Exif orientations 2 to 8 turned upright.
QImage Upright(const QImage& image, int orientation) {
  const auto rotated = [&](const QImage& i, int degrees) {
    return i.transformed(QTransform().rotate(degrees));
  };
  switch (orientation) {
    case 2:
      return image.mirrored(true, false);
    case 3:
      return rotated(image, 180);
    case 4:
      return image.mirrored(false, true);
    case 5:
      return rotated(image, 90).mirrored(true, false);
    case 6:
      return rotated(image, 90);
    case 7:
      return rotated(image, 90).mirrored(false, true);
    case 8:
      return rotated(image, 270);
    default:
      return image;
  }
}

// Grey stays grey, as the reader gives it: the shrinking after rounds the same way.
QImage ToImage(const JpegDcPreview& preview) {
  return PictureToImage(preview.picture, preview.components == 1);
}

// The embedded thumbnail when it covers box without enlarging and has the picture's shape
// (some cameras pad it with black bars to 4:3).
QImage FromExif(const ExifData& exif, QSize natural, QSize box) {
  if (exif.thumbnail.empty()) return {};
  QImage small = Upright(QImage::fromData(reinterpret_cast<const uchar*>(exif.thumbnail.data()),
                                          static_cast<int>(exif.thumbnail.size()), "JPEG"),
                         exif.orientation);
  if (small.isNull()) return {};
  const QSize upright = exif.orientation >= 5 ? natural.transposed() : natural;
  const QSize need = upright.scaled(box, Qt::KeepAspectRatio);
  if (small.width() < need.width() || small.height() < need.height()) return {};
  const long long a = static_cast<long long>(small.width()) * upright.height();
  const long long b = static_cast<long long>(small.height()) * upright.width();
  if (std::llabs(a - b) * 50 > std::max(a, b)) return {};  // more than 2% off
  return Fit(small, box);
}

// The picture read at no more than box: the Exif thumbnail when it will do, else a scaled read.
QImage Decode(const QString& path, QSize box, QSize* natural_out) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  const QSize natural = reader.size();
  *natural_out = natural;
  const bool larger =
      natural.isValid() && (natural.width() > box.width() || natural.height() > box.height());
  const bool jpeg = larger && reader.format() == "jpeg";
  if (jpeg) {
    const ExifData exif = ReadExif(path.toStdString());
    QImage small = FromExif(exif, natural, box);
    if (!small.isNull()) return small;
    // libjpeg decodes at 1/2, 1/4 or 1/8 of the size: asked for exactly the smallest of them
    // that still covers the box (square, so either way round), the reader scales no further and
    // the smooth scaling below makes the thumbnail.
    int s = 1;
    while (s < 8 && natural.width() / (2 * s) >= box.width() &&
           natural.height() / (2 * s) >= box.height())
      s *= 2;
    if (s == 8) {
      // At 1/8 a block is its DC coefficient alone: the DC preview makes the reader's pixels
      // without decoding the rest. What it does not take, the reader reads.
      FileSource file(path.toStdString());
      const std::optional<JpegDcPreview> preview = DecodeJpegDcPreview(file);
      if (preview && QSize(preview->natural_width, preview->natural_height) == natural)
        return Fit(Upright(ToImage(*preview), exif.orientation), box);
    }
    if (s > 1) reader.setScaledSize(QSize(natural.width() / s, natural.height() / s));
  } else if (larger) {
    // The reader's size is before orientation; a square box fits either way round.
    reader.setScaledSize(natural.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  }
  return Fit(reader.read(), box);
}

// A cache entry that is the picture's as it is now. The keys are taken from the read image:
// the reader's own text lookup splits keys at their first ':' and loses "Thumb::URI".
QImage ReadCached(const QString& entry, const ThumbnailSource& source) {
  QImageReader reader(entry, "png");
  QImage image = reader.read();
  if (image.isNull()) return {};
  ThumbnailKeys keys;
  for (const QString& key : image.textKeys())
    keys.emplace_back(key.toStdString(), image.text(key).toStdString());
  return IsFreshThumbnail(keys, source) ? image : QImage();
}

void WriteCached(const QString& entry, QImage image, const ThumbnailSource& source, QSize natural) {
  for (const auto& [key, value] : ThumbnailKeysFor(source))
    image.setText(QString::fromStdString(key), QString::fromStdString(value));
  if (natural.isValid()) {
    image.setText(QStringLiteral("Thumb::Image::Width"), QString::number(natural.width()));
    image.setText(QStringLiteral("Thumb::Image::Height"), QString::number(natural.height()));
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) return;
  WriteCachedThumbnail(entry.toStdString(), std::string(png.constData(), png.size()));
}

}  // namespace

QImage ReadThumbnail(const QString& path, QSize box, const ThumbnailOptions& options) {
  if (options.as_is) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
  }
  std::optional<ThumbnailSource> source;
  if (!options.cache_root.isEmpty())
    source = DescribeThumbnailSource(QFileInfo(path).absoluteFilePath().toStdString(),
                                     options.cache_root.toStdString());
  QSize natural;
  if (!source) return Decode(path, box, &natural);

  // The cache's normal size serves slots up to 128 pixels, the large one up to 256.
  const bool large = std::max(box.width(), box.height()) > kNormalThumbnailSize;
  const CachedThumbnailPaths entries =
      ThumbnailPathsFor(options.cache_root.toStdString(), source->uri);
  const QString normal = QString::fromStdString(entries.normal);
  const QString big = QString::fromStdString(entries.large);
  for (const QString& entry : large ? QList<QString>{big} : QList<QString>{normal, big}) {
    const QImage cached = ReadCached(entry, *source);
    if (!cached.isNull()) return Fit(cached, box);
  }
  // A picture that failed before, unchanged since, is not decoded again.
  const QString failed = QString::fromStdString(entries.failed);
  if (!ReadCached(failed, *source).isNull()) return {};
  // Made at the cache's size, so that the entry serves other programs too.
  const int side = large ? kLargeThumbnailSize : kNormalThumbnailSize;
  const QImage made = IsCutShortJpeg(source->path) ? QImage() : Decode(path, QSize(side, side), &natural);
  if (made.isNull()) {
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    WriteCached(failed, mark, *source, {});
    return made;
  }
  WriteCached(large ? big : normal, made, *source, natural);
  return Fit(made, box);
}

namespace {

// Decoding yields to the interface thread: the workers run a little nicer than the program.
void LowerThisThread() {
#ifdef __linux__
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  ::setpriority(PRIO_PROCESS, tid, ::getpriority(PRIO_PROCESS, tid) + 5);
#endif
}

// The memory cache's key holds the file's time and size: a changed file is read again.
QString CacheKey(const QString& path, const ThumbnailOptions& options) {
  const QFileInfo info(path);
  return path + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
         QLatin1Char('\n') + QString::number(info.size()) + (options.as_is ? "\n=" : "");
}
}  // namespace

ThumbnailPool::ThumbnailPool(QSize box, QObject* parent) : QObject(parent), box_(box), cache_(400) {
  // One core is left to the interface thread.
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

ThumbnailPool::~ThumbnailPool() {
  pool_.clear();
  pool_.waitForDone();
}

void ThumbnailPool::WaitForDone() {
  // Arrivals are delivered on this thread and may start the read-ahead.
  do {
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
  } while (pool_.activeThreadCount() > 0 || !tasks_.isEmpty());
}

void ThumbnailPool::Request(const std::vector<Wanted>& visible, const std::vector<QString>& ahead,
                            const ThumbnailOptions& options) {
  // Work of pages no longer shown that has not begun is dropped; what is being decoded now is
  // kept and delivered if its picture is still shown.
  pool_.clear();
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    it = it.value()->load() ? std::next(it) : tasks_.erase(it);
  }
  slots_.clear();
  for (const Wanted& w : visible) {
    slots_.insert(w.path, w.slot);
    if (const QImage* hit = cache_.object(CacheKey(w.path, options))) {
      emit thumbnailReady(w.slot, *hit);
    } else if (!tasks_.contains(w.path)) {
      Start(w.path, 1, options);
    }
  }
  // The next page is queued behind the shown one at once: it takes only the threads the shown
  // page leaves free. (Holding it back until the shown page was complete gave a quicker first
  // page on a loaded machine but a slower scroll.)
  for (const QString& path : ahead) {
    if (!tasks_.contains(path) && !cache_.contains(CacheKey(path, options)))
      Start(path, 0, options);
  }
}

void ThumbnailPool::Start(const QString& path, int priority, const ThumbnailOptions& options) {
  auto started = std::make_shared<std::atomic<bool>>(false);
  tasks_.insert(path, started);
  const QSize box = box_;
  // The key is taken now: the file's time as the page asked for it.
  const QString key = CacheKey(path, options);
  auto task = HandOver([this, started, path, key, box, options] {
    started->store(true);
    LowerThisThread();
    const QImage image = ReadThumbnail(path, box, options);
    // Delivered on the interface thread; dropped when the pool is gone.
    auto arrived = HandOver([this, key, path, image] { Arrived(key, path, image); });
    QMetaObject::invokeMethod(this, std::move(arrived), Qt::QueuedConnection);
  });
  pool_.start(std::move(task), priority);
}

void ThumbnailPool::Arrived(const QString& key, const QString& path, const QImage& image) {
  cache_.insert(key, new QImage(image));
  tasks_.remove(path);
  const auto it = slots_.constFind(path);
  if (it != slots_.constEnd()) emit thumbnailReady(it.value(), image);
}

}  // namespace mimkelv
