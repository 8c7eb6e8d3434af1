// The program's windows joined as the application joins them (main window, decode run, file
// chooser with its merge page, archive window, book viewer, picture viewer), with the fake
// ports in place of the desktop's dialogs, shell and program end. A flow drives it as a user
// does: the program started on a file, the main options clicked.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_controls.h"
#include "app/main_options.h"
#include "app/main_routes.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "archive/ui/archive_ui.h"
#include "archive/ui/create_panel.h"
#include "chooser/file_chooser.h"
#include "chooser/ui/file_chooser_window.h"
#include "decode/decode_fakes.h"
#include "decode/part_number_reader.h"
#include "decode/ui/decode_ui.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "htx/book_viewer.h"
#include "htx/ui/htx_ui.h"
#include "pictures/jpeg_dc_preview.h"
#include "pictures/ui/picture_viewer_ui.h"
#include "platform/qt/qt_job_runner.h"
#include "platform/qt/qt_picture_loader.h"
#include "support/hang_guard.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv::testing::flows {

class ProgramWindows : private MainRoutes,
                       private ChooserHost,
                       private ChooserRoutes,
                       private ViewerHost {
 public:
  // The program's folder is app_dir (made at the start, as the program makes its own).
  explicit ProgramWindows(const std::string& app_dir) : cwd_(std::filesystem::current_path()) {
    ::setenv("MIMKELV_APPDIR", app_dir.c_str(), 1);
    window.SetDispatcher(&dispatcher);
    archive.AttachCreatePanel(window.CreatePanelArea());
    window.SetCreatePanelActions(&archive.create_panel()->wizard());
    archive.SetHtxBooks(&htx);
  }
  ~ProgramWindows() override {
    delete chooser_.data();
    std::error_code ec;
    std::filesystem::current_path(cwd_, ec);
  }
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  // The start-up steps with the command tail (a file the program was opened on, or none).
  void Start(const std::string& command_tail) {
    StartupInput input;
    input.command_tail = command_tail;
    input.launch_dir = cwd_.string();
    RunStartup(input, state, window, dispatcher, *this);
    window.show();
  }
  // A click on main option i's button.
  void ClickOption(int i) {
    auto* button =
        window.findChild<QRadioButton*>(QString::fromStdString(main_controls::OptName(i)));
    ASSERT_NE(button, nullptr) << main_controls::OptName(i);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, 6));
  }
  FileChooserWindow* chooser() const { return chooser_.data(); }
  // Until the decode run has ended and its events are shown.
  void WaitForDecode() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !decode.DecodeRunning(); }, kHangGuardMs));
  }

  QtAppGuard qt;
  AppState state;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeProgramControl program;
  RecordingHandovers handovers;
  QtJobRunner jobs;
  MainWindow window{state, dialogs, shell, *this};
  MainDispatcher dispatcher{state, window, *this, program};
  ArchiveUi archive{state, dialogs, shell, program, jobs, window, dispatcher, &window};
  HtxUi htx{state, *this, dialogs, shell, jobs};
  DecodeUi decode{state,      dialogs,   shell,   program, jobs,
                  window,     dispatcher, handovers, &window, window.DecodedFilesArea()};
  QtPictureLoader picture_loader{ReadJpegEighth};
  PictureViewerUi pictures{state, dialogs, shell, jobs, picture_loader};
  // Routes the flows never take: each is named here when it is.
  std::vector<std::string> unexpected_routes;

 private:
  // MainRoutes
  void OpenChooser(const ChooserSetup& setup) override {
    if (!chooser_) {
      chooser_ = new FileChooserWindow(state, *this, *this, dialogs, shell, program,
                                       pictures.SavPicProgress(), jobs, &window);
      chooser_->setAttribute(Qt::WA_DeleteOnClose);
      chooser_->merge().SetPartNumberReader(&part_numbers_);
    }
    chooser_->Open(setup);
  }
  void StartDecode(const std::string& path) override { decode.StartDecode(path); }
  void DecodeFiles(const std::vector<std::string>& paths) override { decode.DecodeFiles(paths); }
  void OpenPictureFiles(const std::vector<std::string>& paths) override {
    for (const std::string& path : paths) {
      const std::filesystem::path p(path);
      pictures.OpenPictureWindow(path, p.filename().string(), p.parent_path().string(),
                                 PictureOrigin::kOpenWindow);
    }
  }
  void OpenArchiveStep() override { archive.OpenArchiveStep(); }
  void OpenPicsFile(const std::string& path) override { pictures.OpenPicsFile(path); }
  void VirusCheckSelectedFile() override { unexpected_routes.push_back("VirusCheckSelectedFile"); }
  void ShowArchiveListing() override { archive.ShowArchiveListing(); }
  void ViewFileContents(const std::string& path) override { shell.OpenTextEditor(path); }
  void OpenPictures() override { pictures.OpenPictures(); }
  void OpenFavoritesList() override { unexpected_routes.push_back("OpenFavoritesList"); }
  void MakeZipDefault() override { unexpected_routes.push_back("MakeZipDefault"); }
  void EditAssociations() override { unexpected_routes.push_back("EditAssociations"); }
  void ChooseEncodingOption(int i) override {
    unexpected_routes.push_back("ChooseEncodingOption " + std::to_string(i));
  }
  // ChooserHost (ResetMainOptions and ShowMainWindow serve the book viewer too)
  MainWindowParts& MainParts() override { return window; }
  int PickedFileCount() override {
    return static_cast<int>(archive.create_panel()->wizard().WizardFileNames().size());
  }
  void ShowPickedFileCount(const std::string& text) override {
    archive.create_panel()->wizard().ShowFileCount(text);
  }
  bool ShowSelectedFile() override { return dispatcher.ShowSelectedFile(); }
  bool ShowMergedFile() override { return dispatcher.ShowSelectedFile(true); }
  void ResetMainOptions() override { dispatcher.ResetMainOptions(); }
  void ShowMainWindow() override {
    window.show();
    window.raise();
  }
  // ChooserRoutes
  void ReadPicsFile(const std::string& path) override { pictures.ReadPicsFile(path); }
  void ScanPageLinks(const std::string&) override { unexpected_routes.push_back("ScanPageLinks"); }
  void AddChosenFiles(const std::vector<std::string>&, const std::string&) override {
    unexpected_routes.push_back("AddChosenFiles");
  }
  void AddPickedFiles(const std::string&, const std::vector<std::string>&) override {
    unexpected_routes.push_back("AddPickedFiles");
  }
  void EncodeWithLibrary(const std::string&, int) override {
    unexpected_routes.push_back("EncodeWithLibrary");
  }
  void YencEncodeFile(const std::string&) override {
    unexpected_routes.push_back("YencEncodeFile");
  }
  // ViewerHost
  void HideOptionsLabel() override {}
  void ShowAboutBox() override {}

  std::filesystem::path cwd_;
  FilePartNumbers part_numbers_;
  QPointer<FileChooserWindow> chooser_;
};

}  // namespace mimkelv::testing::flows
