// The lists window SavPic with its three faces: the list role "Favorite Picture Lists" (the lists
// in three columns, the count of the chosen one and five buttons), the copy role "Copy files on
// favorites list to a directory" (directory, drive and file lists and three buttons) and the
// progress face of the PICS writer and the merge. Each opening shows only its face's controls.
// PictureViewerUi answers its signals.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/progress_panel.h"

class QLabel;
class QListWidget;
class QProgressBar;

namespace mimkelv {

class DirectoryList;
class DriveList;

class FavoriteListsWindow : public QWidget, public ProgressPanel {
  Q_OBJECT

 public:
  enum class Face { kList, kCopy, kProgress };

  explicit FavoriteListsWindow(QWidget* parent = nullptr);
  // The face's caption and controls; the others are hidden.
  void ShowFace(Face face);
  Face face() const { return face_; }

  // The list role.
  void SetNames(const std::vector<std::string>& names);
  void SetCountText(const std::string& text);
  QString SelectedName() const;
  void FocusList();
  std::function<void(const QString& name)> on_click;
  std::function<void(const QString& name)> on_double_click;
  std::function<void()> on_create, on_delete, on_edit, on_help;

  // The copy role: the directory the lists show, and the files of it.
  QString CopyDirectory() const;
  void SetCopyDirectory(const QString& dir);
  void RefreshCopyFiles();
  std::function<void()> on_new_directory, on_copy_files;

  // The progress face.
  void Show(bool with_file_bar) override;
  void SetBar(int bar, int percent) override;
  void Hide() override;

 private:
  Face face_ = Face::kList;
  std::vector<QWidget*> list_face_, copy_face_, progress_face_;
  QListWidget* list_;
  QLabel* count_;
  DirectoryList* dir1_;
  DriveList* drive1_;
  QListWidget* file1_;
  QProgressBar* bars_[2];
  QLabel* percents_[2];
};

}  // namespace mimkelv
