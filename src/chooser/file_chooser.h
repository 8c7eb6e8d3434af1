// What "Select" and "Cancel" of the file chooser cmdg do, mode by mode.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/chooser_setup.h"
#include "core/main_window_parts.h"
#include "platform/dialogs.h"
#include "platform/form_view.h"
#include "platform/shell.h"

namespace mimkelv {

// The chooser window as its logic sees it.
class ChooserView : public virtual FormView {
 public:
  virtual std::string DirectoryPath() const = 0;  // the directory list's path as shown
  virtual std::string Pattern() const = 0;
  // The file list: the names selected, in list order, and the name at the selection cursor.
  virtual std::vector<std::string> SelectedNames() const = 0;
  virtual std::optional<std::string> CursorName() const = 0;
  virtual void DeselectAllFiles() = 0;
  virtual void ClearLinkFinderResults() = 0;
  virtual void HideWindow() = 0;
  virtual void CloseWindow() = 0;
};

// The main window, as the chooser hands its results to it.
class ChooserHost {
 public:
  virtual ~ChooserHost() = default;
  virtual MainWindowParts& MainParts() = 0;
  // The files picked for the create panel's new archive so far (the wizard's list List1), and
  // the count shown below that list.
  virtual int PickedFileCount() = 0;
  virtual void ShowPickedFileCount(const std::string& text) = 0;
  // The option panel into its file-selected state; false (and nothing changed) for an empty file.
  virtual bool ShowSelectedFile() = 0;
  // The same for a merge's output, with option 3 "View contents of the file" offered for it.
  virtual bool ShowMergedFile() = 0;
  virtual void ResetMainOptions() = 0;
  virtual void ShowMainWindow() = 0;
};

// What the chooser hands on to other subsystems; the wiring answers each.
class ChooserRoutes {
 public:
  virtual ~ChooserRoutes() = default;
  virtual void ReadPicsFile(const std::string& path) = 0;
  virtual void AddChosenFiles(const std::vector<std::string>& names, const std::string& dir) = 0;
  virtual void ScanPageLinks(const std::string& path) = 0;
  // The copy modes: newly picked names in dir for the create panel's lists.
  virtual void AddPickedFiles(const std::string& dir, const std::vector<std::string>& names) = 0;
  virtual void EncodeWithLibrary(const std::string& path, int kind) = 0;
  virtual void YencEncodeFile(const std::string& path) = 0;
};

class FileChooserLogic {
 public:
  FileChooserLogic(AppState& state, ChooserView& view, ChooserHost& host, ChooserRoutes& routes,
                   Dialogs& dialogs, Shell& shell)
      : state_(state),
        view_(view),
        host_(host),
        routes_(routes),
        dialogs_(dialogs),
        shell_(shell) {}

  // The chooser opens in setup's mode; "Select" acts on it, whatever the caption says.
  void Opened(const ChooserSetup& setup) {
    mode_ = setup.mode;
    encode_kind_ = setup.encode_kind;
  }
  ChooserMode Mode() const { return mode_; }
  // "Select" (and a double-click on the file list).
  void ChooserSelect();
  // The link finder's "Add valid images" and "Add valid pages": names of dir onto the create
  // panel's list, and its count below it follows.
  void AddLinkedFiles(const std::string& dir, const std::vector<std::string>& names);
  void Cancel();

 private:
  std::string Prefix() const;
  void OpenRoute();
  void AntiVirusRoute();
  void CopyRoute();
  void EncodeRoute(bool yenc);
  void RemovePatternFilesFromTemp();

  AppState& state_;
  ChooserView& view_;
  ChooserHost& host_;
  ChooserRoutes& routes_;
  Dialogs& dialogs_;
  Shell& shell_;
  ChooserMode mode_ = ChooserMode::kUnknown;
  int encode_kind_ = 0;
};

// Whether a file name matches a list pattern such as "*.htm;*.html" (without regard to case).
bool MatchesPattern(const std::string& name, const std::string& pattern);

}  // namespace mimkelv
