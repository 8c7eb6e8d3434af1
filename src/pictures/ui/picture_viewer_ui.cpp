/*
 * Connects the picture viewer's windows with its state and logic. One frame holds the preview
 * strip, the open window and the picture windows as sub-windows, while the lists window stands
 * apart. The windows report through hooks to this object, which works out what to show and pushes
 * it back into them. They delete themselves on close, so the pointers to them are tested before
 * use and a missing window is made again on demand. Copying favorites and writing a PICS file run
 * as jobs, each with a closing function that updates the windows.
 */
#include "pictures/ui/picture_viewer_ui.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QCursor>
#include <QScreen>
#include <filesystem>

#include "app/help_actions.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "chooser/recent_directories.h"
#include "pictures/pics_job.h"
#include "pictures/pics_texts.h"
#include "pictures/thumbnail.h"
#include "pictures/thumbnail_cache.h"
#include "pictures/favorite_lists.h"
#include "pictures/preview_strip.h"
#include "pictures/ui/favorite_lists_window.h"
#include "pictures/ui/picture_read_ahead.h"
#include "pictures/ui/picture_window.h"
#include "pictures/ui/preview_strip_window.h"
#include "pictures/ui/viewer_windows.h"
#include "platform/job_dialogs.h"
#include "system/trash.h"
#include "system/xdg_dirs.h"
#include "widgets/twips.h"

namespace mimkelv {

namespace t = pics_texts;

// Gives a null image when the file cannot be decoded, which callers test. PictureReadAhead calls
// this on its pool threads, so it has to stay with QImage; QPixmap belongs to the interface
// thread.
QImage ReadPicture(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  // The content decides, not the extension, so a PNG named .jpg still opens.
  reader.setDecideFormatFromContent(true);
  // Applies the orientation stored in the file, so a photograph taken upright may come out with
  // width and height swapped.
  reader.setAutoTransform(true);
  return reader.read();
}

// The PICS writer's events as the interface shows them: the thumbnail captions on the scratch
// window, then the progress panel.
class PictureViewerUi::PicsProgress : public PicsWriteObserver {
 public:
  PicsProgress(ProgressPanel& panel, QWidget* scratch) : panel_(panel), scratch_(scratch) {}
  void ThumbnailStarted(std::size_t j, std::size_t n) override {
    // j counts from 0 and the caption from 1: the first of 12 pictures shows as 1 and 12. The
    // scratch window may have been closed by now, hence the test.
    if (scratch_)
      scratch_->setWindowTitle(QString::fromUtf8(t::kCreatingThumbview) + QString::number(j + 1) +
                               QString::fromUtf8(t::kOf) + QString::number(n));
  }
  // The panel appears only now, so that it does not compete with the scratch window's captions. A
  // write without thumbnails shows it from WritePicsFileWithProgress.
  void ThumbnailsDone() override {
    if (scratch_) scratch_->close();
    panel_.Show(true);
  }
  void OverallProgress(int percent) override { panel_.SetBar(0, percent); }
  void FileProgress(int percent) override { panel_.SetBar(1, percent); }
  QWidget* scratch() const { return scratch_.data(); }

 private:
  ProgressPanel& panel_;
  QPointer<QWidget> scratch_;
};

// Null stands for no panel of the caller's: progress then goes to the lists window through
// savpic_progress_.
PictureViewerUi::PictureViewerUi(AppState& state, Dialogs& dialogs, Shell& shell, JobRunner& jobs,
                                 PictureLoader& loader)
    : PictureViewerUi(state, dialogs, shell, jobs, nullptr, loader) {}

PictureViewerUi::PictureViewerUi(AppState& state, Dialogs& dialogs, Shell& shell, JobRunner& jobs,
                                 ProgressPanel& progress, PictureLoader& loader)
    : PictureViewerUi(state, dialogs, shell, jobs, &progress, loader) {}

// The lists window's face is named only here, once the object's construction has begun: a
// delegating constructor may not refer to a member.
PictureViewerUi::PictureViewerUi(AppState& state, Dialogs& dialogs, Shell& shell, JobRunner& jobs,
                                 ProgressPanel* progress, PictureLoader& loader)
    : state_(state),
      dialogs_(dialogs),
      shell_(shell),
      jobs_(jobs),
      progress_(progress ? *progress : savpic_progress_),
      loader_(loader),
      logic_(state, dialogs, *this, jobs),
      read_ahead_(std::make_unique<PictureReadAhead>()) {}

// The jobs go first, as their functions use this object and its windows. The windows are deleted
// here in the body, not left to later, because the strip and the picture windows signal this
// object as they die, and the handlers need logic_ and read_ahead_ alive.
PictureViewerUi::~PictureViewerUi() {
  copy_job_.reset();
  pics_job_.reset();
  delete lists_.data();
  if (frame_) {
    // Cleared so that the dying frame does not call back; the extracted files are deleted once
    // more below in any case.
    frame_->on_close = nullptr;
    delete frame_.data();
  }
  logic_.DeleteExtractedFiles();
}

PictureViewerFrame* PictureViewerUi::Frame() const { return frame_.data(); }
OpenPicturesWindow* PictureViewerUi::OpenWindow() const { return open_.data(); }

std::vector<PictureWindow*> PictureViewerUi::PictureWindows() const {
  std::vector<PictureWindow*> windows;
  if (!frame_) return windows;
  // The area also holds the strip and the open window; the cast leaves them out.
  for (QMdiSubWindow* sub : frame_->Area()->subWindowList(QMdiArea::CreationOrder)) {
    if (auto* w = qobject_cast<PictureWindow*>(sub->widget())) windows.push_back(w);
  }
  return windows;
}

// Makes the frame when there is none and otherwise brings the present one to the front. Closing
// deletes it with its sub-windows, so a reference from here should not be kept beyond the current
// action.
PictureViewerFrame& PictureViewerUi::EnsureFrame() {
  if (!frame_) {
    frame_ = new PictureViewerFrame();
    frame_->setAttribute(Qt::WA_DeleteOnClose);
    frame_->on_close = [this] { logic_.DeleteExtractedFiles(); };
  }
  frame_->show();
  frame_->raise();
  frame_->activateWindow();
  return *frame_;
}

void PictureViewerUi::OpenPictures() {
  EnterPictureViewer(state_);
  ShowOpenWindow(OpenWindowStartDirectory(state_));
}

void PictureViewerUi::OpenPicsFile(const std::string& path) {
  EnsureFrame();
  logic_.OpenPicsFile(path);
}

void PictureViewerUi::ReadPicsFile(const std::string& path) {
  EnsureFrame();
  logic_.ReadPicsFile(path);
}

PreviewStripWindow* PictureViewerUi::Strip() const { return strip_.data(); }
FavoriteListsWindow* PictureViewerUi::ListsWindow() const { return lists_.data(); }
bool PictureViewerUi::PreviewStripExists() const { return !strip_.isNull(); }
// Zero without a strip, so that placing a picture window needs no separate case.
int PictureViewerUi::PreviewStripWidth() const { return strip_ ? kStripWidthTwips : 0; }

// Makes the strip if it is missing, then refills and activates it in either case. The hooks are
// set once, when the strip is made, and reach this object's current state at the time they run.
void PictureViewerUi::ShowPreviewStrip() {
  PictureViewerFrame& frame = EnsureFrame();
  // The window's parent is its sub-window; closing that takes both away.
  if (open_) open_->parentWidget()->close();
  if (!strip_) {
    PreviewStripWindow::Hooks hooks;
    hooks.scrolled = [this] { RefreshPreviewStrip(); };
    hooks.tab = [this](bool favorites) { ChooseStripTab(favorites); };
    hooks.favorites_right_press = [this] { ShowFavoriteListsWindow(); };
    hooks.slot_released = [this](int slot, Qt::MouseButton button) {
      StripSlotReleased(slot, button, QCursor::pos());
    };
    hooks.remove = [this] { RemoveCurrentFromFavorites(); };
    hooks.remove_file = [this] { DeleteCurrentFile(); };
    hooks.close = [this] { ClosePreviewStrip(); };
    // The strip closes from inside its own hook. That works because a window deleted on close goes
    // later, from the event loop, and not during the call.
    hooks.change_directory = [this] {
      ShowOpenWindow(QDir::currentPath().toStdString());
      ClosePreviewStrip();
    };
    hooks.fill_recent = [this] {
      if (strip_) strip_->SetRecentCaptions(FillRecentDirectoriesMenu(state_.AppDir));
    };
    hooks.recent = [this](int k, const std::string& caption) { StripRecentDirectory(k, caption); };
    hooks.exit = [this] {
      if (frame_) frame_->close();
    };
    // The null window tells FavoritesEntry that the entry came from the strip.
    hooks.favorites_menu = [this](int entry) { FavoritesEntry(entry, nullptr); };
    hooks.help = [this] { OpenHelpFile(shell_, state_.Edition); };
    hooks.why_blocked = [this] { WhyBlocked(); };
    hooks.about = [this] {
      if (about_) about_();
    };
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screen_twips = screen ? Twips(screen->geometry().height()) : 0;
    strip_ = new PreviewStripWindow(PreviewPageSize(screen_twips), std::move(hooks));
    // Set when the strip is made and afterwards by StripRecentDirectory; a refresh keeps it even
    // if the working directory has changed since.
    strip_dir_ = QDir::currentPath().toStdString();
    // No border and no buttons; as a child of the frame it is never in the task bar.
    QMdiSubWindow* sub =
        frame.Area()->addSubWindow(strip_, Qt::FramelessWindowHint | Qt::SubWindow);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(&strip_->behind_timer(), &QTimer::timeout, sub, [sub] { sub->lower(); });
    // Covers the strip going away together with the frame, where ClosePreviewStrip is not called.
    connect(strip_, &QObject::destroyed, this, [this] { logic_.DeleteExtractedFiles(); });
    // As high as the frame less 1320 twips, but at least high enough for one slot when the frame
    // is small.
    sub->setGeometry(0, 0, Px(kStripWidthTwips),
                     std::max(Px(kSlotTopTwips + kSlotHeightTwips),
                              frame.height() - Px(1320)));
  }
  RefreshPreviewStrip();
  auto* sub = qobject_cast<QMdiSubWindow*>(strip_->parentWidget());
  sub->show();
  frame.Area()->setActiveSubWindow(sub);
  strip_->setFocus();
}

void PictureViewerUi::ClosePreviewStrip() {
  if (!strip_) return;
  QWidget* sub = strip_->parentWidget();
  sub->close();
  // Closing deletes later; the strip counts as gone from now on.
  strip_ = nullptr;
  // Done here too, because the destroyed signal comes only with the later deletion.
  logic_.DeleteExtractedFiles();
}

// Rebuilds strip_items_ for the view that the tab and PreviewSource select, then shows the page at
// the scroll position. Scrolling comes here as well, so the list is gathered again at each step
// and files added or removed meanwhile are taken in. StripSlotReleased looks clicks up in the same
// strip_items_, so the items and the shown page must change together.
void PictureViewerUi::RefreshPreviewStrip() {
  if (!strip_) return;
  const PreviewView view = CurrentPreviewView(strip_->FavoritesTab(), state_.PreviewSource);
  switch (view) {
    case PreviewView::kDirectory:
      strip_items_ = DirectoryPreviewNames(strip_dir_);
      break;
    case PreviewView::kFavorites:
      strip_items_ = FavoritesPreviewItems(state_.FavoritesListPath);
      break;
    case PreviewView::kPics:
      strip_items_ = PicsPreviewItems(logic_.ExtractedFiles(), state_.PreviewSource,
                                      state_.TempDir);
      break;
  }
  const int n = static_cast<int>(strip_items_.size());
  const PreviewPage page = FillPreviewPage(n, strip_->page_size(), strip_->Value());
  // Directory items are bare names and need strip_dir_ before them; items of the other views are
  // used as paths as they stand.
  const auto path_of = [&](int i) {
    const std::string& item = strip_items_[static_cast<std::size_t>(i)];
    return QString::fromStdString(view == PreviewView::kDirectory ? JoinPath(strip_dir_, item)
                                                                  : item);
  };
  std::vector<PreviewStripWindow::SlotContent> contents;
  for (int i = page.first; i < page.first + page.count; ++i)
    contents.push_back({path_of(i), PreviewCategory(strip_items_[static_cast<std::size_t>(i)], view)});
  // The next page is decoded ahead, after the shown one.
  std::vector<QString> ahead;
  // Runs over one more page of the same length, cut at the end of the list. With 10 items, first 4
  // and count 4, it covers items 8 and 9; from a last page ending at item 9 it covers none.
  for (int i = page.first + page.count; i < std::min(n, page.first + 2 * page.count); ++i) {
    if (PreviewCategory(strip_items_[static_cast<std::size_t>(i)], view).kind ==
        PreviewKind::kPicture)
      ahead.push_back(path_of(i));
  }
  // The PICS contents are working copies: never in the shared cache; stored thumbnails as they are.
  ThumbnailOptions options;
  // Only the directory and favorites views name a cache root.
  if (view == PreviewView::kPics) {
    options.as_is = state_.PreviewSource == 2;
  } else {
    options.cache_root = QString::fromStdString(ThumbnailCacheRoot());
  }
  strip_->ShowPage(page, contents, ahead, options);
}

// Turning to the favorites gives up the extracted PICS files. The refresh comes last, so that it
// works from the new tab and from what is left.
void PictureViewerUi::ChooseStripTab(bool favorites) {
  if (!strip_) return;
  strip_->SelectTab(favorites);
  if (favorites) logic_.DeleteExtractedFiles();
  RefreshPreviewStrip();
}

// Turns a slot and the scroll position into an item. current_item_ is set for either button,
// because the remove and delete entries of the right-click menu act on it later; a click on an
// empty slot clears it.
void PictureViewerUi::StripSlotReleased(int slot, Qt::MouseButton button, QPoint global) {
  if (!strip_) return;
  const PreviewView view = CurrentPreviewView(strip_->FavoritesTab(), state_.PreviewSource);
  const auto target = ClickedItem(view, strip_items_, state_.PreviewSource, state_.TempDir,
                                  strip_dir_, slot, strip_->Value());
  current_item_ = target ? target->path : std::string();
  if (!target) return;
  if (button == Qt::RightButton) {
    strip_->ShowRightMenu(view == PreviewView::kFavorites, global);
    return;
  }
  // Favorites come without a directory, which switches paging off for that window in PagePicture.
  // The result is not needed: with this origin a window opens even for a picture that cannot be
  // decoded.
  OpenPictureWindow(target->path, target->name,
                    view == PreviewView::kFavorites ? std::string()
                                                    : QDir::currentPath().toStdString(),
                    PictureOrigin::kPreviewStrip);
}

void PictureViewerUi::RemoveCurrentFromFavorites() {
  RemoveFromFavoritesList(state_.FavoritesListPath, current_item_);
  RefreshPreviewStrip();
}

void PictureViewerUi::DeleteCurrentFile() {
  // Empty after a click on a slot without an item.
  if (current_item_.empty()) return;
  // No is the preset answer, and anything but Yes leaves the file alone.
  if (dialogs_.Ask(DeletePictureQuestion(current_item_), t::kDeleteToTrashTitle, Buttons::kYesNo,
                   Icon::kCritical, Answer::kNo) != Answer::kYes)
    return;
  // Into the desktop's trash; where there is none (a file system without one), deleted.
  if (!MoveToTrash(current_item_, XdgDirsFromEnvironment())) RemoveFile(current_item_);
  RefreshPreviewStrip();
}

// Moves the whole process to the chosen directory, since other windows start from the working
// directory too. The strip changes and the directory is recorded only after that move has
// succeeded, so a directory that is gone leaves strip_dir_ as it was.
void PictureViewerUi::StripRecentDirectory(int k, const std::string& caption) {
  if (k == kClearRecentEntry) {
    ClearRecentDirectories(state_.AppDir);
    return;
  }
  if (caption.empty()) return;
  logic_.DeleteExtractedFiles();
  std::error_code ec;
  std::filesystem::current_path(caption, ec);
  if (ec) {
    dialogs_.Message(t::kDirectoryGone + caption);
    return;
  }
  // Read back from the system, so that the strip holds an absolute path whatever form the caption
  // had.
  strip_dir_ = std::filesystem::current_path(ec).string();
  if (strip_) strip_->SelectTab(false);
  RefreshPreviewStrip();
  RecordRecentDirectory(state_.AppDir, strip_dir_);
}

// window is the picture window whose menu was used, or null for the strip's own menu. Entries not
// handled here go to favorites_, if one is set.
void PictureViewerUi::FavoritesEntry(int entry, PictureWindow* window) {
  switch (entry) {
    case 0:
      // Adding needs both a window and its directory; a picture opened from the favorites view has
      // no directory, so nothing is added.
      if (window && !window->directory().empty())
        AddToFavoritesList(state_.FavoritesListPath, window->directory(),
                           window->windowTitle().toStdString(), dialogs_);
      return;
    case 1:
      // From the strip's own menu the strip closes itself.
      if (!window) ClosePreviewStrip();
      ShowFavoriteListsWindow();
      return;
    case 3:
      ShowCopyFavoritesWindow();
      return;
    case 5:
      for (const char* text :
           {t::kWhatFavorites1, t::kWhatFavorites2, t::kWhatFavorites3, t::kWhatFavorites4})
        dialogs_.Message(text);
      return;
    default:
      // The picture-book wizard and the copy window answer for themselves.
      if (favorites_) favorites_(entry);
      return;
  }
}

// One window serves the lists, the copying and the progress, and is made by whichever needs it
// first. It deletes itself on close, so handlers test lists_ again after a dialog, during which
// the user may have closed it.
FavoriteListsWindow& PictureViewerUi::EnsureListsWindow() {
  if (lists_) return *lists_;
  lists_ = new FavoriteListsWindow();
  lists_->setAttribute(Qt::WA_DeleteOnClose);
  const auto relist = [this] {
    if (lists_) lists_->SetNames(FavoriteListNames(state_.AppDir));
  };
  lists_->on_click = [this](const QString& name) {
    // A single click already makes this the list in use: adding, removing, copying and the strip's
    // favorites view read the same path.
    state_.FavoritesListPath = FavoritesListFile(state_.AppDir, name.toStdString());
    lists_->SetCountText(FavoritesCountText(CountFavorites(state_.FavoritesListPath)));
  };
  lists_->on_double_click = [this](const QString& name) { OpenFavoritesList(name.toStdString()); };
  lists_->on_create = [this, relist] {
    if (!CreateFavoritesList(state_.AppDir, dialogs_)) return;
    relist();
    if (lists_) lists_->FocusList();
  };
  lists_->on_delete = [this, relist] {
    const std::string name = lists_->SelectedName().toStdString();
    if (name.empty()) return;
    DeleteFavoritesList(state_.AppDir, name, dialogs_);
    relist();
  };
  lists_->on_edit = [this] {
    const std::string name = lists_->SelectedName().toStdString();
    if (name.empty()) return;
    dialogs_.Message(t::kEditAlert, t::kEditAlertTitle);
    shell_.OpenTextEditor(FavoritesListFile(state_.AppDir, name));
  };
  lists_->on_help = [this] {
    dialogs_.Message(t::kListsHelp1);
    dialogs_.Message(t::kListsHelp2);
    if (lists_) lists_->FocusList();
  };
  lists_->on_new_directory = [this] {
    if (!lists_) return;
    const auto made = CreateDirectoryHere(lists_->CopyDirectory().toStdString(), dialogs_);
    if (made && lists_) lists_->SetCopyDirectory(QString::fromStdString(*made));
  };
  lists_->on_copy_files = [this] { CopyFavoritesHere(); };
  return *lists_;
}

// Names are read at each opening, and the face is set again because the window may last have
// served another role.
void PictureViewerUi::ShowFavoriteListsWindow() {
  FavoriteListsWindow& lists = EnsureListsWindow();
  lists.ShowFace(FavoriteListsWindow::Face::kList);
  lists.SetNames(FavoriteListNames(state_.AppDir));
  lists.show();
  lists.raise();
  lists.activateWindow();
}

void PictureViewerUi::ShowCopyFavoritesWindow() {
  FavoriteListsWindow& lists = EnsureListsWindow();
  lists.ShowFace(FavoriteListsWindow::Face::kCopy);
  // Starts at the working directory each time, not where the window was left.
  lists.SetCopyDirectory(QDir::currentPath());
  lists.show();
  lists.raise();
  lists.activateWindow();
}

// The job object stays after it has finished, so its presence alone says nothing.
bool PictureViewerUi::CopyingFavorites() const { return copy_job_ && copy_job_->Running(); }

// Runs one copying at a time, with the window disabled meanwhile. The list and the directory are
// copied into the job at the start, so a later choice of another list does not alter a copying
// under way.
void PictureViewerUi::CopyFavoritesHere() {
  if (!lists_ || CopyingFavorites()) return;
  // A pointer of its own rather than lists_, which may come to name a new window if this one is
  // closed and another made.
  QPointer<FavoriteListsWindow> lists = lists_;
  lists->setEnabled(false);
  // Filled by the job and read by the closing function, so both share it. It stays without a value
  // when the job ends before any copying.
  auto result = std::make_shared<std::optional<CopyFavoritesResult>>();
  // The questions first, each asked here while the job waits; then the copying, the window's
  // file list following it.
  copy_job_ = jobs_.Start(
      [this, lists, result, list = state_.FavoritesListPath,
       dir = lists->CopyDirectory().toStdString()](JobContext& context) {
        JobDialogs dialogs(context, dialogs_);
        const FavoritesCopyPlan plan =
            PlanFavoritesCopy(list, dir, [&dialogs](const std::string& target) {
              return AskReplaceThroughDialogs(target, dialogs);
            });
        // A window closed while its questions were up copies nothing.
        if (!context.Ask<bool>([lists] { return !lists.isNull(); }, false)) return;
        *result = RunFavoritesCopy(plan, [&context, lists](std::size_t) {
          // Widgets may be touched only on the interface thread, so the refill is posted; the
          // window is tested there again, as it can close in between.
          context.PostLatest(0, [lists] {
            if (lists) lists->RefreshCopyFiles();
          });
        });
      },
      [this, lists, result] {
        if (!result->has_value()) return;
        // Failures are told even when the window is gone. The window is tested after this, since
        // the report may be up for a while.
        ReportCopyFailures(**result, dialogs_);
        if (lists) {
          lists->setEnabled(true);
          lists->close();
        }
      });
}

// Makes the lists window if there is none. SetBar and Hide do not, so a window closed during a
// write stays closed and the remaining reports are dropped.
void PictureViewerUi::ListsProgress::Show(bool with_file_bar) {
  ui_.EnsureListsWindow().Show(with_file_bar);
}

void PictureViewerUi::ListsProgress::SetBar(int bar, int percent) {
  if (ui_.lists_) ui_.lists_->SetBar(bar, percent);
}

void PictureViewerUi::ListsProgress::Hide() {
  if (ui_.lists_) ui_.lists_->Hide();
}

// The path is set first because ShowPreviewStrip and ChooseStripTab both refill the strip from it.
void PictureViewerUi::OpenFavoritesList(const std::string& name) {
  state_.FavoritesListPath = FavoritesListFile(state_.AppDir, name);
  const bool made = !strip_;
  ShowPreviewStrip();
  // The Favorites tab as its label chooses it (the first filling of a new strip is redone).
  (void)made;
  ChooseStripTab(true);
  if (lists_) lists_->close();
}

// There is one open window: a second request moves it to dir and activates it.
void PictureViewerUi::ShowOpenWindow(const std::string& dir) {
  PictureViewerFrame& frame = EnsureFrame();
  if (open_) {
    open_->ShowDirectory(QString::fromStdString(dir));
    frame.Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open_->parentWidget()));
    return;
  }
  open_ = new OpenPicturesWindow(QString::fromStdString(dir));
  open_->on_open = [this] { OpenSelected(); };
  open_->on_cancel = [this] {
    if (open_) open_->parentWidget()->close();
  };
  QMdiSubWindow* sub = frame.Area()->addSubWindow(open_);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->resize(Px(6825), Px(4380));
  sub->show();
}

// The chosen name decides between the strip, a PICS file and a single picture. The first and last
// end in recording the working directory; a picture that cannot be opened leaves the window up and
// records nothing.
void PictureViewerUi::OpenSelected() {
  if (!open_) return;
  const std::string name = open_->SelectedName().toStdString();
  const std::string dir = open_->Directory().toStdString();
  QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(open_->parentWidget());
  switch (ChooseOpenAction(name)) {
    case OpenChoice::kPreviewStrip:
      ShowPreviewStrip();
      break;
    case OpenChoice::kPicsFile:
    {
      // Hidden while the file is read, closed afterwards; no directory is recorded.
      QPointer<QMdiSubWindow> old = sub;
      sub->hide();
      // Cleared before the reading, so that code reached from there takes the open window as gone
      // and may make a new one. old still finds the hidden sub-window afterwards, or is null if it
      // was deleted meanwhile.
      open_ = nullptr;
      logic_.OpenPicsFile(JoinPath(dir, name));
      if (old) old->close();
      return;
    }
    case OpenChoice::kPicture:
      if (!OpenPictureWindow(JoinPath(dir, name), name, QDir::currentPath().toStdString(),
                             PictureOrigin::kOpenWindow)) {
        dialogs_.Message(t::kCannotOpenPicture + name);
        return;
      }
      break;
  }
  RecordRecentDirectory(state_.AppDir, QDir::currentPath().toStdString());
}

// Reads the picture, makes its window, places it in twips and fits it to the real frame. The steps
// depend on one another: the strip must exist before placing, as its width counts, and the
// sub-window must be shown before its borders are measured.
bool PictureViewerUi::OpenPictureWindow(const std::string& file, const std::string& name,
                                        const std::string& directory, PictureOrigin origin) {
  QImage picture = ReadPicture(file);
  // Tested before anything is made or closed, so a refusal leaves the windows as they were.
  if (picture.isNull() && origin == PictureOrigin::kOpenWindow) return false;
  PictureViewerFrame& frame = EnsureFrame();
  PictureWindow::Hooks hooks;
  hooks.open = [this] {
    ClosePreviewStrip();
    ShowOpenWindow(QDir::currentPath().toStdString());
  };
  hooks.recent = [this](int k, const std::string& caption) {
    ChooseRecentDirectory(k, caption, state_.AppDir, dialogs_, *this);
  };
  hooks.save_as_copy = [this](PictureWindow* w) { SaveAsCopy(w); };
  hooks.favorites = [this](int entry, PictureWindow* w) { FavoritesEntry(entry, w); };
  hooks.fill_window_menu = [this](QMenu* menu) {
    // The menu is filled anew, so it holds the windows that exist now.
    menu->clear();
    if (!frame_) return;
    QMdiArea* area = frame_->Area();
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
      QAction* a = menu->addAction(sub->windowTitle());
      a->setCheckable(true);
      a->setChecked(sub == area->activeSubWindow());
      connect(a, &QAction::triggered, area, [area, sub] { area->setActiveSubWindow(sub); });
    }
  };
  hooks.help = [this] { OpenHelpFile(shell_, state_.Edition); };
  hooks.why_blocked = [this] { WhyBlocked(); };
  hooks.about = [this] {
    if (about_) about_();
  };
  hooks.page = [this](PictureWindow* w, PageStep step) { PagePicture(w, step); };
  const int number = logic_.NewPictureWindowNumber();
  auto* window = new PictureWindow(number, std::move(picture), QString::fromStdString(name),
                                   directory, state_.AppDir, std::move(hooks));
  if (origin == PictureOrigin::kPreviewStrip && state_.PreviewSource == 0)
    window->SetSaveAsCopyEnabled(false);
  // Creating a picture window closes the open window; from it the strip is made when missing.
  if (origin == PictureOrigin::kOpenWindow && !strip_) ShowPreviewStrip();
  // Needed where the strip was already there; when ShowPreviewStrip has just run, it has closed
  // the open window itself.
  if (open_) open_->parentWidget()->close();
  QMdiSubWindow* sub = frame.Area()->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  connect(window, &PictureWindow::closeRequested, sub, &QMdiSubWindow::close);

  // Sizes are bounded by the screen, not by the frame the window lies in.
  const QScreen* shown_on = frame.screen() ? frame.screen() : QGuiApplication::primaryScreen();
  const QSize screen = shown_on ? shown_on->geometry().size() : frame.Area()->size();
  const int natural_w = window->view().reference_width();
  const int natural_h = window->view().reference_height();
  // The picture's size goes in as pixels, the other measures as twips. The result is in twips and
  // counts a nominal frame of kFrameWidthTwips by kFrameHeightTwips, which is taken off again
  // below to get the picture area.
  const PictureWindowPlace place =
      PlacePictureWindow(natural_w, natural_h, origin, PreviewStripWidth(),
                         {Twips(screen.width()), Twips(screen.height())}, Twips(sub->x()));
  // Shown before measuring, because the layout that gives the window its size inside the
  // sub-window is settled only then.
  sub->show();
  // The outer size holds the picture area and the frame around it, as this style draws it.
  const QSize decoration = sub->size() - window->size();
  // With a decoration of 8 x 31, an area of 400 x 300 makes a sub-window of 408 x 331. The same
  // function answers the window's later requests for another size.
  const auto resize_area = [sub, decoration](QSize area) { sub->resize(area + decoration); };
  sub->move(Px(place.left), Px(place.top));
  resize_area(QSize(Px(place.width - kFrameWidthTwips), Px(place.height - kFrameHeightTwips)));
  connect(window, &PictureWindow::areaSizeRequested, sub, resize_area);
  // A picture larger than the screen lets the user see it whole at first.
  if (Twips(natural_w) > place.width - kFrameWidthTwips ||
      Twips(natural_h) > place.height - kFrameHeightTwips)
    window->FitToWindow();
  frame.Area()->setActiveSubWindow(sub);
  // The neighbours are read once the picture shows, so that they never slow its opening.
  connect(window, &PictureWindow::firstPainted, this, [this, window] {
    // Directory and title are read when the picture is painted, not captured when the window is
    // made.
    ReadNeighboursAhead(window->directory(), window->windowTitle().toStdString());
  });
  // Pictures read ahead for a closed window are not kept.
  connect(window, &QObject::destroyed, this, [this] { read_ahead_->Want({}); });
  return true;
}

// All picture windows share one read_ahead_, so the latest request replaces those of other
// windows. They still page correctly, as Take reads a picture that is not held.
void PictureViewerUi::ReadNeighboursAhead(const std::string& directory, const std::string& name) {
  if (directory.empty()) return;
  std::vector<QString> paths;
  for (const std::string& n : ReadAheadNames(PagingNames(directory), name))
    paths.push_back(QString::fromStdString(JoinPath(directory, n)));
  read_ahead_->Want(paths);
}

// Moves the window to another picture of its directory. The names are gathered at each step, so
// files that came or went are noticed; if no further picture decodes, the shown one stays.
void PictureViewerUi::PagePicture(PictureWindow* window, PageStep step) {
  // A window of the favorites view has no directory to page through.
  const std::string& directory = window->directory();
  if (directory.empty()) return;
  const std::vector<std::string> names = PagingNames(directory);
  // The title is the key to the present place in the list, so it must remain the plain file name.
  const std::string shown = window->windowTitle().toStdString();
  std::optional<std::string> next = SteppedPicture(names, shown, step);
  // A picture that cannot be decoded is stepped over.
  while (next) {
    QImage picture = read_ahead_->Take(QString::fromStdString(JoinPath(directory, *next)));
    if (!picture.isNull()) {
      window->ShowPicture(std::move(picture), QString::fromStdString(*next));
      ReadNeighboursAhead(directory, *next);
      return;
    }
    // Steps on from the failed name: if a.jpg is shown and b.jpg does not decode, starting from
    // a.jpg again would give b.jpg without end.
    next = SteppedPicture(names, *next, step);
  }
}

// Takes what it needs from the picture window at once and keeps no pointer to it, so that window
// may close while the copy window is up.
void PictureViewerUi::SaveAsCopy(PictureWindow* window) {
  auto* copy = new CopyPictureWindow(window->windowTitle(),
                                     QString::fromStdString(window->directory()), frame_);
  copy->on_copy_here = [this, copy] {
    // The namespace is needed: inside the class the plain name finds this member, which hides the
    // free function.
    mimkelv::SaveAsCopy(copy->SourceDirectory().toStdString(), copy->FileName().toStdString(),
                        copy->TargetDirectory().toStdString(), dialogs_);
    copy->close();
  };
  copy->show();
}

void PictureViewerUi::WhyBlocked() {
  for (const char* text : {t::kWhyBlocked1, t::kWhyBlocked2, t::kWhyBlocked3})
    dialogs_.Message(text);
}

bool PictureViewerUi::WritingPicsFile() const { return pics_job_ && pics_job_->Running(); }

// Starts the write and returns; done is called at the end, after the messages, whether it
// succeeded or not. Input and output are copied into the job, because the caller's references may
// be gone before it finishes.
void PictureViewerUi::WritePicsFileWithProgress(const std::vector<PicsWriteInput>& pictures,
                                                const std::string& output, bool thumbnails,
                                                std::function<void(const PicsWriteResult&)> done) {
  // A second write is turned away at once: done gets a default result, and the running job keeps
  // its progress object.
  if (WritingPicsFile()) {
    if (done) done(PicsWriteResult{});
    return;
  }
  // Stays null without thumbnails, and PicsProgress then leaves the captions out.
  QPointer<ThumbnailScratchWindow> scratch;
  if (thumbnails) {
    dialogs_.Message(t::kThumbnailWarning);
    scratch = new ThumbnailScratchWindow();
    scratch->show();
  } else {
    progress_.Show(true);
  }
  // A member, because the job uses it after this function has returned. Replacing it is possible
  // only because the test above found no job running.
  pics_progress_ = std::make_unique<PicsProgress>(progress_, scratch);
  auto result = std::make_shared<PicsWriteResult>();
  pics_job_ = jobs_.Start(
      [this, pictures, output, thumbnails, result](JobContext& context) {
        *result = RunPicsWriteJob(context, *pics_progress_, pictures, output,
                                  thumbnails ? &loader_ : nullptr);
      },
      [this, result, done = std::move(done)] {
        // Still open if the job ended before the thumbnails were done.
        if (QWidget* scratch = pics_progress_->scratch()) scratch->close();
        progress_.Hide();
        if (result->ok) {
          dialogs_.Message(t::kDone);
          // Success ends the viewer; after an error the frame stays, so the user can try again.
          if (frame_) frame_->close();
        } else {
          dialogs_.Message(result->error);
        }
        if (done) done(*result);
      });
}

}  // namespace mimkelv
