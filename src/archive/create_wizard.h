// The create-archive wizard on the main window's create panel Picture4: the option frame's
// choices and the steps from choosing a directory to packing the new ZIP or HTX file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/create_panel_actions.h"
#include "app/main_controls.h"
#include "app/main_view.h"
#include "archive/archive_hooks.h"
#include "core/app_state.h"
#include "platform/dialogs.h"

namespace mimkelv {

// What FormView does not cover: the list of picked names and the default button.
class WizardPanel {
 public:
  virtual ~WizardPanel() = default;
  virtual void SetWizardFileNames(const std::vector<std::string>& names) = 0;
  virtual void SetDefaultButton(std::string_view name) = 0;
};

class CreateWizard : public CreatePanelActions {
 public:
  CreateWizard(AppState& state, MainView& view, WizardPanel& panel, Dialogs& dialogs,
               ArchiveChooser& chooser, HtxBooks& books, EncodingChoices& encoding,
               ArchiveHost& host)
      : state_(state),
        view_(view),
        panel_(panel),
        dialogs_(dialogs),
        chooser_(chooser),
        books_(books),
        encoding_(encoding),
        host_(host) {}

  // The option frame's choice i (Opti(i)).
  void ChooseOption(int i) override;
  // The encoding frame's "Make an HTX of misc. files": Step One in HTX mode.
  void StartHtxOfMiscFiles();
  // "Next >" / "&Finish".
  void Next() override;
  void Cancel() override;
  void AddToList();
  // Files picked in the chooser: appended to both lists; the step moves to Step Four.
  void AddPickedFiles(const std::string& dir, const std::vector<std::string>& names);
  void FileNameDoubleClicked(int index);
  void NameTyped();
  // Every change of the directory list.
  void DirectoryChanged(const std::string& path) override;

  bool HtxMode() const;
  const std::vector<std::string>& WizardFileNames() const { return names_; }
  const std::vector<std::string>& WizardFilePaths() const { return paths_; }

 private:
  void StepOne();
  void StepTwo();
  void StepFour();
  void Finish();
  void MoveAway(std::string_view name);

  AppState& state_;
  MainView& view_;
  WizardPanel& panel_;
  Dialogs& dialogs_;
  ArchiveChooser& chooser_;
  HtxBooks& books_;
  EncodingChoices& encoding_;
  ArchiveHost& host_;
  std::string dir_path_;
  std::vector<std::string> names_;  // WizardFileNames
  std::vector<std::string> paths_;  // WizardFilePaths
};

// Controls that a step does not use wait here, beyond the panel's right edge.
inline constexpr int kOutOfViewLeft = 5000;

}  // namespace mimkelv
