// A directory list: the folders from the root down to the current one, then the current one's
// sub-folders. A single click enters a folder; every change of "path" is announced.
#pragma once

#include <QListWidget>
#include <QString>

namespace mimkelv {

class DirectoryList : public QListWidget {
  Q_OBJECT
  Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)

 public:
  explicit DirectoryList(QWidget* parent = nullptr);
  QString path() const { return path_; }
  void setPath(const QString& path);
  void Refresh();

 signals:
  void pathChanged(const QString& path);

 private:
  QString path_;
};

}  // namespace mimkelv
