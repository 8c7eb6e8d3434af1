/*
 * Lets the user pick a directory and save a shortcut to it. The drive list steers the directory
 * list, and MakeLink passes the directory shown there to AskAndMakeDirectoryShortcut, then
 * notifies the owner through made_ and closes.
 */
#include "chooser/ui/directory_link_window.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "chooser/chooser_texts.h"
#include "chooser/directory_shortcuts.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "widgets/twips.h"

namespace mimkelv {

DirectoryLinkWindow::DirectoryLinkWindow(Dialogs& dialogs, std::string app_dir,
                                         std::string start_dir, std::function<void()> made,
                                         QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      app_dir_(std::move(app_dir)),
      made_(std::move(made)),
      dir_(new DirectoryList(this)) {
  namespace t = chooser_texts;
  setObjectName("Form4");
  setWindowTitle(t::kMakeLinkCaption);
  // Closing deletes the window, so it has to be created with new and not used after close.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Px(3390), Px(3450));
  dir_->setObjectName("Dir1");
  dir_->setGeometry(TwipsRect(120, 120, 3135, 2115));
  auto* drive = new DriveList(this);
  drive->setObjectName("Drive1");
  drive->setGeometry(TwipsRect(120, 2340, 3135, 315));
  connect(drive, &DriveList::driveChanged, dir_, &DirectoryList::setPath);
  dir_->setPath(QString::fromStdString(start_dir));
  // Reads the path back from the directory list, so the drive list starts from what that list
  // actually took, not from start_dir.
  drive->setPath(dir_->path());
  auto* make = new QPushButton(t::kMakeLink, this);
  make->setObjectName("Command1");
  make->setGeometry(TwipsRect(120, 2820, 1455, 375));
  auto* cancel = new QPushButton(t::kCancel, this);
  cancel->setObjectName("Command2");
  cancel->setGeometry(TwipsRect(1800, 2820, 1455, 375));
  connect(make, &QPushButton::clicked, this, &DirectoryLinkWindow::MakeLink);
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect area = s->availableGeometry();
    // Adding the area's origin keeps the window centred in the usable area when a panel takes up
    // the left or top edge.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

void DirectoryLinkWindow::MakeLink() {
  // False keeps the window open, so the user can choose again.
  if (!AskAndMakeDirectoryShortcut(dialogs_, app_dir_, dir_->path().toStdString())) return;
  if (made_) made_();
  close();
}

}  // namespace mimkelv
