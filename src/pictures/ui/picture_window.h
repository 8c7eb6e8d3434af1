// The picture window frmPic: one picture in its picture area, with the view of PictureView
// (zoom, scroll bars, stretch mode, flips), its menus for the frame's menu bar and its popup.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "pictures/picture_paging.h"
#include "pictures/picture_view.h"

class QMenu;
class QAction;
class QScrollBar;

namespace mimkelv {

class PictureArea;

class PictureWindow : public QWidget {
  Q_OBJECT

 public:
  // What the frame does for a window's menu entries.
  struct Hooks {
    std::function<void()> open;
    std::function<void(int entry, const std::string& caption)> recent;
    std::function<void(PictureWindow*)> save_as_copy;
    // The Favorites entries: 0 add this picture, 1 the lists window, 2 HTX album, 3 copy to a
    // directory, 4 PICS file, 5 what lists are.
    std::function<void(int entry, PictureWindow*)> favorites;
    std::function<void(QMenu*)> fill_window_menu;
    std::function<void()> help;
    std::function<void()> why_blocked;
    std::function<void()> about;
    // The arrow keys and Page Up/Down: the next or previous picture of the directory.
    std::function<void(PictureWindow*, PageStep)> page;
  };

  PictureWindow(int number, QImage picture, const QString& caption, std::string directory,
                std::string app_dir, Hooks hooks, QWidget* parent = nullptr);

  int number() const { return number_; }
  const std::string& directory() const { return directory_; }
  const PictureView& view() const { return view_; }
  // The entries of the frame's menu bar while this window is active.
  QList<QAction*> MenuBarActions() const { return bar_actions_; }
  QMenu* Popup() const { return popup_; }
  void SetSaveAsCopyEnabled(bool enabled);
  // On activation: the favorites entry is enabled exactly when the window has a directory.
  void Activated();
  void FillRecentDirectoriesMenu();

  // The view operations, as the menus run them.
  void ZoomToLevel(int k);
  void ZoomIn();
  void ZoomOut();
  // Key F, and a picture that opens larger than its window: fit it whole, keeping its shape.
  void FitToWindow();
  // F11: the picture alone on the whole screen, fitted; F11 again or Esc comes back.
  void ToggleFullScreen();
  bool full_screen() const { return full_screen_; }
  void ToggleStretchMode();
  void ToggleScrollBars();
  void FlipPicture(PictureView::Flip direction);
  // Another picture in this window (paging): a fresh view of it that keeps the window's size,
  // its stretch mode and its scroll-bar switch.
  void ShowPicture(QImage picture, const QString& caption);

 signals:
  // Leaving stretch mode: the window asks for this picture-area size (pixels).
  void areaSizeRequested(QSize size);
  void closeRequested();
  // The picture has been drawn for the first time.
  void firstPainted();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Ctrl + wheel goes through the zoom levels.
  void wheelEvent(QWheelEvent* e) override;

 private:
  void BuildMenus();
  void LayoutPictureWindow();
  void ShowTicks();

  int number_;
  int wheel_eighths_ = 0;  // of a wheel turn not yet a zoom step
  bool full_screen_ = false;
  QRect windowed_place_;  // in the frame, to come back to
  std::string directory_;
  std::string app_dir_;
  Hooks hooks_;
  QImage picture_;
  PictureView view_;
  PictureArea* area_;
  QScrollBar* hbar_;
  QScrollBar* vbar_;
  QList<QAction*> bar_actions_;
  QMenu* popup_ = nullptr;
  QMenu* recent_ = nullptr;
  QList<QAction*> recent_entries_;
  QAction* save_as_ = nullptr;
  QAction* scrollbars_ = nullptr;
  QAction* add_favorite_ = nullptr;
  QAction* popup_add_favorite_ = nullptr;
  QAction* stretch_ = nullptr;
  QAction* normal_ = nullptr;
  QAction* popup_stretch_ = nullptr;
  QAction* popup_normal_ = nullptr;
};

}  // namespace mimkelv
