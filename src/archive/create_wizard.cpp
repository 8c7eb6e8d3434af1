/*
 * Leads the user through creating a ZIP or HTX archive: directory, name and password, files,
 * packing. There is no step variable: Next reads the current step from the step text on the panel,
 * and HtxMode reads the kind of archive from the heading, so these texts are state as well as
 * display. Steps change by moving controls into and out of view. The picked files collect in
 * names_ and paths_ until StepFour hands them to AddWizardFiles, while the target directory, name
 * and password travel in state_.
 */
#include "archive/create_wizard.h"

#include <filesystem>
#include <system_error>

#include "archive/archive_texts.h"
#include "archive/item_operations.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {
namespace {

namespace t = archive_texts;
namespace c = main_controls;

using c::OptiName;

}  // namespace

// Any heading other than the ZIP one counts as HTX, so ChooseOption has to set the heading before
// a step asks.
bool CreateWizard::HtxMode() const { return view_.Text(c::kHeading) != t::kZipHeading; }

// Only the left edge changes; the control keeps its top and its visible flag, and a later Move
// brings it back.
void CreateWizard::MoveAway(std::string_view name) {
  view_.Move(name, kOutOfViewLeft, view_.Top(name));
}

void CreateWizard::DirectoryChanged(const std::string& path) {
  dir_path_ = path;
  std::error_code ec;
  std::filesystem::current_path(path, ec);
  view_.SetText(c::kStatusLine, path);
  state_.WorkDir = path;
}

void CreateWizard::ChooseOption(int i) {
  // The option is unchecked at once, so the same one can be chosen again later.
  view_.SetChecked(OptiName(i), false);
  // StepFour goes by the viewer's width to decide whether a book still has to be sized, so a width
  // from an earlier run must not carry over.
  books_.ResetViewerWidth();
  switch (i) {
    case 1:
      view_.SetText(c::kHeading, t::kZipHeading);
      view_.Move(c::kHeading, 120, 30);
      view_.SetText(c::kStatusLine, dir_path_);
      view_.SetVisible(c::kOptionFrame, false);
      return;
    case 2:
      view_.SetText(c::kHeading, t::kHtxHeading);
      view_.Move(c::kHeading, 120, 30);
      view_.SetText(c::EncodingChoiceName(0), "Make an HTX of misc. files");
      view_.SetText(c::EncodingChoiceName(1), "Make a PICS file from pictures only");
      view_.SetText(c::EncodingChoiceName(2), "Make an HTX file from pictures only");
      view_.SetText(c::EncodingChoiceName(4), "Explain to me these 3 options");
      view_.SetVisible(c::kEncodingFrame, true);
      return;
    case 3:
      for (const char* text : {t::kExplain1, t::kExplain2, t::kExplain3, t::kExplain4})
        dialogs_.Message(text);
      if (state_.Edition == 1) dialogs_.Message(t::kExplain5);
      return;
    case 4:
      view_.SetStarFieldRunning(true);
      view_.SetText(c::kStatusLine, "");
      view_.SetVisible(c::kCreatePanel, false);
      view_.SetVisible(c::kOptionFrame, false);
      return;
    case 5:
      encoding_.ShowEncodingChoices();
      return;
    default:
      return;
  }
}

// Option 2 has already set the HTX heading, so only the two frames over the wizard have to go.
void CreateWizard::StartHtxOfMiscFiles() {
  view_.SetText(c::kStatusLine, dir_path_);
  view_.SetVisible(c::kEncodingFrame, false);
  view_.SetVisible(c::kOptionFrame, false);
}

void CreateWizard::Next() {
  const std::string step = FirstChars(view_.Text(c::kStepText), 8);
  if (step == "Step One") {
    StepOne();
  } else if (step == "Step Two") {
    StepTwo();
  } else if (step == "Step Thr") {
    // Picking files moves the text on to step four by itself, so Next normally gets here with
    // nothing picked yet.
    if (names_.empty()) {
      dialogs_.Message(t::kNeedFiles);
      return;
    }
    view_.SetText(c::kStepText, t::kStepFourUnknown);
  } else if (step == "Step Fou") {
    StepFour();
  } else if (step == "Done.   ") {
    Finish();
  }
}

void CreateWizard::StepOne() {
  view_.SetText(c::kStatusLine, "");
  // Both lists are emptied together, so that files of an abandoned run do not end up in this
  // archive.
  names_.clear();
  paths_.clear();
  panel_.SetWizardFileNames(names_);
  view_.SetText(c::kFileCount, "");
  // A root directory keeps its separator here: its archive path is "/name.zip".
  state_.WorkDir = dir_path_;
  state_.SelectedDir = state_.WorkDir;
  MoveAway(c::kDirList);
  MoveAway(c::kDriveList);
  view_.Move(c::kNext, 2760, 1680);
  view_.Move(c::kCancel, 1920, 1680);
  view_.SetText(c::kStepText, HtxMode() ? t::kStepTwoHtx : t::kStepTwoZip);
  view_.Move(c::kNameLabel, 120, 760);
  view_.Move(c::kNameBox, 1320, 720);
  view_.Move(c::kPasswordLabel, 240, 1100);
  view_.Move(c::kPasswordBox, 1320, 1050);
  view_.Move(c::kHint1, 240, 1320);
  view_.Move(c::kHint2, 120, 1480);
  view_.SetText(c::kNameBox, "");
  view_.SetText(c::kPasswordBox, "");
  view_.SetFocus(c::kNameBox);
}

void CreateWizard::StepTwo() {
  const bool htx = HtxMode();
  std::string name = view_.Text(c::kNameBox);
  if (name.empty()) {
    dialogs_.Message(htx ? t::kNeedNameHtx : t::kNeedNameZip);
    view_.SetFocus(c::kNameBox);
    return;
  }
  if (!htx) {
    // An ending typed in any letter case is kept: "notes" becomes "notes.zip", while "NOTES.ZIP"
    // stays as typed.
    if (!EndsWithNoCase(name, ".zip")) name += ".zip";
  } else {
    if (EndsWithNoCase(name, ".zip")) {
      dialogs_.Message(t::kHtxNameIsZip);
      return;
    }
    if (!EndsWithNoCase(name, ".htx")) name += ".htx";
  }
  // The test comes after the ending is added, so it looks for the name that will really be
  // written.
  if (FileExists(JoinPath(state_.SelectedDir, name))) {
    dialogs_.Message(t::kNameExists1 + name + t::kNameExists2);
    view_.SetText(c::kNameBox, "");
    view_.SetFocus(c::kNameBox);
    return;
  }
  // Name and password reach state_ only after every check has passed; the earlier returns leave
  // the user at step two.
  state_.SelectedName = name;
  state_.ArchivePassword = view_.Text(c::kPasswordBox);
  for (const char* n :
       {c::kNameLabel, c::kNameBox, c::kPasswordLabel, c::kPasswordBox, c::kHint1, c::kHint2})
    MoveAway(n);
  view_.SetText(c::kStepText, htx ? t::kStepThreeHtx : t::kStepThreeZip);
  view_.Move(c::kFileNames, 210, 720);
  view_.Move(c::kFileCount, 210, 1410);
  view_.Move(c::kAddToList, 240, 1680);
  panel_.SetDefaultButton(c::kAddToList);
  view_.SetFocus(c::kAddToList);
}

void CreateWizard::AddToList() {
  ArchiveChooser::Mode mode;
  if (HtxMode()) {
    mode.caption = t::kChooserHtxCaption;
    mode.pattern = "*.htm;*.html";
    mode.start_at_drive_root = true;
    mode.hide_shortcuts = true;
  } else {
    mode.caption = t::kChooserZipCaption;
    mode.pattern = "*.*";
  }
  chooser_.Open(mode, [this](const std::string& dir, const std::vector<std::string>& names) {
    AddPickedFiles(dir, names);
  });
}

void CreateWizard::AddPickedFiles(const std::string& dir, const std::vector<std::string>& names) {
  // A name and its path are added as a pair, so equal indexes mean the same file. Each further
  // pick adds to the lists, and a file picked twice is listed twice.
  for (const std::string& n : names) {
    names_.push_back(n);
    paths_.push_back(JoinPath(dir, n));
  }
  panel_.SetWizardFileNames(names_);
  view_.SetText(c::kStepText, t::kStepFour);
}

void CreateWizard::FileNameDoubleClicked(int index) {
  if (index >= 0 && index < static_cast<int>(names_.size())) dialogs_.Message(names_[index]);
}

// StepTwo makes the add button the default one, so typing a name has to give that role back to
// Next.
void CreateWizard::NameTyped() { panel_.SetDefaultButton(c::kNext); }

void CreateWizard::StepFour() {
  if (ToLowerAscii(LastChars(state_.SelectedName, 3)) == "htx" && !paths_.empty()) {
    // A book without a width first opens the viewer on its first page. The step text is left
    // alone, so the next press of Next comes back here and goes on once a width is set.
    if (books_.ViewerWidth() == 0) {
      books_.OpenSizingViewer(paths_.front());
      return;
    }
    // Written in a work folder of its own, so that an "index.r29" of the user's stays as it is.
    const std::string geometry = books_.WriteBookGeometry();
    // Only paths_ gets this entry; names_, which the panel shows, keeps to the user's own picks.
    if (!geometry.empty()) paths_.push_back(geometry);
  }
  MoveAway(c::kFileNames);
  MoveAway(c::kFileCount);
  MoveAway(c::kAddToList);
  // Set before the packing starts, because Next does nothing under this text.
  view_.SetText(c::kStepText, t::kStepFive);
  AddWizardFiles(state_, names_, paths_, false, dialogs_);
  view_.SetText(c::kStepText, t::kDone);
  MoveAway(c::kCancel);
  view_.SetText(c::kNext, t::kFinish);
}

void CreateWizard::Finish() {
  Cancel();
  // The password is dropped before the listing is shown, while SelectedDir and SelectedName stay
  // and lead the listing to the new archive.
  state_.ArchivePassword.clear();
  host_.ShowArchiveListing();
}

// Also serves Finish as its clean-up. It empties names_ but not paths_, which StepOne clears
// before the next run.
void CreateWizard::Cancel() {
  view_.SetVisible(c::kCreatePanel, false);
  view_.SetText(c::kStatusLine, "");
  view_.SetStarFieldRunning(true);
  names_.clear();
  panel_.SetWizardFileNames(names_);
  view_.SetText(c::kFileCount, "");
  // The controls of all steps are moved, whichever step is showing, so Cancel works from any of
  // them.
  for (const char* n : {c::kDirList, c::kDriveList, c::kNext, c::kCancel, c::kHeading,
                        c::kNameLabel, c::kNameBox, c::kPasswordLabel, c::kPasswordBox, c::kHint1,
                        c::kHint2, c::kFileNames, c::kFileCount, c::kAddToList})
    MoveAway(n);
}

}  // namespace mimkelv
