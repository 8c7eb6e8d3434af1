// Thumbnails for the preview strip, decoded at slot size on a thread pool so that the interface
// thread never waits for a picture. Only the newest page's work is done; older work is dropped.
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

// A picture read at no more than box (JPEG decodes at 1/2, 1/4 or 1/8 of its size this way),
// upright; a null image when it cannot be decoded.
QImage ReadThumbnail(const QString& path, QSize box);

class ThumbnailPool : public QObject {
  Q_OBJECT

 public:
  explicit ThumbnailPool(QSize box, QObject* parent = nullptr);
  ~ThumbnailPool() override;

  struct Wanted {
    int slot;
    QString path;
  };
  // A new page: its slots are filled as results arrive (at once from the cache); ahead are
  // decoded after them so that the next page is ready when scrolled to.
  void Request(const std::vector<Wanted>& visible, const std::vector<QString>& ahead);
  // Waits for the work in hand (tests).
  void WaitForDone() { pool_.waitForDone(); }

 signals:
  void thumbnailReady(int slot, const QImage& image);

 private:
  void Start(const QString& path, int priority);
  void Arrived(int generation, const QString& path, const QImage& image);

  QSize box_;
  QThreadPool pool_;
  std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
  QHash<QString, int> slots_;     // path -> slot, the page now shown
  QHash<QString, bool> pending_;  // paths being decoded for this page
  QCache<QString, QImage> cache_;
};

}  // namespace mimkelv
