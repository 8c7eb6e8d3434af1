/*
 * Keeps one future per wanted path: Want starts the decoding on the pool, and Take hands over the
 * finished image or decodes on the spot.
 */
#include "pictures/ui/picture_read_ahead.h"

#include <QPromise>
#include <memory>

#include "base/thread_handover.h"
#include "pictures/ui/picture_viewer_ui.h"

namespace mimkelv {

PictureReadAhead::PictureReadAhead() {
  // Two neighbours at a time; the interface thread keeps the other cores.
  pool_.setMaxThreadCount(2);
}

PictureReadAhead::~PictureReadAhead() { pool_.waitForDone(); }

void PictureReadAhead::Want(const std::vector<QString>& paths) {
  std::map<QString, QFuture<QImage>> kept;
  for (const QString& path : paths) {
    // A picture already held or still being decoded is kept, not started again.
    if (auto it = held_.find(path); it != held_.end()) {
      kept.emplace(path, it->second);
      continue;
    }
    auto promise = std::make_shared<QPromise<QImage>>();
    kept.emplace(path, promise->future());
    promise->start();
    pool_.start(HandOver([promise, path] {
      promise->addResult(ReadPicture(path.toStdString()));
      promise->finish();
    }));
  }
  // Letting go drops the future only; a decoding under way runs on, since its task shares the
  // promise.
  held_ = std::move(kept);
}

QImage PictureReadAhead::Take(const QString& path) {
  const auto it = held_.find(path);
  if (it == held_.end()) return ReadPicture(path.toStdString());
  QFuture<QImage> future = it->second;
  // Erased first, so a picture is handed out once.
  held_.erase(it);
  future.waitForFinished();
  return future.resultCount() > 0 ? future.result() : ReadPicture(path.toStdString());
}

bool PictureReadAhead::Ready(const QString& path) const {
  const auto it = held_.find(path);
  return it != held_.end() && it->second.isFinished();
}

}  // namespace mimkelv
