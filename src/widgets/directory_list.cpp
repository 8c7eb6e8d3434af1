/*
 * Shows the current folder's ancestors and sub-folders as indented rows, each carrying its full
 * path as item data. Clicks and outside callers both end in setPath, which checks the path,
 * rebuilds the rows and then signals a change.
 */
#include "widgets/directory_list.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

namespace mimkelv {
namespace {

constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
  // Entered after the click is handled: the refresh deletes the clicked item.
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The path is copied out because the item will be gone when the queued call runs.
    const QString target = item->data(kPathRole).toString();
    QMetaObject::invokeMethod(
        this, [this, target] { setPath(target); }, Qt::QueuedConnection);
  });
}

// A path that is not a folder is ignored. The same folder again rereads the rows but sends no
// signal, which lets connected lists set each other without looping.
void DirectoryList::setPath(const QString& path) {
  const QFileInfo info(path);
  if (!info.isDir()) return;
  const QString clean = QDir::cleanPath(info.absoluteFilePath());
  const bool changed = clean != path_;
  path_ = clean;
  Refresh();
  if (changed) emit pathChanged(path_);
}

void DirectoryList::Refresh() {
  clear();
  if (path_.isEmpty()) return;
  QFileIconProvider icons;
  QStringList chain;
  // For /a/b the chain becomes "/", "/a", "/a/b", indented by 0, 2 and 4 spaces; depth then stands
  // at 3, so sub-folders get 6.
  for (QDir d(path_);;) {
    chain.prepend(d.absolutePath());
    if (d.isRoot() || !d.cdUp()) break;
  }
  int depth = 0;
  for (const QString& p : chain) {
    const QString label = p == "/" ? p : QFileInfo(p).fileName();
    auto* item = new QListWidgetItem(icons.icon(QFileIconProvider::Folder),
                                     QString(depth * 2, ' ') + label, this);
    item->setData(kPathRole, p);
    ++depth;
  }
  // Must come before the sub-folders are added, while the last row is still the current folder.
  setCurrentRow(count() - 1);
  const QDir dir(path_);
  for (const QFileInfo& sub :
       dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(icons.icon(QFileIconProvider::Folder),
                                     QString(depth * 2, ' ') + sub.fileName(), this);
    item->setData(kPathRole, sub.absoluteFilePath());
  }
}

}  // namespace mimkelv
