// The picture viewer's smaller windows: the frame frmMDI, the open window frmOpen, the copy
// window (Form4 in its copy role) and the thumbnail scratch window frmResize.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QMdiArea;
class QPushButton;

namespace mimkelv {

class DirectoryList;
class DriveList;

// frmMDI: a multi-document frame over the screen, in its blue-grey, with no menu of its own: the
// menu bar shows the active picture window's menus.
class PictureViewerFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit PictureViewerFrame(QWidget* parent = nullptr);
  ~PictureViewerFrame() override;
  QMdiArea* Area() const { return area_; }
  std::function<void()> on_close;  // before the children go

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void ShowMenusOf(QWidget* child);
  QMdiArea* area_;
};

// frmOpen: "Select a new directory of pictures to open".
class OpenPicturesWindow : public QWidget {
  Q_OBJECT

 public:
  explicit OpenPicturesWindow(const QString& start_dir, QWidget* parent = nullptr);
  // The selected file name (empty when none) and the directory shown.
  QString SelectedName() const;
  QString Directory() const;
  void ShowDirectory(const QString& dir);
  std::function<void()> on_open;
  std::function<void()> on_cancel;

 private:
  void RefreshFiles();
  DirectoryList* dir1_;
  DriveList* drive1_;
  QListWidget* file1_;
};

// Form4 as the copy window "Copy / save": a directory list, a drive list, "Copy here", "Cancel".
class CopyPictureWindow : public QDialog {
  Q_OBJECT

 public:
  CopyPictureWindow(const QString& file_name, const QString& directory, QWidget* parent = nullptr);
  QString FileName() const { return file_name_; }
  QString SourceDirectory() const { return directory_; }
  QString TargetDirectory() const;
  void SetTargetDirectory(const QString& dir);
  std::function<void()> on_copy_here;

 private:
  QString file_name_, directory_;
  DirectoryList* dir1_;
  DriveList* drive1_;
};

// frmResize: shown while thumbnails are made, its caption telling how far.
class ThumbnailScratchWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ThumbnailScratchWindow(QWidget* parent = nullptr);
};

}  // namespace mimkelv
