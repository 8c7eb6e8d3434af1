// The window Form4 in its shortcut role, "Make a directory link": a directory and a drive list,
// "Make link" and "Cancel".
#pragma once

#include <QDialog>
#include <functional>

#include "platform/dialogs.h"

namespace mimkelv {

class DirectoryList;

class DirectoryLinkWindow : public QDialog {
  Q_OBJECT

 public:
  // made runs after a shortcut was written (the chooser reloads its lists).
  DirectoryLinkWindow(Dialogs& dialogs, std::string app_dir, std::string start_dir,
                      std::function<void()> made, QWidget* parent = nullptr);
  DirectoryList* Directories() const { return dir_; }
  void MakeLink();

 private:
  Dialogs& dialogs_;
  std::string app_dir_;
  std::function<void()> made_;
  DirectoryList* dir_;
};

}  // namespace mimkelv
