// A drive list: the mounted volumes, shown by their root paths. Its "path" is the root of the
// volume that holds the path given to it.
#pragma once

#include <QComboBox>
#include <QString>

namespace mimkelv {

class DriveList : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(QString path READ path WRITE setPath NOTIFY driveChanged)

 public:
  explicit DriveList(QWidget* parent = nullptr);
  QString path() const { return currentText(); }
  // Selects the volume that holds path (the longest mount root that contains it).
  void setPath(const QString& path);
  void Refresh();

 signals:
  void driveChanged(const QString& root);
};

}  // namespace mimkelv
