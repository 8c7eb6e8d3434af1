// The neighbours of a picture window's picture, decoded on a worker thread while the picture
// is looked at, so that an arrow key shows the next one at once.
#pragma once

#include <QFuture>
#include <QImage>
#include <QString>
#include <QThreadPool>
#include <map>
#include <vector>

namespace mimkelv {

class PictureReadAhead {
 public:
  PictureReadAhead();
  ~PictureReadAhead();
  PictureReadAhead(const PictureReadAhead&) = delete;
  PictureReadAhead& operator=(const PictureReadAhead&) = delete;

  // Starts reading the paths not yet in hand; what is held for other paths is let go.
  void Want(const std::vector<QString>& paths);
  // The picture at path: the one read ahead (waiting for it when it is still being read), else
  // read now. Null when it cannot be decoded.
  QImage Take(const QString& path);
  // Read ahead and finished (tests).
  bool Ready(const QString& path) const;

 private:
  QThreadPool pool_;
  std::map<QString, QFuture<QImage>> held_;
};

}  // namespace mimkelv
