// Thumbnails for the preview strip, decoded at slot size on a thread pool so that the interface
// thread never waits for a picture. Only the newest page's work is done; older work is dropped.
// Pictures are looked up in, and added to, the desktop's shared thumbnail cache.
#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <vector>

namespace mimkelv {

struct ThumbnailOptions {
  // The shared cache's folder ($XDG_CACHE_HOME/thumbnails); empty: no cache.
  QString cache_root;
  // Shown at its own size (the thumbnails a PICS file stores), never cached.
  bool as_is = false;
};

// A picture at no more than box, upright; a null image when it cannot be decoded. A fresh cache
// entry is used when there is one; else a JPEG's embedded Exif thumbnail when it is large enough
// and of the picture's shape; else the picture read at a reduced size (JPEG decodes at 1/2, 1/4
// or 1/8, and at 1/8 from the DC coefficients alone when the DC preview takes the file). What
// was made is written to the cache.
QImage ReadThumbnail(const QString& path, QSize box, const ThumbnailOptions& options = {});

class ThumbnailPool : public QObject {
  Q_OBJECT

 public:
  explicit ThumbnailPool(QSize box, QObject* parent = nullptr);
  ~ThumbnailPool() override;

  struct Wanted {
    int slot;
    QString path;
  };
  // A new page: its slots are filled as results arrive (at once from the memory cache); ahead
  // are queued behind them, so that the next page is ready when scrolled to.
  void Request(const std::vector<Wanted>& visible, const std::vector<QString>& ahead,
               const ThumbnailOptions& options = {});
  // Waits for the work in hand and delivers it (tests).
  void WaitForDone();

 signals:
  void thumbnailReady(int slot, const QImage& image);

 private:
  void Start(const QString& path, int priority, const ThumbnailOptions& options);
  void Arrived(const QString& key, const QString& path, const QImage& image);

  QSize box_;
  QThreadPool pool_;
  QHash<QString, int> slots_;  // path -> slot, the page now shown
  // Paths handed to the pool and not yet arrived; the flag tells that the work has begun.
  QHash<QString, std::shared_ptr<std::atomic<bool>>> tasks_;
  QCache<QString, QImage> cache_;
};

}  // namespace mimkelv
