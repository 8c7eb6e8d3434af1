// The create-archive wizard on the main window's create panel Picture4: the option frame's
// choices and the steps from choosing a directory to packing the new ZIP or HTX file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_hooks.h"
#include "core/app_state.h"
#include "core/create_panel_actions.h"
#include "core/main_window_parts.h"
#include "platform/dialogs.h"
#include "platform/form_view.h"
#include "platform/job_runner.h"

namespace mimkelv {

// The buttons that Enter may press on the create panel: the main window's "Next >" and the
// wizard's own "Add to this list".
enum class WizardButton { kNext, kAddToList };

// The wizard's own controls on the create panel, by the names of archive/create_panel_controls.h,
// and what FormView does not cover: the list of picked names and the default button.
class WizardPanel : public virtual FormView {
 public:
  virtual void SetWizardFileNames(const std::vector<std::string>& names) = 0;
  virtual void SetDefaultButton(WizardButton button) = 0;
};

class CreateWizard : public CreatePanelActions {
 public:
  CreateWizard(AppState& state, MainWindowParts& main, WizardPanel& panel, Dialogs& dialogs,
               ArchiveChooser& chooser, HtxBooks& books, EncodingChoices& encoding,
               ArchiveHost& host, JobRunner& jobs)
      : state_(state),
        main_(main),
        create_(main.CreatePanel()),
        panel_(panel),
        dialogs_(dialogs),
        chooser_(chooser),
        books_(books),
        encoding_(encoding),
        host_(host),
        jobs_(jobs) {}
  ~CreateWizard() override;

  // The option frame's choice i (Opti(i)).
  void ChooseOption(int i) override;
  // The encoding frame's "Make an HTX of misc. files": Step One in HTX mode.
  void StartHtxOfMiscFiles();
  // "Next >" / "&Finish", by the step the panel stands at. While the files are being packed
  // (Step Five) it does nothing, and neither does Cancel.
  void Next() override;
  void Cancel() override;
  void AddToList();
  // Files picked in the chooser: appended to both lists; the step moves to Step Four.
  void AddPickedFiles(const std::string& dir, const std::vector<std::string>& names);
  void FileNameDoubleClicked(int index);
  void NameTyped();
  // Every change of the directory list.
  void DirectoryChanged(const std::string& path) override;

  // Set by the option frame's first two choices: a regular ZIP file, or an HTX file.
  bool HtxMode() const { return htx_mode_; }
  const std::vector<std::string>& WizardFileNames() const { return names_; }
  const std::vector<std::string>& WizardFilePaths() const { return paths_; }
  // The count of picked files below their list, as the chooser tells it.
  void ShowFileCount(const std::string& text);
  // The picked files are being packed into the new archive.
  bool Packing() const { return job_ && job_->Running(); }

 private:
  void StepOne();
  void StepTwo();
  void StepFour();
  void Packed();
  void Finish();
  void MoveAway(CreatePanelControl control);
  void MoveAway(std::string_view name);

  AppState& state_;
  MainWindowParts& main_;
  CreatePanelParts& create_;
  WizardPanel& panel_;
  Dialogs& dialogs_;
  ArchiveChooser& chooser_;
  HtxBooks& books_;
  EncodingChoices& encoding_;
  ArchiveHost& host_;
  JobRunner& jobs_;
  std::unique_ptr<RunningJob> job_;  // the packing
  std::string dir_path_;
  bool htx_mode_ = false;           // the panel opens on the regular ZIP heading
  std::vector<std::string> names_;  // WizardFileNames
  std::vector<std::string> paths_;  // WizardFilePaths
};

// Controls that a step does not use wait here, beyond the panel's right edge.
inline constexpr int kOutOfViewLeft = 5000;

}  // namespace mimkelv
