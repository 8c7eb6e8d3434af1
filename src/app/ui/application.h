// The program as one object: shared state, the Qt ports, the routes between the subsystems and
// the windows.
#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "app/main_options.h"
#include "app/main_routes.h"
#include "app/startup.h"
#include "archive/archive_hooks.h"
#include "chooser/file_chooser.h"
#include "core/app_state.h"
#include "core/chooser_setup.h"
#include "decode/part_number_reader.h"
#include "encode/encode_choices.h"
#include "encode/file_encoding.h"
#include "htx/book_viewer.h"
#include "pictures/jpeg_dc_preview.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_job_runner.h"
#include "platform/qt/qt_picture_loader.h"
#include "platform/qt/qt_program_control.h"
#include "platform/qt/qt_shell.h"

namespace mimkelv {

class ArchiveUi;
class DecodeToolsUi;
class DecodeUi;
class FileChooserWindow;
class HelpWindow;
class HtxUi;
class MainWindow;
class RegistryEditorWindow;
class PictureViewerUi;

class Application : private MainRoutes,
                    private ChooserHost,
                    private ChooserRoutes,
                    private CreationRoutes,
                    private ArchiveChooser,
                    private ViewerHost,
                    private EncodingChoices {
 public:
  Application();
  ~Application() override;

  // Runs the start-up steps on the command tail, then shows the main window.
  void Start(const StartupInput& input);
  // The one file chooser, made on first use, prepared by a caller and shown.
  void OpenChooser(const ChooserSetup& setup) override;
  void VirusCheckSelectedFile() override;
  void OpenArchiveStep() override;
  void StartDecode(const std::string& path) override;
  void ShowArchiveListing() override;
  void ViewFileContents(const std::string& path) override;
  void DecodeFiles(const std::vector<std::string>& paths) override;
  void OpenPictureFiles(const std::vector<std::string>& paths) override;
  void ChooseEncodingOption(int i) override;
  // The picture viewer: PICS files and the F2 entry.
  void OpenPicsFile(const std::string& path) override;
  void OpenPictures() override;
  // Parts of the program that are not built yet: each tells the user so.
  void OpenFavoritesList() override;
  // The association editor regd, made on first use.
  void MakeZipDefault() override;
  void EditAssociations() override;

  AppState& state() { return state_; }
  MainWindow& window() { return *window_; }
  MainDispatcher& dispatcher() { return *dispatcher_; }
  QtShell& shell() { return shell_; }
  HelpWindow* help() const;
  ArchiveUi& archive() { return *archive_; }
  FileChooserWindow* chooser() const;
  RegistryEditorWindow* registry_editor() const;
  HtxUi& htx() { return *htx_; }
  DecodeUi& decode() { return *decode_; }
  PictureViewerUi& pictures() { return *pictures_; }

 private:
  // ArchiveChooser: the chooser in a picking mode; picked files go back through the callback.
  void Open(const Mode& mode, Picked picked) override;
  void Close() override;
  // EncodingChoices
  void ShowEncodingChoices() override;
  // CreationRoutes (OpenChooser above)
  void StartPictureBookWizard(bool pics) override;
  void NotAvailableYet();
  RegistryEditorWindow& RegistryEditorWindowMadeOnce();
  // ViewerHost (ResetMainOptions and ShowMainWindow below serve it too)
  void HideOptionsLabel() override {}
  void ShowAboutBox() override;

  // ChooserRoutes
  void ReadPicsFile(const std::string& path) override;
  void ScanPageLinks(const std::string& path) override;
  void AddChosenFiles(const std::vector<std::string>& names, const std::string& dir) override;
  void AddPickedFiles(const std::string& dir, const std::vector<std::string>& names) override;
  void EncodeWithLibrary(const std::string& path, int kind) override;
  void YencEncodeFile(const std::string& path) override;
  // The chooser's file encoded on a job; then FinishEncoding.
  void StartEncoding(const std::string& path, int kind);
  // After an encoding: the chooser's list refreshed, the outcome shown, back to the main window.
  void FinishEncoding(const std::string& message);

  // ChooserHost
  MainWindowParts& MainParts() override;
  int PickedFileCount() override;
  void ShowPickedFileCount(const std::string& text) override;
  bool ShowSelectedFile() override;
  bool ShowMergedFile() override;
  void ResetMainOptions() override;
  void ShowMainWindow() override;

  AppState state_;
  QtDialogs dialogs_;
  // Every window's long work; it outlives the windows, which let go of their own jobs first.
  QtJobRunner jobs_;
  QtShell shell_;
  QtProgramControl program_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<MainDispatcher> dispatcher_;
  std::unique_ptr<ArchiveUi> archive_;
  std::unique_ptr<DecodeToolsUi> decode_tools_;
  std::unique_ptr<DecodeUi> decode_;
  std::unique_ptr<HtxUi> htx_;
  QtPictureLoader picture_loader_{ReadJpegEighth};  // large JPEGs through the DC preview
  FilePartNumbers part_numbers_;  // the merge page's check of the chosen order
  std::unique_ptr<PictureViewerUi> pictures_;
  Picked picked_;
  QPointer<HelpWindow> help_;
  QPointer<FileChooserWindow> chooser_;
  QPointer<RegistryEditorWindow> regd_;
  // Last, so that it lets go of its job before anything that the job's end touches goes.
  FileEncoding encoding_{jobs_};
};

}  // namespace mimkelv
