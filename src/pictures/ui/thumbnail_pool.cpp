#include "pictures/ui/thumbnail_pool.h"

#include <QFileInfo>
#include <QImageReader>

namespace mimkelv {

QImage ReadThumbnail(const QString& path, QSize box) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  const QSize natural = reader.size();
  if (natural.isValid() && (natural.width() > box.width() || natural.height() > box.height())) {
    // The reader's size is before orientation; a square box fits either way round.
    reader.setScaledSize(natural.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  }
  QImage image = reader.read();
  if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
    image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

namespace {
// The cache's key holds the file's time and size: a changed file is read again.
QString CacheKey(const QString& path) {
  const QFileInfo info(path);
  return path + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
         QLatin1Char('\n') + QString::number(info.size());
}
}  // namespace

ThumbnailPool::ThumbnailPool(QSize box, QObject* parent)
    : QObject(parent), box_(box), cache_(400) {
  pool_.setMaxThreadCount(QThread::idealThreadCount());
}

ThumbnailPool::~ThumbnailPool() {
  generation_->fetch_add(1);
  pool_.clear();
  pool_.waitForDone();
}

void ThumbnailPool::Request(const std::vector<Wanted>& visible, const std::vector<QString>& ahead) {
  generation_->fetch_add(1);
  pool_.clear();  // queued work of pages no longer shown
  slots_.clear();
  pending_.clear();
  for (const Wanted& w : visible) {
    slots_.insert(w.path, w.slot);
    if (const QImage* hit = cache_.object(CacheKey(w.path))) {
      emit thumbnailReady(w.slot, *hit);
    } else if (!pending_.contains(w.path)) {
      pending_.insert(w.path, true);
      Start(w.path, 1);
    }
  }
  for (const QString& path : ahead) {
    if (!cache_.contains(CacheKey(path)) && !pending_.contains(path)) {
      pending_.insert(path, true);
      Start(path, 0);
    }
  }
}

void ThumbnailPool::Start(const QString& path, int priority) {
  const int generation = generation_->load();
  auto current = generation_;
  const QSize box = box_;
  pool_.start(
      [this, current, generation, path, box] {
        if (current->load() != generation) return;
        const QImage image = ReadThumbnail(path, box);
        // Delivered on the interface thread; dropped when the pool is gone.
        QMetaObject::invokeMethod(
            this, [this, generation, path, image] { Arrived(generation, path, image); },
            Qt::QueuedConnection);
      },
      priority);
}

void ThumbnailPool::Arrived(int generation, const QString& path, const QImage& image) {
  cache_.insert(CacheKey(path), new QImage(image));
  if (generation != generation_->load()) return;
  pending_.remove(path);
  const auto it = slots_.constFind(path);
  if (it != slots_.constEnd()) emit thumbnailReady(it.value(), image);
}

}  // namespace mimkelv
