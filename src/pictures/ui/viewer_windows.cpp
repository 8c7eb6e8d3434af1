/*
 * Builds the windows around the picture views: a multi-document frame whose menu bar is refilled
 * from whichever child is active, two directory pickers and a plain white window. The pickers do
 * no file work themselves; they hand the user's decision to a callback, which can read the choice
 * back through the getters. In both pickers the directory list holds the path that counts, and
 * code that moves the drive list to match does so with its signals blocked.
 */
#include "pictures/ui/viewer_windows.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "chooser/file_chooser.h"
#include "pictures/pics_texts.h"
#include "pictures/pictures_controls.h"
#include "pictures/ui/picture_window.h"
#include "pictures/ui/preview_strip_window.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "widgets/twips.h"

namespace mimkelv {

namespace t = pics_texts;

PictureViewerFrame::PictureViewerFrame(QWidget* parent) : QMainWindow(parent) {
  setObjectName(pictures_controls::kFrame);
  setWindowTitle(QString::fromUtf8(t::kFrameCaption));
  area_ = new QMdiArea(this);
  area_->setObjectName(pictures_controls::kMdiArea);
  area_->setBackground(QColor(0x68, 0x8D, 0xB3));
  setCentralWidget(area_);
  menuBar()->setNativeMenuBar(false);
  // Qt passes null here when no sub-window is active any more, which empties the menu bar.
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    ShowMenusOf(sub ? sub->widget() : nullptr);
  });
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
}

// The area announces activations while it is taken apart; the menu bar may be gone by then.
PictureViewerFrame::~PictureViewerFrame() { disconnect(area_, nullptr, this, nullptr); }

// Clearing comes first, so a null child or one of another type leaves the bar empty. Each picture
// window gets Activated before its actions are fetched.
void PictureViewerFrame::ShowMenusOf(QWidget* child) {
  menuBar()->clear();
  if (auto* strip = qobject_cast<PreviewStripWindow*>(child)) {
    strip->Activated();
    for (QAction* a : strip->MenuBarActions()) menuBar()->addAction(a);
    return;
  }
  auto* pic = qobject_cast<PictureWindow*>(child);
  if (!pic) return;
  pic->Activated();
  for (QAction* a : pic->MenuBarActions()) menuBar()->addAction(a);
}

void PictureViewerFrame::closeEvent(QCloseEvent* e) {
  // The callback still finds the sub-windows open. The disconnect must come before they close, or
  // each activation passed on during closing would fill the menu bar again from a window about to
  // go.
  if (on_close) on_close();
  disconnect(area_, nullptr, this, nullptr);
  menuBar()->clear();
  area_->closeAllSubWindows();
  e->accept();
}

OpenPicturesWindow::OpenPicturesWindow(const QString& start_dir, QWidget* parent)
    : QWidget(parent) {
  setObjectName(pictures_controls::kOpenWindow);
  setWindowTitle(QString::fromUtf8(t::kOpenCaption));
  dir1_ = new DirectoryList(this);
  dir1_->setObjectName(pictures_controls::kOpenDirList);
  drive1_ = new DriveList(this);
  drive1_->setObjectName(pictures_controls::kOpenDriveList);
  file1_ = new QListWidget(this);
  file1_->setObjectName(pictures_controls::kOpenFileList);
  auto* open = new QPushButton(QString::fromUtf8(t::kOpenButton), this);
  open->setObjectName(pictures_controls::kOpenOpen);
  auto* cancel = new QPushButton(QString::fromUtf8(t::kCancelButton), this);
  cancel->setObjectName(pictures_controls::kOpenCancel);
  // The inner area of a 6825 x 4380 twips window.
  dir1_->setGeometry(TwipsRect(120, 120, 3000, 2700));
  drive1_->setGeometry(TwipsRect(120, 2940, 3000, 330));
  file1_->setGeometry(TwipsRect(3240, 120, 3300, 3150));
  open->setGeometry(TwipsRect(3240, 3390, 1560, 420));
  cancel->setGeometry(TwipsRect(4980, 3390, 1560, 420));
  // In twips this leaves 6705 x 3880, enough for the file list's right edge at 3240 + 3300 = 6540
  // and the buttons' lower edge at 3390 + 420 = 3810.
  resize(Px(6825 - 120), Px(4380 - 500));
  connect(dir1_, &DirectoryList::pathChanged, this, [this](const QString& dir) {
    // Browsing moves the working directory of the whole process, which is also where
    // CopyPictureWindow starts.
    QDir::setCurrent(dir);
    // A driveChanged emitted by this update would send dir1_ to the drive's root, away from the
    // directory just chosen.
    drive1_->blockSignals(true);
    drive1_->setPath(dir);
    drive1_->blockSignals(false);
    RefreshFiles();
  });
  // Only the directory list is moved here; the files and the working directory follow through its
  // pathChanged.
  connect(drive1_, &DriveList::driveChanged, this, [this](const QString& root) {
    dir1_->setPath(root);
  });
  connect(file1_, &QListWidget::itemDoubleClicked, this, [this] {
    if (on_open) on_open();
  });
  // The button works with nothing selected too, so on_open must expect an empty SelectedName.
  connect(open, &QPushButton::clicked, this, [this] {
    if (on_open) on_open();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (on_cancel) on_cancel();
  });
  ShowDirectory(start_dir);
}

// Refreshes the files itself, so they are right whether or not setPath emits pathChanged; a second
// refresh does no harm because the list is cleared first.
void OpenPicturesWindow::ShowDirectory(const QString& dir) {
  dir1_->setPath(dir);
  drive1_->blockSignals(true);
  drive1_->setPath(dir);
  drive1_->blockSignals(false);
  RefreshFiles();
}

void OpenPicturesWindow::RefreshFiles() {
  file1_->clear();
  // Hidden files are listed and subdirectories are not. Case is ignored in sorting, so b.bmp
  // stands between A.bmp and C.bmp.
  const QStringList files =
      QDir(dir1_->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QString& f : files) {
    if (MatchesPattern(f.toStdString(), t::kOpenPattern)) file1_->addItem(f);
  }
}

QString OpenPicturesWindow::SelectedName() const {
  const QListWidgetItem* item = file1_->currentItem();
  // The current item can be unselected, for instance after a Ctrl+click on it, and then counts as
  // no choice.
  return item && item->isSelected() ? item->text() : QString();
}

QString OpenPicturesWindow::Directory() const { return dir1_->path(); }

CopyPictureWindow::CopyPictureWindow(const QString& file_name, const QString& directory,
                                     QWidget* parent)
    : QDialog(parent), file_name_(file_name), directory_(directory) {
  setObjectName(pictures_controls::kCopyWindow);
  setWindowTitle(QString::fromUtf8(t::kCopyCaption));
  // Closing destroys the window, so it must be created with new, and no pointer to it may be used
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  dir1_ = new DirectoryList(this);
  dir1_->setObjectName(pictures_controls::kCopyDirList);
  drive1_ = new DriveList(this);
  drive1_->setObjectName(pictures_controls::kCopyDriveList);
  auto* copy = new QPushButton(QString::fromUtf8(t::kCopyHere), this);
  copy->setObjectName(pictures_controls::kCopyHere);
  auto* cancel = new QPushButton(QString::fromUtf8(t::kCancelButton), this);
  cancel->setObjectName(pictures_controls::kCopyCancel);
  dir1_->setGeometry(TwipsRect(120, 120, 3030, 2130));
  drive1_->setGeometry(TwipsRect(120, 2340, 3030, 330));
  copy->setGeometry(TwipsRect(120, 2790, 1440, 420));
  cancel->setGeometry(TwipsRect(1710, 2790, 1440, 420));
  setFixedSize(Px(3390 - 120), Px(3450 - 500));
  connect(drive1_, &DriveList::driveChanged, this, [this](const QString& root) {
    dir1_->setPath(root);
  });
  // The window stays open after the click unless the callback closes it.
  connect(copy, &QPushButton::clicked, this, [this] {
    if (on_copy_here) on_copy_here();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  SetTargetDirectory(QDir::currentPath());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

QString CopyPictureWindow::TargetDirectory() const { return dir1_->path(); }

void CopyPictureWindow::SetTargetDirectory(const QString& dir) {
  dir1_->setPath(dir);
  drive1_->blockSignals(true);
  drive1_->setPath(dir);
  drive1_->blockSignals(false);
}

// Qt::Window keeps this a top-level window even when it has a parent.
ThumbnailScratchWindow::ThumbnailScratchWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(pictures_controls::kScratchWindow);
  setAttribute(Qt::WA_DeleteOnClose);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  setStyleSheet("background: white;");
}

}  // namespace mimkelv
