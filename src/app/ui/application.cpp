/*
 * Owns the program's subsystems and carries calls between them. The constructor builds them in
 * dependency order and ties them together with callbacks; Start runs the start-up steps and then
 * decides what to show. Many other methods are short hops: a window calls a route interface that
 * this object implements, and the call is passed to the subsystem that does the work. The chooser,
 * the help window and the registry editor are made on demand and held by pointers that turn null
 * when the window is destroyed. An encoding runs as a job from StartEncoding to FinishEncoding.
 */
#include "app/ui/application.h"

#include <QApplication>
#include <QCoreApplication>

#include "app/app_texts.h"
#include "app/ui/help_window.h"
#include "app/ui/main_window.h"
#include "archive/ui/archive_ui.h"
#include "archive/ui/create_panel.h"
#include "base/path_rules.h"
#include "chooser/ui/file_chooser_window.h"
#include "decode/ui/decode_tools_ui.h"
#include "decode/ui/decode_ui.h"
#include "decode/virus_check.h"
#include "htx/ui/htx_ui.h"
#include "htx/ui/htx_viewer_window.h"
#include "system/mime_types.h"
#include "system/registry_editor.h"
#include "system/ui/registry_editor_window.h"
#include "system/xdg_dirs.h"
#include "pictures/favorite_lists.h"
#include "pictures/ui/picture_viewer_ui.h"

namespace mimkelv {

// The window and the dispatcher need each other: the window is made first and gets the dispatcher
// through SetDispatcher once that exists. The archive and decode parts take references to both, so
// they have to come later.
Application::Application()
    : dialogs_(QString::fromStdString(EditionTable(kEdition).window_caption)) {
  // The bases are private, so the conversion to MainRoutes has to happen here, inside a member;
  // within make_unique it would not compile. The same goes for viewer_host below.
  MainRoutes& routes = *this;
  window_ = std::make_unique<MainWindow>(state_, dialogs_, shell_, routes);
  dispatcher_ = std::make_unique<MainDispatcher>(state_, *window_, routes, program_);
  window_->SetDispatcher(dispatcher_.get());
  archive_ = std::make_unique<ArchiveUi>(state_, dialogs_, shell_, program_, jobs_, *window_,
                                         *dispatcher_, window_.get());
  archive_->AttachCreatePanel(window_->CreatePanelArea());
  window_->SetCreatePanelActions(&archive_->create_panel()->wizard());
  archive_->SetChooser(this);
  ViewerHost& viewer_host = *this;
  htx_ = std::make_unique<HtxUi>(state_, viewer_host, dialogs_, shell_, jobs_);
  archive_->SetHtxBooks(htx_.get());
  archive_->SetEncodingChoices(this);
  decode_tools_ =
      std::make_unique<DecodeToolsUi>(state_, dialogs_, shell_, program_, window_.get());
  shell_.SetTextEditor([this](const std::string& path) { decode_tools_->OpenTextEditor(path); });
  decode_ =
      std::make_unique<DecodeUi>(state_, dialogs_, shell_, program_, jobs_, *window_, *dispatcher_,
                                 *decode_tools_, window_.get(), window_->DecodedFilesArea());
  decode_->SetOpenChooser([this](const ChooserSetup& setup) { OpenChooser(setup); });
  dialogs_.SetParent(window_.get());
  pictures_ = std::make_unique<PictureViewerUi>(state_, dialogs_, shell_, jobs_, picture_loader_);
  pictures_->SetAbout([this] { window_->ShowAboutBox(); });
  htx_->SetPicsWriter([this](const std::vector<std::string>& paths,
                             const std::vector<std::string>& names, const std::string& output,
                             bool thumbnails, std::function<void(bool)> done) {
    std::vector<PicsWriteInput> inputs;
    // Stops at the end of the shorter list: three paths with two names give two inputs.
    for (std::size_t i = 0; i < paths.size() && i < names.size(); ++i)
      inputs.push_back({paths[i], names[i]});
    pictures_->WritePicsFileWithProgress(
        inputs, output, thumbnails,
        [done = std::move(done)](const PicsWriteResult& result) { done(result.ok); });
  });
  // The picture-book wizard on the current favorite list (the viewer answers the other entries).
  pictures_->SetFavorites([this](int entry) {
    // Entry 4 opens the wizard with true and entry 2 with false; both read the favorites list at
    // the moment of the call.
    if (entry == 2 || entry == 4) {
      htx_->OpenPictureBookWizardWithFavorites(entry == 4,
                                               ReadFavoritesList(state_.FavoritesListPath));
    } else {
      NotAvailableYet();
    }
  });
  program_.SetMainWindowCloser([this] { window_->close(); });
  shell_.SetHelpViewer([this](const std::string& help_file) {
    // Made at the first request and used again after that; if the window has been destroyed, help_
    // is null and a new one is made.
    if (!help_) help_ = new HelpWindow(window_.get());
    help_->OpenHelpFile(QString::fromStdString(help_file));
  });
}

// The order matters. The registry editor and the chooser go first, while the dialogs, the shell
// and the picture viewer's progress that they were given still exist; deleting a null pointer does
// nothing, so neither need have been opened. The main window goes last, because the dispatcher,
// the archive and the decode parts were built on it.
Application::~Application() {
  delete regd_.data();
  delete chooser_.data();
  htx_.reset();
  pictures_.reset();
  decode_.reset();
  decode_tools_.reset();
  archive_.reset();
  dispatcher_.reset();
  window_.reset();
}

HelpWindow* Application::help() const { return help_.data(); }
FileChooserWindow* Application::chooser() const { return chooser_.data(); }
RegistryEditorWindow* Application::registry_editor() const { return regd_.data(); }

void Application::Start(const StartupInput& input) {
  RunStartup(input, state_, *window_, *dispatcher_, *this);
  // "/un" opens the archive window, or the viewer for a book, in the main window's place.
  archive_->WhenOpened([this] {
    const bool viewer_shown = htx_->viewer() && htx_->viewer()->isVisible();
    if (!archive_->ArchiveWindowShown() && !viewer_shown) window_->ShowWithSplash();
  });
}

// A closed chooser deletes itself and chooser_ turns null, so a later call makes a fresh one;
// while one is open, it is only given the new setup.
void Application::OpenChooser(const ChooserSetup& setup) {
  if (!chooser_) {
    // The merge's progress is the face of the same window SavPic.
    chooser_ = new FileChooserWindow(state_, *this, *this, dialogs_, shell_, program_,
                                     pictures_->SavPicProgress(), jobs_, window_.get());
    chooser_->setAttribute(Qt::WA_DeleteOnClose);
    chooser_->merge().SetPartNumberReader(&part_numbers_);
  }
  chooser_->Open(setup);
}

void Application::VirusCheckSelectedFile() {
  VirusCheckFile(JoinPath(state_.SelectedDir, state_.SelectedName), state_.AppDir, dialogs_, shell_,
                 [this](const ChooserSetup& setup) { OpenChooser(setup); });
}

void Application::StartDecode(const std::string& path) { decode_->StartDecode(path); }

void Application::OpenArchiveStep() { archive_->OpenArchiveStep(); }
void Application::ShowArchiveListing() { archive_->ShowArchiveListing(); }
void Application::ViewFileContents(const std::string& path) { shell_.OpenTextEditor(path); }
void Application::DecodeFiles(const std::vector<std::string>& paths) {
  decode_->DecodeFiles(paths);
}
void Application::OpenPictureFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const SplitResult parts = SplitPath(path);
    pictures_->OpenPictureWindow(path, parts.name, parts.dir, PictureOrigin::kOpenWindow);
  }
}

void Application::ChooseEncodingOption(int i) {
  CreationRoutes& routes = *this;
  RouteCreationChoice(i, *window_, dialogs_, routes);
}

void Application::NotAvailableYet() { dialogs_.Message(texts::kNotAvailableYet, {}); }

void Application::OpenPicsFile(const std::string& path) { pictures_->OpenPicsFile(path); }
void Application::ReadPicsFile(const std::string& path) { pictures_->ReadPicsFile(path); }
void Application::OpenPictures() { pictures_->OpenPictures(); }
void Application::OpenFavoritesList() { pictures_->ShowFavoriteListsWindow(); }

// Both association entries share this window. regd_ is tested on each call, so a destroyed editor
// is made again, with the folders read anew.
RegistryEditorWindow& Application::RegistryEditorWindowMadeOnce() {
  if (!regd_) {
    // The XDG folders as they are when the editor opens (tests point them elsewhere).
    regd_ = new RegistryEditorWindow(dialogs_, XdgDirsFromEnvironment(), RunUpdateMimeDatabase,
                                     window_.get());
  }
  return *regd_;
}

void Application::MakeZipDefault() {
  RegistryEditorWindowMadeOnce().OpenForZip(QCoreApplication::applicationFilePath().toStdString(),
                                            state_.AppDir);
}

void Application::EditAssociations() {
  ExplainEditor(dialogs_);
  RegistryEditorWindowMadeOnce().OpenEmpty();
}
void Application::StartPictureBookWizard(bool pics) { htx_->OpenPictureBookWizard(pics); }
void Application::ShowAboutBox() { window_->ShowAboutBox(); }

void Application::ScanPageLinks(const std::string& path) {
  if (chooser_) chooser_->link_finder().FindPageLinks(path);
}

void Application::Open(const Mode& mode, Picked picked) {
  // Stored before the chooser opens, since the files come back later through AddChosenFiles or
  // AddPickedFiles; a new Open replaces the callback of the one before.
  picked_ = std::move(picked);
  ChooserSetup setup;
  setup.mode = mode.mode;
  setup.caption = mode.caption;
  setup.pattern = mode.pattern;
  setup.show_chosen_list = mode.show_picked_list;
  setup.dir_to_drive_root = mode.start_at_drive_root;
  setup.hide_shortcuts = mode.hide_shortcuts;
  OpenChooser(setup);
}

void Application::Close() {
  if (chooser_) chooser_->close();
}

// Takes the names before the directory, AddPickedFiles the other way round; both call picked_ with
// the directory first, and do nothing when no callback was set.
void Application::AddChosenFiles(const std::vector<std::string>& names, const std::string& dir) {
  if (picked_) picked_(dir, names);
}

void Application::AddPickedFiles(const std::string& dir, const std::vector<std::string>& names) {
  if (picked_) picked_(dir, names);
}

void Application::ShowEncodingChoices() {
  // The frame has no choice 3, hence the jump from 2 to 4. The captions are set again each time
  // because the same buttons also serve other sets of choices.
  const std::pair<int, const char*> captions[] = {{0, texts::kOption2_0Caption},
                                                  {1, texts::kOption2_1Caption},
                                                  {2, texts::kOption2_2Caption},
                                                  {4, texts::kOption2_4Caption}};
  for (const auto& [i, caption] : captions) window_->SetEncodingChoiceCaption(i, caption);
  window_->SetEncodingSet(EncodingChoiceSet::kEncoders);
  window_->ShowEncodingFrame(true);
}

void Application::EncodeWithLibrary(const std::string& path, int kind) {
  StartEncoding(path, kind);
}

void Application::YencEncodeFile(const std::string& path) {
  StartEncoding(path, FileEncoding::kYenc);
}

void Application::StartEncoding(const std::string& path, int kind) {
  // One encoding at a time: a second request is ignored before the cursor is touched, because
  // override cursors stack and each needs its own restore.
  if (encoding_.Running()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  encoding_.Start(path, kind, [this, kind](const std::string& message) {
    QApplication::restoreOverrideCursor();
    if (kind != FileEncoding::kYenc) window_->SetFileLabel("");
    FinishEncoding(message);
  });
}

void Application::FinishEncoding(const std::string& message) {
  // The list is refreshed before the message, so it is up to date while the message is read. The
  // chooser is tested again afterwards, as it may be gone by then.
  if (chooser_) chooser_->RefreshFiles();
  dialogs_.Message(message, {});
  if (chooser_) chooser_->close();
  ShowMainWindow();
}

MainWindowParts& Application::MainParts() { return *window_; }

int Application::PickedFileCount() {
  return static_cast<int>(archive_->create_panel()->wizard().WizardFileNames().size());
}

void Application::ShowPickedFileCount(const std::string& text) {
  archive_->create_panel()->wizard().ShowFileCount(text);
}
bool Application::ShowSelectedFile() { return dispatcher_->ShowSelectedFile(); }
bool Application::ShowMergedFile() { return dispatcher_->ShowSelectedFile(true); }
void Application::ResetMainOptions() { dispatcher_->ResetMainOptions(); }

// Showing alone does not bring an already visible window to the front, hence the raise and the
// activation.
void Application::ShowMainWindow() {
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace mimkelv
