// The left preview strip tittwo ("Left side picture preview"): 14 thumbnail slots under the
// "Files" and "Favorites" tabs, a scroll bar, a close picture and the menus it gives the frame.
// It shows what it is given; PictureViewerUi decides what that is.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "pictures/preview_strip.h"
#include "pictures/ui/thumbnail_pool.h"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;

namespace mimkelv {

class PreviewStripWindow : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<void()> scrolled;
    std::function<void(bool favorites)> tab;  // a tab label or its File menu entry
    std::function<void()> favorites_right_press;
    std::function<void(int slot, Qt::MouseButton button)> slot_released;
    std::function<void()> remove;
    std::function<void()> remove_file;
    std::function<void()> close;
    std::function<void()> change_directory;
    std::function<void(int entry, const std::string& caption)> recent;
    std::function<void()> fill_recent;  // the captions, as the File menu opens
    std::function<void()> exit;
    std::function<void(int entry)> favorites_menu;  // 1 lists, 2 HTX, 3 copy, 4 PICS, 5 what
    std::function<void()> help;
    std::function<void()> why_blocked;
    std::function<void()> about;
  };

  PreviewStripWindow(int page_size, Hooks hooks, QWidget* parent = nullptr);
  ~PreviewStripWindow() override;

  int page_size() const { return page_size_; }
  bool FavoritesTab() const { return favorites_tab_; }
  // The tab's look and ticks; the scroll bar goes back to 0 and hides.
  void SelectTab(bool favorites);
  int Value() const;
  // Clears the slots and shows the page: contents for items page.first onward.
  struct SlotContent {
    QString path;
    PreviewItemKind kind;
  };
  void ShowPage(const PreviewPage& page, const std::vector<SlotContent>& contents,
                const std::vector<QString>& ahead, const ThumbnailOptions& options);
  // The right-button menu with one of its entries enabled.
  void ShowRightMenu(bool favorites_view, QPoint global);
  QMenu* RightMenu() const { return right_; }
  void SetRecentCaptions(const std::array<std::string, 15>& captions);
  QList<QAction*> MenuBarActions() const { return bar_actions_; }
  // Activation starts the one-second timer that sends the strip behind the picture windows.
  void Activated();
  QTimer& behind_timer() { return behind_; }
  ThumbnailPool& thumbnails() { return *pool_; }
  QLabel* Slot(int i) const { return slots_[static_cast<std::size_t>(i)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void BuildMenus();
  void ShowTabLook();

  int page_size_;
  Hooks hooks_;
  bool favorites_tab_ = false;
  bool filling_ = false;
  std::array<QLabel*, kPreviewSlots> slots_{};
  QScrollBar* scroll_;
  QLabel* files_;
  QLabel* favorites_;
  QLabel* close_;
  QMenu* right_ = nullptr;
  QAction* remove_ = nullptr;
  QAction* delete_ = nullptr;
  QMenu* recent_ = nullptr;
  QList<QAction*> recent_entries_;
  QAction* show_files_ = nullptr;
  QAction* show_favorites_ = nullptr;
  QList<QAction*> bar_actions_;
  QTimer behind_;
  ThumbnailPool* pool_;
};

// The picture of a file-type category (1 to 11): the desktop theme's, else a drawn one.
QPixmap CategoryPicture(int category, QSize size);

}  // namespace mimkelv
