/*
 * Turns the choices and button presses of the create panel into a new archive. ChooseOption
 * settles ZIP or HTX, and Next then dispatches on the step that the panel itself holds, so the
 * wizard keeps no step of its own. StepOne fixes the directory, StepTwo the name and password,
 * AddPickedFiles the contents, and StepFour hands copies of all this to a worker that calls
 * AddWizardFiles. When the worker is done, Packed turns the Next button into the finishing one.
 * Controls are shown by moving them in and hidden by moving them out of view.
 */
#include "archive/create_wizard.h"

#include <filesystem>
#include <system_error>

#include "archive/archive_texts.h"
#include "archive/create_panel_controls.h"
#include "archive/item_operations.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "platform/job_dialogs.h"

namespace mimkelv {
namespace {

namespace t = archive_texts;

using Control = CreatePanelControl;

}  // namespace

CreateWizard::~CreateWizard() = default;

// Only the left edge changes; the control keeps its top, so a later step has to give both
// coordinates to bring it back.
void CreateWizard::MoveAway(CreatePanelControl control) {
  create_.PlaceControl(control, kOutOfViewLeft, create_.ControlTop(control));
}

void CreateWizard::MoveAway(std::string_view name) {
  panel_.Move(name, kOutOfViewLeft, panel_.Top(name));
}

// The new path is recorded and shown even when the process cannot enter it: the error code
// overload keeps current_path from throwing, and the result is not looked at. SelectedDir is left
// alone until StepOne.
void CreateWizard::DirectoryChanged(const std::string& path) {
  dir_path_ = path;
  std::error_code ec;
  std::filesystem::current_path(path, ec);
  main_.SetStatusLine(path);
  state_.WorkDir = path;
}

void CreateWizard::ChooseOption(int i) {
  create_.ClearOptionChoice(i);
  // The width matters in StepFour, where a width of 0 means that the sizing viewer has to be
  // opened before an HTX is packed.
  books_.ResetViewerWidth();
  switch (i) {
    case 1:
      htx_mode_ = false;
      create_.SetHeading(t::kZipHeading);
      create_.PlaceControl(Control::kHeading, 120, 30);
      main_.SetStatusLine(dir_path_);
      create_.ShowOptionFrame(false);
      return;
    // The option frame stays up under the encoding frame here. StartHtxOfMiscFiles hides both, and
    // relies on htx_mode_ having been set by this choice.
    case 2:
      htx_mode_ = true;
      create_.SetHeading(t::kHtxHeading);
      create_.PlaceControl(Control::kHeading, 120, 30);
      create_.SetEncodingChoiceCaption(0, "Make an HTX of misc. files");
      create_.SetEncodingChoiceCaption(1, "Make a PICS file from pictures only");
      create_.SetEncodingChoiceCaption(2, "Make an HTX file from pictures only");
      create_.SetEncodingChoiceCaption(4, "Explain to me these 3 options");
      create_.SetEncodingSet(EncodingChoiceSet::kHtx);
      create_.ShowEncodingFrame(true);
      return;
    case 3:
      for (const char* text : {t::kExplain1, t::kExplain2, t::kExplain3, t::kExplain4})
        dialogs_.Message(text);
      if (state_.Edition == 1) dialogs_.Message(t::kExplain5);
      return;
    // Leaves the panel without going through Cancel, so the picked lists are not touched; StepOne
    // empties them when a new run begins.
    case 4:
      main_.SetStarFieldRunning(true);
      main_.SetStatusLine("");
      create_.ShowCreatePanel(false);
      create_.ShowOptionFrame(false);
      return;
    case 5:
      encoding_.ShowEncodingChoices();
      return;
    default:
      return;
  }
}

void CreateWizard::StartHtxOfMiscFiles() {
  main_.SetStatusLine(dir_path_);
  create_.ShowEncodingFrame(false);
  create_.ShowOptionFrame(false);
}

void CreateWizard::Next() {
  switch (create_.Step()) {
    case CreateStep::kChooseDirectory:
      StepOne();
      return;
    case CreateStep::kName:
      StepTwo();
      return;
    // AddPickedFiles moves the step on by itself, so a press that still finds this step with no
    // names has had nothing picked yet.
    case CreateStep::kPickFiles:
      if (names_.empty()) {
        dialogs_.Message(t::kNeedFiles);
        return;
      }
      create_.SetStep(CreateStep::kNoFilesYet, t::kStepFourUnknown);
      return;
    case CreateStep::kNoFilesYet:
    case CreateStep::kPack:
      StepFour();
      return;
    // A press is swallowed here, because a second StepFour would start another job on the same
    // archive and replace job_.
    case CreateStep::kPacking:
      return;
    case CreateStep::kDone:
      Finish();
      return;
  }
}

void CreateWizard::StepOne() {
  main_.SetStatusLine("");
  // Both lists are emptied together, since AddPickedFiles appends and would otherwise mix in the
  // files of an earlier run.
  names_.clear();
  paths_.clear();
  panel_.SetWizardFileNames(names_);
  panel_.SetText(create_panel_controls::kFileCount, "");
  // A root directory keeps its separator here: its archive path is "/name.zip".
  state_.WorkDir = dir_path_;
  // SelectedDir is the directory that StepTwo tests the new name against. DirectoryChanged writes
  // WorkDir only, so SelectedDir holds the choice made at this step.
  state_.SelectedDir = state_.WorkDir;
  MoveAway(Control::kDirList);
  MoveAway(Control::kDriveList);
  create_.PlaceControl(Control::kNext, 2760, 1680);
  create_.PlaceControl(Control::kCancel, 1920, 1680);
  create_.SetStep(CreateStep::kName, HtxMode() ? t::kStepTwoHtx : t::kStepTwoZip);
  panel_.Move(create_panel_controls::kNameLabel, 120, 760);
  panel_.Move(create_panel_controls::kNameBox, 1320, 720);
  panel_.Move(create_panel_controls::kPasswordLabel, 240, 1100);
  panel_.Move(create_panel_controls::kPasswordBox, 1320, 1050);
  panel_.Move(create_panel_controls::kHint1, 240, 1320);
  panel_.Move(create_panel_controls::kHint2, 120, 1480);
  panel_.SetText(create_panel_controls::kNameBox, "");
  panel_.SetText(create_panel_controls::kPasswordBox, "");
  panel_.SetFocus(create_panel_controls::kNameBox);
}

// Each failed check returns before the step or the state changes, so the user stays at Step Two
// and can press Next again. The password is taken as typed, and an empty one is accepted.
void CreateWizard::StepTwo() {
  const bool htx = HtxMode();
  std::string name = panel_.Text(create_panel_controls::kNameBox);
  if (name.empty()) {
    dialogs_.Message(htx ? t::kNeedNameHtx : t::kNeedNameZip);
    panel_.SetFocus(create_panel_controls::kNameBox);
    return;
  }
  // The ending is added only when it is not there in either case: in ZIP mode "trip" becomes
  // "trip.zip" and "Trip.ZIP" stays. In HTX mode "trip.zip" is refused, where plain appending
  // would have given "trip.zip.htx".
  if (!htx) {
    if (!EndsWithNoCase(name, ".zip")) name += ".zip";
  } else {
    if (EndsWithNoCase(name, ".zip")) {
      dialogs_.Message(t::kHtxNameIsZip);
      return;
    }
    if (!EndsWithNoCase(name, ".htx")) name += ".htx";
  }
  // Tested after the ending is added, so that typing "trip" is caught when "trip.zip" exists.
  if (FileExists(JoinPath(state_.SelectedDir, name))) {
    dialogs_.Message(t::kNameExists1 + name + t::kNameExists2);
    panel_.SetText(create_panel_controls::kNameBox, "");
    panel_.SetFocus(create_panel_controls::kNameBox);
    return;
  }
  state_.SelectedName = name;
  state_.ArchivePassword = panel_.Text(create_panel_controls::kPasswordBox);
  for (const char* n : {create_panel_controls::kNameLabel, create_panel_controls::kNameBox,
                        create_panel_controls::kPasswordLabel, create_panel_controls::kPasswordBox,
                        create_panel_controls::kHint1, create_panel_controls::kHint2})
    MoveAway(n);
  create_.SetStep(CreateStep::kPickFiles, htx ? t::kStepThreeHtx : t::kStepThreeZip);
  panel_.Move(create_panel_controls::kFileNames, 210, 720);
  panel_.Move(create_panel_controls::kFileCount, 210, 1410);
  panel_.Move(create_panel_controls::kAddToList, 240, 1680);
  // Enter now adds files instead of moving on; NameTyped gives it back to the Next button.
  panel_.SetDefaultButton(WizardButton::kAddToList);
  panel_.SetFocus(create_panel_controls::kAddToList);
}

void CreateWizard::AddToList() {
  ArchiveChooser::Mode mode;
  mode.mode = ChooserMode::kCopy;
  if (HtxMode()) {
    mode.caption = t::kChooserHtxCaption;
    mode.pattern = "*.htm;*.html";
    mode.start_at_drive_root = true;
    mode.hide_shortcuts = true;
  } else {
    mode.caption = t::kChooserZipCaption;
    mode.pattern = "*.*";
  }
  // The callback holds this wizard by pointer, so the wizard has to outlive an open chooser. The
  // button may be used repeatedly, each pick adding to the earlier ones.
  chooser_.Open(mode, [this](const std::string& dir, const std::vector<std::string>& names) {
    AddPickedFiles(dir, names);
  });
}

// An index means the same file in both lists, so they must grow together. A file picked twice is
// listed twice, as nothing here looks for duplicates.
void CreateWizard::AddPickedFiles(const std::string& dir, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    names_.push_back(n);
    paths_.push_back(JoinPath(dir, n));
  }
  panel_.SetWizardFileNames(names_);
  create_.SetStep(CreateStep::kPack, t::kStepFour);
}

void CreateWizard::FileNameDoubleClicked(int index) {
  // A list with no row chosen commonly reports -1, so both ends of the range are tested.
  if (index >= 0 && index < static_cast<int>(names_.size())) dialogs_.Message(names_[index]);
}

void CreateWizard::ShowFileCount(const std::string& text) {
  panel_.SetText(create_panel_controls::kFileCount, text);
}

void CreateWizard::NameTyped() { panel_.SetDefaultButton(WizardButton::kNext); }

void CreateWizard::StepFour() {
  // Decided by the ending of the final name and not by htx_mode_; StepTwo has made sure that a
  // name from HTX mode ends in ".htx".
  if (ToLowerAscii(LastChars(state_.SelectedName, 3)) == "htx" && !paths_.empty()) {
    if (books_.ViewerWidth() == 0) {
      // Returns with the step unchanged, so the next press of Next comes back here, and packing
      // goes on once the viewer has given a width other than 0.
      books_.OpenSizingViewer(paths_.front());
      return;
    }
    // Written in a work folder of its own, so that an "index.r29" of the user's stays as it is.
    const std::string geometry = books_.WriteBookGeometry();
    // Only the path list gets this file, so it is packed without being shown among the picked
    // names, and paths_ is then one longer than names_.
    if (!geometry.empty()) paths_.push_back(geometry);
  }
  MoveAway(create_panel_controls::kFileNames);
  MoveAway(create_panel_controls::kFileCount);
  MoveAway(create_panel_controls::kAddToList);
  // Set before the job starts, so that from here on Next ignores further presses.
  create_.SetStep(CreateStep::kPacking, t::kStepFive);
  // Packed on a worker: the window stays live while a large set of files is compressed.
  struct Packing {
    AppState state;
    std::vector<std::string> names, paths;
  };
  // The worker gets its own copy of the state and lists, so the window may change the originals
  // while packing runs. The shared pointer keeps the copy alive for as long as the job's function
  // exists.
  auto packing = std::make_shared<Packing>(Packing{state_, names_, paths_});
  job_ = jobs_.Start(
      [this, packing](JobContext& context) {
        // Messages from the packing go through the job's context instead of straight to the
        // window's dialogs, as they arise on the worker.
        JobDialogs dialogs(context, dialogs_);
        AddWizardFiles(packing->state, packing->names, packing->paths, false, dialogs);
      },
      [this] { Packed(); });
}

void CreateWizard::Packed() {
  // This step is what makes the next press of the button call Finish.
  create_.SetStep(CreateStep::kDone, t::kDone);
  MoveAway(Control::kCancel);
  create_.SetNextCaption(t::kFinish);
}

void CreateWizard::Finish() {
  // Cancel does the clearing of the panel for both ways out. The password is dropped before the
  // listing is shown, so it does not carry over from the wizard.
  Cancel();
  state_.ArchivePassword.clear();
  host_.ShowArchiveListing();
}

void CreateWizard::Cancel() {
  // The archive is being written: it is finished first, so that no half-made file stays.
  if (Packing()) return;
  create_.ShowCreatePanel(false);
  main_.SetStatusLine("");
  main_.SetStarFieldRunning(true);
  names_.clear();
  panel_.SetWizardFileNames(names_);
  panel_.SetText(create_panel_controls::kFileCount, "");
  // Cancel can come at any step, so the controls of all steps are moved out, including those that
  // are out of view already. paths_ keeps its entries until StepOne.
  for (Control control : {Control::kDirList, Control::kDriveList, Control::kNext, Control::kCancel,
                          Control::kHeading})
    MoveAway(control);
  for (const char* n : {create_panel_controls::kNameLabel, create_panel_controls::kNameBox,
                        create_panel_controls::kPasswordLabel, create_panel_controls::kPasswordBox,
                        create_panel_controls::kHint1, create_panel_controls::kHint2,
                        create_panel_controls::kFileNames, create_panel_controls::kFileCount,
                        create_panel_controls::kAddToList})
    MoveAway(n);
}

}  // namespace mimkelv
