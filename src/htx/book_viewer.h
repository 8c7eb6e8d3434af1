// The HTX viewer Form7 without its widgets: the book's files and pages, the page arithmetic,
// the counter, the contents listing, the resize rules, the sizing mode and the closing steps.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_hooks.h"
#include "core/app_state.h"
#include "htx/book_format.h"
#include "htx/page_titles.h"
#include "platform/dialogs.h"
#include "platform/form_view.h"
#include "platform/shell.h"

namespace mimkelv {

// The viewer's default outer size (twips) and the parts of it that are not page.
inline constexpr int kViewerDefaultWidth = 9495;
inline constexpr int kViewerDefaultHeight = 6960;
inline constexpr int kCommand2Width = 975;
// The contents frame.
inline constexpr int kContentsFrameWidth = 7200;
inline constexpr int kContentsFrameHeight = 5100;

// The buttons Command3(0..4).
enum class ViewerButton { kBack = 0, kFirst = 1, kPrevious = 2, kNext = 3, kLast = 4 };

// "Page " n " of " m for the page last loaded.
std::string CounterText(int current_page_index, int page_count);
// The page index a button goes to from the page last loaded; nullopt when it does nothing
// (and for "< Back", which is the history's).
std::optional<int> ButtonTarget(ViewerButton button, int current_page_index, int page_count);
// The index of the last page that is the same file as address; nullopt when none is.
std::optional<int> PageIndexOf(const std::vector<std::string>& pages, const std::string& address);

// Where the resize rules put the controls for an outer window size (twips).
struct ViewerLayout {
  int browser_width = 0, browser_height = 0;
  int size_button_width = 0, close_left = 0;
};
ViewerLayout LayoutFor(int window_width, int window_height);

// The window centred at its default size on a screen.
WindowPlace DefaultViewerRect(double screen_width, double screen_height);

// The viewer window as its logic sees it (FormView for the named controls).
class HtxViewerView : public virtual FormView {
 public:
  virtual void Navigate(const std::string& path) = 0;
  virtual void GoBack() = 0;
  // The outer window in twips, and the screen.
  virtual WindowPlace WindowRect() const = 0;
  virtual void SetWindowRect(const WindowPlace& rect) = 0;
  virtual double ScreenWidth() const = 0;
  virtual double ScreenHeight() const = 0;
  virtual void SetBrowserSize(int width, int height) = 0;
  // Centres the contents frame on the covering panel, both over the whole window.
  virtual void PlaceContentsPanel() = 0;
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  // Runs work off the interface thread, then what it returns on the interface thread (never
  // when the window is gone by then).
  virtual void RunInBackground(std::function<std::function<void()>()> work) = 0;
};

// The main window, as the viewer hands the program back to it.
class ViewerHost {
 public:
  virtual ~ViewerHost() = default;
  virtual void ResetMainOptions() = 0;
  virtual void HideOptionsLabel() = 0;
  virtual void ShowMainWindow() = 0;
  virtual void ShowAboutBox() = 0;
};

struct ViewerCaptions {
  std::string caption, help_item, about_item;
};
ViewerCaptions ViewerCaptionsForEdition(int edition);

class HtxViewerLogic {
 public:
  HtxViewerLogic(AppState& state, HtxViewerView& view, ViewerHost& host, Dialogs& dialogs,
                 Shell& shell)
      : state_(state), view_(view), host_(host), dialogs_(dialogs), shell_(shell) {}

  // The window's load: the default size centred, page index 0, the edition texts.
  void Load();
  // OpenHtxBook: the extracted book into the viewer, placed by its "index.r29", on page 1.
  void OpenBook(const ExtractedBook& book);
  // The create-archive wizard's sizing pass on one page.
  void OpenSizing(const std::string& page_path);

  // Every move, resize and first show.
  void Resized();
  void TitleChanged(const std::string& title);
  void NavigationCompleted(const std::string& address);
  void Press(ViewerButton button);
  // "Contents" and "&Goto page...": the listing of every page's title.
  void BuildContents();
  void ContentsRowClicked(int row);
  void CloseContents();
  // "&Open".
  void OpenMenu();
  // A link to an address outside the book, clicked.
  void OpenOutsideLink(const std::string& address);
  void OpenHelp();
  void ShowAbout() { host_.ShowAboutBox(); }
  // The window closes, whichever way.
  void Closed();

  const std::vector<std::string>& BookFiles() const { return book_.BookFiles; }
  // A link's or a picture's file as the book holds it (see BookFileFor).
  std::string BookFile(const std::string& path) const { return BookFileFor(book_.BookFiles, path); }
  const std::vector<std::string>& BookPages() const { return book_.BookPages; }
  int CurrentPageIndex() const { return current_; }
  bool SizingMode() const { return book_.BookFiles.empty(); }

 private:
  void GoToPage(int index);

  AppState& state_;
  HtxViewerView& view_;
  ViewerHost& host_;
  Dialogs& dialogs_;
  Shell& shell_;
  Book book_;
  std::set<std::string> working_copies_;
  int current_ = 0;
  // Counts the contents listings asked for: a listing that finishes after a newer one was
  // asked for, or after the book closed, is dropped.
  int contents_run_ = 0;
};

}  // namespace mimkelv
