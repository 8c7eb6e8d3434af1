#include "htx/book_viewer.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "core/edition.h"
#include "htx/htx_controls.h"
#include "htx/htx_texts.h"

namespace mimkelv {
namespace {
namespace t = htx_texts;

// The same file whatever the spelling of its path (links, "./", symbolic links).
std::string CanonicalPath(const std::string& path) {
  // With an error code, a path that cannot be resolved does not throw; the fallback tidies the
  // text alone and follows no links.
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(path, ec);
  if (ec) return std::filesystem::path(path).lexically_normal().string();
  return p.string();
}

// A page's title as a browser's caption shows it: each run of blanks and line ends one space,
// none at either end (the picture book's pages hold their title on a line of its own).
std::string CaptionOfTitle(const std::string& title) {
  std::string caption;
  bool blank = false;
  for (const char ch : title) {
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f') {
      blank = !caption.empty();
      continue;
    }
    if (blank) caption += ' ';
    blank = false;
    caption += ch;
  }
  return caption;
}

}  // namespace

std::string CounterText(int current_page_index, int page_count) {
  return t::kPagePrefix + std::to_string(current_page_index + 1) + t::kPageOf +
         std::to_string(page_count);
}

// With 5 pages and current 4, kNext gives nothing, kPrevious gives 3 and kLast gives 4: the first
// and last buttons name a target even when that page is already shown.
std::optional<int> ButtonTarget(ViewerButton button, int current, int count) {
  if (count <= 0) return std::nullopt;
  switch (button) {
    case ViewerButton::kBack:
      return std::nullopt;
    case ViewerButton::kFirst:
      return 0;
    case ViewerButton::kPrevious:
      if (current != 0 && current - 1 < count) return current - 1;
      return std::nullopt;
    case ViewerButton::kNext:
      if (current < count - 1) return current + 1;
      return std::nullopt;
    case ViewerButton::kLast:
      return count - 1;
  }
  return std::nullopt;
}

// The loop runs on after a match, so a file listed twice yields its later index.
std::optional<int> PageIndexOf(const std::vector<std::string>& pages, const std::string& address) {
  const std::string wanted = CanonicalPath(address);
  std::optional<int> found;
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (CanonicalPath(pages[i]) == wanted) found = static_cast<int>(i);
  return found;
}

// At the default 9495 by 6960 the browser gets 9435 by 6020, and both the size button's width and
// the close button's left come to 8400. Small windows give negative values, which Resized has to
// filter out.
ViewerLayout LayoutFor(int w, int h) {
  return {w - 60, h - 940, w - 120 - kCommand2Width, w - kCommand2Width - 120};
}

// The cast drops the fraction: on a screen 15360 wide, (15360 - 9495) / 2 = 2932.5 becomes 2932.
WindowPlace DefaultViewerRect(double screen_width, double screen_height) {
  WindowPlace r;
  r.width = kViewerDefaultWidth;
  r.height = kViewerDefaultHeight;
  // In whole twips.
  r.left = static_cast<double>(static_cast<long long>((screen_width - kViewerDefaultWidth) / 2));
  r.top = static_cast<double>(static_cast<long long>((screen_height - kViewerDefaultHeight) / 2));
  return r;
}

ViewerCaptions ViewerCaptionsForEdition(int edition) {
  switch (edition) {
    case 1:
      return {kProEditionName, std::string("&Help for ") + kProEditionName,
              std::string("&About ") + kProEditionName + "..."};
    case 2:
      return {kMimEditionName, std::string("&Help for ") + kMimEditionName,
              std::string("&About ") + kMimEditionName + "..."};
    default:
      return {"ZIP Kelvora 2002", "Help for ZIP Kelvora 2002", "About ZIP Kelvora 2002..."};
  }
}

void HtxViewerLogic::Load() {
  book_ = {};
  working_copies_.clear();
  current_ = 0;
  ++contents_run_;
  const ViewerCaptions captions = ViewerCaptionsForEdition(state_.Edition);
  view_.SetText(htx_controls::kWindow, captions.caption);
  view_.SetText(htx_controls::kHelpItem, captions.help_item);
  view_.SetText(htx_controls::kAboutItem, captions.about_item);
  view_.SetVisible(htx_controls::kFindInBook, false);
  view_.SetVisible(htx_controls::kContentsPanel, false);
  for (const char* n : {htx_controls::kSizeButton, htx_controls::kClose, htx_controls::kLastPage,
                        htx_controls::kContents})
    view_.SetVisible(n, true);
  view_.SetText(htx_controls::kCounter, "");
  view_.SetWindowRect(DefaultViewerRect(view_.ScreenWidth(), view_.ScreenHeight()));
}

void HtxViewerLogic::OpenBook(const ExtractedBook& extracted) {
  Load();
  book_ = MakeBook(extracted.files);
  for (const std::string& f : book_.BookFiles)
    if (extracted.working_copies.count(f)) working_copies_.insert(f);
  // The book's own "index.r29" (a file of that name that the book did not bring is not read).
  std::string geometry_dir;
  for (const std::string& f : book_.BookFiles) {
    const SplitResult s = SplitPath(f);
    if (s.name == t::kGeometryFile && working_copies_.count(f)) geometry_dir = s.dir;
  }
  if (!geometry_dir.empty()) {
    view_.SetWindowRect(ReadBookGeometry(geometry_dir, view_.WindowRect(), view_.ScreenWidth(),
                                         view_.ScreenHeight()));
  }
  const int pages = static_cast<int>(book_.BookPages.size());
  view_.SetText(htx_controls::kCounter, CounterText(0, pages));
  current_ = 0;
  if (pages > 0) view_.Navigate(book_.BookPages.front());
  view_.ShowWindow();
  Resized();
  state_.NoCommandFile = 3;
}

void HtxViewerLogic::OpenSizing(const std::string& page_path) {
  Load();
  view_.SetText(htx_controls::kWindow, page_path);
  view_.Navigate(page_path);
  view_.SetText(htx_controls::kWindow, t::kSizingCaption);
  view_.SetVisible(htx_controls::kLastPage, false);
  view_.SetVisible(htx_controls::kContents, false);
  view_.ShowWindow();
  Resized();
}

void HtxViewerLogic::Resized() {
  if (!book_.BookFiles.empty()) {
    view_.SetVisible(htx_controls::kSizeButton, false);
    view_.SetVisible(htx_controls::kClose, false);
  }
  const WindowPlace r = view_.WindowRect();
  const ViewerLayout l = LayoutFor(static_cast<int>(r.width), static_cast<int>(r.height));
  // A step that would give a negative size (a minimised window) is skipped.
  if (l.browser_width >= 0 && l.browser_height >= 0)
    view_.SetBrowserSize(l.browser_width, l.browser_height);
  if (l.size_button_width >= 0) view_.SetWidth(htx_controls::kSizeButton, l.size_button_width);
  if (l.close_left >= 0)
    view_.Move(htx_controls::kClose, l.close_left, view_.Top(htx_controls::kClose));
  state_.ViewerGeometry.Top = static_cast<float>(r.top);
  state_.ViewerGeometry.Left = static_cast<float>(r.left);
  state_.ViewerGeometry.Width = static_cast<float>(r.width);
  state_.ViewerGeometry.Height = static_cast<float>(r.height);
}

void HtxViewerLogic::TitleChanged(const std::string& title) {
  // The sizing pass keeps its instruction in the caption.
  if (SizingMode()) return;
  const std::string caption = CaptionOfTitle(title);
  if (!caption.empty()) view_.SetText(htx_controls::kWindow, caption);
}

void HtxViewerLogic::NavigationCompleted(const std::string& address) {
  if (SizingMode()) return;
  if (const auto i = PageIndexOf(book_.BookPages, address)) current_ = *i;
  view_.SetText(htx_controls::kCounter,
                CounterText(current_, static_cast<int>(book_.BookPages.size())));
}

// Does not set current_; that waits for NavigationCompleted. An index out of range, such as a row
// of -1, is ignored.
void HtxViewerLogic::GoToPage(int index) {
  if (index >= 0 && index < static_cast<int>(book_.BookPages.size()))
    view_.Navigate(book_.BookPages[index]);
}

void HtxViewerLogic::Press(ViewerButton button) {
  if (button == ViewerButton::kBack) {
    view_.GoBack();
    return;
  }
  if (const auto target =
          ButtonTarget(button, current_, static_cast<int>(book_.BookPages.size())))
    GoToPage(*target);
}

void HtxViewerLogic::BuildContents() {
  WindowPlace r = view_.WindowRect();
  if (kContentsFrameWidth > r.width || kContentsFrameHeight > r.height) {
    if (kContentsFrameWidth > r.width) r.width = kContentsFrameWidth + 100;
    if (kContentsFrameHeight > r.height) r.height = kContentsFrameHeight + 500;
    view_.SetWindowRect(r);
    Resized();
  }
  view_.PlaceContentsPanel();
  view_.ClearItems(htx_controls::kFileNames);
  view_.ClearItems(htx_controls::kTitles);
  view_.SetVisible(htx_controls::kTitles, false);
  view_.SetVisible(htx_controls::kContentsPanel, true);
  // The pages are read off the interface thread, so the waiting text is painted meanwhile.
  const int run = ++contents_run_;
  view_.RunInBackground([this, run, pages = book_.BookPages] {
    auto rows = std::make_shared<std::vector<ContentsRow>>(mimkelv::BuildContents(pages));
    return std::function<void()>([this, run, rows] {
      if (run != contents_run_) return;
      for (const ContentsRow& row : *rows) {
        view_.AddItem(htx_controls::kFileNames, row.file_name);
        view_.AddItem(htx_controls::kTitles, row.title_text);
      }
      view_.SetVisible(htx_controls::kTitles, true);
    });
  });
}

void HtxViewerLogic::ContentsRowClicked(int row) {
  GoToPage(row);
  view_.SetVisible(htx_controls::kContentsPanel, false);
}

void HtxViewerLogic::CloseContents() { view_.SetVisible(htx_controls::kContentsPanel, false); }

void HtxViewerLogic::OpenMenu() { dialogs_.Message(t::kOpenMessage); }

void HtxViewerLogic::OpenOutsideLink(const std::string& address) { shell_.OpenAddress(address); }

void HtxViewerLogic::OpenHelp() { shell_.OpenHelp(EditionHelpFile(state_.Edition)); }

// The files must be deleted before book_ and working_copies_ are cleared, as both decide what
// goes. A second call finds book_ empty and returns, so the host is not reset twice.
void HtxViewerLogic::Closed() {
  if (SizingMode()) return;
  // Only what the book's extraction wrote; a file of the user's of the same name stays.
  for (const std::string& f : book_.BookFiles)
    if (working_copies_.count(f)) RemoveFile(f);
  book_ = {};
  working_copies_.clear();
  current_ = 0;
  ++contents_run_;
  host_.ResetMainOptions();
  host_.HideOptionsLabel();
  host_.ShowMainWindow();
  view_.HideWindow();
}

}  // namespace mimkelv
