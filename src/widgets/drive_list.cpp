/*
 * Offers the mounted volumes in a combo box and passes on each change of the selected text as
 * driveChanged, whether the user or setPath caused it.
 */
#include "widgets/drive_list.h"

#include <QStorageInfo>

namespace mimkelv {

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  Refresh();
  connect(this, &QComboBox::currentTextChanged, this, &DriveList::driveChanged);
}

void DriveList::Refresh() {
  // Emptying and refilling would otherwise announce selections that nobody made.
  const QSignalBlocker block(this);
  const QString keep = currentText();
  clear();
  QStringList roots;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (v.isValid() && v.isReady() && !roots.contains(v.rootPath())) roots << v.rootPath();
  }
  if (!roots.contains("/")) roots.prepend("/");
  roots.sort();
  addItems(roots);
  const int i = findText(keep);
  // If the earlier volume is gone, the first root in sorted order is selected.
  setCurrentIndex(i >= 0 ? i : 0);
}

void DriveList::setPath(const QString& path) {
  const QString root = QStorageInfo(path).rootPath();
  int best = -1;
  int best_len = -1;
  for (int i = 0; i < count(); ++i) {
    const QString r = itemText(i);
    // The added slash keeps /mnt/a from claiming /mnt/ab. For /home/me both "/" and "/home" match,
    // and the longer "/home" wins.
    const bool holds = r == root || path == r || path.startsWith(r.endsWith('/') ? r : r + '/');
    if (holds && r.size() > best_len) {
      best = i;
      best_len = static_cast<int>(r.size());
    }
  }
  if (best >= 0) setCurrentIndex(best);
}

}  // namespace mimkelv
