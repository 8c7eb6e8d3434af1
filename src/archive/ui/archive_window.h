// The archive window tovak: one archive's items ten at a time with their icons, the action
// images, the move panel, the menus and the row pop-up, over ArchiveWindowLogic.
#pragma once

#include <QMainWindow>
#include <memory>

#include "archive/archive_window_logic.h"

class QLabel;
class QMenu;
class QScrollBar;
class QTreeWidget;

namespace mimkelv {

class ActionImage;
class DirectoryList;
class DriveList;

class ArchiveWindow : public QMainWindow, public ArchiveWindowView {
  Q_OBJECT

 public:
  // The window's long steps are jobs of jobs.
  ArchiveWindow(AppState& state, ArchiveHost& host, Dialogs& dialogs, Shell& shell,
                ProgramControl& program, ArchiveChooser& chooser, HtxBooks& books, JobRunner& jobs,
                QWidget* parent = nullptr);
  ~ArchiveWindow() override;

  ArchiveWindowLogic& logic() { return *logic_; }
  // Lists, extracts and shows ArchivePath (see ArchiveWindowLogic::Open); false when the window
  // stays hidden.
  bool OpenArchive(std::function<void()> opened = {});

  // ArchiveWindowView
  void SetTitle(const std::string& text) override;
  void SetItemCount(const std::string& text) override;
  void SetCompressedText(const std::string& text) override;
  void SetUncompressedText(const std::string& text) override;
  void SetVisibleRows(const std::vector<std::string>& rows, int selected) override;
  void SetIconCell(int cell, const std::string& path) override;
  void SetScrollBar(bool shown, int maximum, int value) override;
  void ShowBigIcon(const std::string& path) override;
  void HideBigIcon() override;
  void SetHint(const std::string& text) override;
  void ShowWindow() override;
  void HideWindow() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildFace();
  void BuildMovePanel();
  void BuildMenus();
  void OpenMovePanel();

  // Borrowed, so the state must outlive the window; its WorkDir is read again at each opening of
  // the move panel.
  AppState& state_;
  std::unique_ptr<ArchiveWindowLogic> logic_;
  // This and the other raw widget pointers are owned by their Qt parents and must not be deleted
  // here.
  QWidget* panel_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* compressed_ = nullptr;
  QLabel* uncompressed_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* big_icon_ = nullptr;
  QTreeWidget* rows_ = nullptr;
  QScrollBar* bar_ = nullptr;
  // One icon per visible row, counted from 0 here but from 1 in SetIconCell.
  QLabel* cells_[kVisibleRowCount] = {};
  ActionImage* images_[4] = {};
  QWidget* move_panel_ = nullptr;
  QLabel* move_path_ = nullptr;
  DirectoryList* move_dir_ = nullptr;
  DriveList* move_drive_ = nullptr;
  QMenu* popup_ = nullptr;
  // True only while SetVisibleRows or SetScrollBar changes its widget. A new setter that sets off
  // the same signals has to raise it too.
  bool filling_ = false;
  bool closing_by_logic_ = false;
};

}  // namespace mimkelv
