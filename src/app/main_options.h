// The dispatcher of the main window: every top-level action goes through RunMainOption.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/main_routes.h"
#include "app/main_view.h"
#include "base/rgb.h"
#include "core/app_state.h"
#include "platform/program_control.h"

namespace mimkelv {

struct MainOptionColours {
  Rgb normal;
  Rgb highlight;
};

// Colours of the six main options, indexed 1 to 6 (index 0 unused).
const MainOptionColours& OptionColours(int i);

class MainDispatcher {
 public:
  MainDispatcher(AppState& state, MainView& view, MainRoutes& routes, ProgramControl& program)
      : state_(state), view_(view), routes_(routes), program_(program) {}

  void RunMainOption(int i);
  // The menu item "Select a file to decode": the file chooser, whether or not a file is selected.
  void SelectFileToDecode();
  // Files and folders dropped on the window: encoded files, mailboxes and folders decoded as
  // the chooser's decode does, the first ZIP or HTX file opened as option 1 opens it (and made
  // the selected file), pictures shown in the viewer, the first PICS file read into it.
  void DropFiles(const std::vector<std::string>& paths);
  // The option panel back in its no-file state.
  void ResetMainOptions();
  // Puts the option panel into its file-selected state for SelectedDir and SelectedName when
  // the file exists and is not empty; returns whether it did. Option 3 is offered for a ZIP or
  // HTX file, and for any file with offer_contents (a merged file).
  bool ShowSelectedFile(bool offer_contents = false);
  // The file that the option panel names, or none in its no-file state.
  const std::optional<std::string>& ShownFile() const { return shown_file_; }
  // The mouse over option i: every label its button's colour, label i its highlight colour.
  void HoverHighlight(int i);
  // The mouse over the panel, the window or Label8: every label its button's colour.
  void RestoreOptionColours();
  // The encoding frame's "Cancel" (Option4).
  void CancelEncodingFrame();
  // The encoding frame's "<< Other choices" (Option5): the option frame's own choices again,
  // which the encoding frame covers.
  void BackToOptionFrame();
  void ToggleXpSizing();

 private:
  std::string SelectedPath() const;
  void OpenCreatePanel();
  void OpenFileChooser();
  // The option buttons unselected, the encoding frame hidden.
  void ClearOptionSelection();

  AppState& state_;
  MainView& view_;
  MainRoutes& routes_;
  ProgramControl& program_;
  // Which of its two states the option panel shows: the options act on it, whatever their
  // captions say.
  std::optional<std::string> shown_file_;
};

}  // namespace mimkelv
