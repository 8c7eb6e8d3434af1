/*
 * Turns option clicks, menu choices and dropped files into control changes on the window and calls
 * to the subsystem routes. The selection lives in two places: AppState holds the folder and name,
 * while shown_file_ tells whether the option panel is in its file state, which decides what
 * options 1 to 3 do. ShowSelectedFile sets shown_file_ and ResetMainOptions clears it, so
 * SelectedDir and SelectedName must be filled before ShowSelectedFile is called. WorkDir is
 * likewise set before an archive is opened.
 */
#include "app/main_options.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "app/app_texts.h"
#include "app/dropped_files.h"
#include "app/editions.h"
#include "app/main_controls.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {
namespace {

using main_controls::AptName;
using main_controls::OptName;

// The last three characters decide, as the option panel's captions were always made.
bool IsArchiveName(const std::string& name) {
  // No dot is asked for, so "myzip" counts as an archive just as "my.ZIP" does.
  const std::string ext = ToLowerAscii(LastChars(name, 3));
  return ext == "zip" || ext == "htx";
}

void ChangeDirectory(const std::string& dir) {
  // The error code overload keeps a missing folder from throwing; the current directory then stays
  // as it was.
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
}

}  // namespace

const MainOptionColours& OptionColours(int i) {
  static const std::array<MainOptionColours, 7> colours = {{
      {{0, 0, 0}, {0, 0, 0}},
      {{0, 192, 0}, {0, 255, 0}},
      {{255, 0, 0}, {255, 192, 192}},
      {{0, 192, 192}, {0, 255, 255}},
      {{255, 255, 0}, {255, 255, 192}},
      {{192, 192, 192}, {255, 255, 255}},
      {{192, 192, 192}, {255, 255, 255}},
  }};
  // An index outside 1 to 6 gets the black pair at 0 rather than reading past the array.
  return colours[(i >= 1 && i <= 6) ? i : 0];
}

std::string MainDispatcher::SelectedPath() const {
  return JoinPath(state_.SelectedDir, state_.SelectedName);
}

// Must run before option 2 shows the encoding frame in edition 2; run afterwards, it would hide
// the frame again at once.
void MainDispatcher::ClearOptionSelection() {
  view_.SetChecked(main_controls::kNoOption, true);
  view_.SetVisible(main_controls::kEncodingFrame, false);
  view_.SetWidth(main_controls::OptiName(5), 3200);
}

void MainDispatcher::RunMainOption(int i) {
  ClearOptionSelection();

  switch (i) {
    case 1: {
      ChangeDirectory(state_.AppParentDir);
      if (!shown_file_) {
        OpenFileChooser();
        return;
      }
      // The last four characters of the option's caption, as ShowSelectedFile made it.
      const std::string k =
          ToLowerAscii(LastChars(std::string(texts::kOption1FilePrefix) + *shown_file_, 4));
      // Four characters include the dot of "a.zip" but not that of "a.pics", hence "pics" without
      // a dot and ".pic" with one. Any other ending is decoded.
      if (k == ".zip" || k == ".htx") {
        state_.WorkDir = state_.TempDir;
        routes_.OpenArchiveStep();
      } else if (k == "pics" || k == ".pic") {
        routes_.OpenPicsFile(SelectedPath());
        // The reset leaves AppState alone; only the panel and shown_file_ return to the no-file
        // state.
        ResetMainOptions();
      } else {
        routes_.StartDecode(SelectedPath());
      }
      return;
    }
    case 2:
      if (state_.Edition == 2) {
        view_.SetVisible(main_controls::kEncodingFrame, true);
        for (int k : {0, 1, 2, 4}) view_.SetVisible(main_controls::EncodingChoiceName(k), true);
      }
      for (int k = 1; k <= 4; ++k) view_.SetChecked(main_controls::OptiName(k), false);
      // With a file shown, this option leads to the virus check route; the create panel opens from
      // here only without one.
      if (shown_file_) {
        routes_.VirusCheckSelectedFile();
        return;
      }
      OpenCreatePanel();
      return;
    case 3:
      if (!shown_file_) return;
      // A merged file is offered too: what is no archive is shown as the text it is.
      if (IsArchiveName(*shown_file_)) {
        routes_.ShowArchiveListing();
      } else {
        routes_.ViewFileContents(SelectedPath());
      }
      return;
    case 4:
      view_.ShowAboutBox();
      return;
    case 5:
      program_.ExitProgram();
      return;
    case 6:
      view_.ShowOtherProgramsInfo();
      return;
    default:
      return;
  }
}

void MainDispatcher::OpenFileChooser() {
  const ChooserSetup setup = ChooserSetupFor(state_.Edition, state_.AppDir);
  if (setup.create_dir_first) MakeDirectory(setup.dir);
  routes_.OpenChooser(setup);
}

void MainDispatcher::SelectFileToDecode() {
  // Option 1 as it runs without a selected file, even when one is still selected from before:
  // the menu item promises a new choice, not another decode of that file.
  ClearOptionSelection();
  ChangeDirectory(state_.AppParentDir);
  OpenFileChooser();
}

// Archives come last and only the first is opened: dropping a.zip, b.zip and c.jpg hands c.jpg to
// the viewer, then opens a.zip and leaves b.zip. Without an archive, the selection in AppState is
// not touched here.
void MainDispatcher::DropFiles(const std::vector<std::string>& paths) {
  const DroppedFiles dropped = SortDroppedFiles(paths);
  if (!dropped.decode.empty()) routes_.DecodeFiles(dropped.decode);
  if (!dropped.pictures.empty()) routes_.OpenPictureFiles(dropped.pictures);
  if (!dropped.pics.empty()) routes_.OpenPicsFile(dropped.pics.front());
  if (dropped.archives.empty()) return;
  const SplitResult archive = SplitPath(dropped.archives.front());
  state_.SelectedDir = archive.dir;
  state_.SelectedName = archive.name;
  if (!ShowSelectedFile()) return;  // an empty file opens nothing
  state_.WorkDir = state_.TempDir;
  routes_.OpenArchiveStep();
}

void MainDispatcher::OpenCreatePanel() {
  view_.SetVisible(main_controls::kOptionFrame, true);
  view_.CreatePanel().SetStep(CreateStep::kChooseDirectory, texts::kStepOneText);
  view_.SetText(main_controls::kNext, texts::kNextCaption);
  const std::string dir = NewFilesDir(state_.AppDir);
  // The folder must exist before the directory list and the working directory are pointed at it.
  MakeDirectory(dir);
  view_.SetPath(main_controls::kDriveList, state_.AppParentDir);
  view_.SetPath(main_controls::kDirList, dir);
  ChangeDirectory(dir);
  view_.Move(main_controls::kDirList, 120, 700);
  view_.Move(main_controls::kDriveList, 120, 1720);
  view_.Move(main_controls::kNext, 2760, 960);
  view_.Move(main_controls::kCancel, 2760, 1680);
  view_.SetVisible(main_controls::kCreatePanel, true);
  view_.SetStarFieldRunning(false);
}

void MainDispatcher::ResetMainOptions() {
  view_.SetText(AptName(1), EditionTable(state_.Edition).option1_caption);
  view_.SetText(AptName(2), EditionTable(state_.Edition).option2_caption);
  view_.SetVisible(OptName(3), false);
  view_.SetVisible(AptName(3), false);
  view_.SetText(main_controls::kFileLabel, "");
  shown_file_.reset();
}

bool MainDispatcher::ShowSelectedFile(bool offer_contents) {
  // Covers a missing file as well as an empty one, and returns before anything on the panel
  // changes.
  if (FileSize(SelectedPath()) <= 0) return false;
  shown_file_ = state_.SelectedName;
  view_.SetText(AptName(1), texts::kOption1FilePrefix + state_.SelectedName);
  view_.SetText(AptName(2), texts::kOption2FilePrefix + state_.SelectedName);
  view_.SetText(AptName(3), texts::kOption3Caption);
  // For a merged "mail.txt" this is true only through offer_contents; option 3 then shows its
  // text, not a listing.
  const bool shown = offer_contents || IsArchiveName(state_.SelectedName);
  view_.SetVisible(OptName(3), shown);
  view_.SetVisible(AptName(3), shown);
  return true;
}

void MainDispatcher::RestoreOptionColours() {
  for (int k = 1; k <= 6; ++k) view_.SetForeColor(AptName(k), OptionColours(k).normal);
}

void MainDispatcher::HoverHighlight(int i) {
  // Restoring all six first leaves at most one label highlighted; an index outside 1 to 6 does
  // nothing more.
  RestoreOptionColours();
  if (i >= 1 && i <= 6) view_.SetForeColor(AptName(i), OptionColours(i).highlight);
}

// Closes the encoding frame together with the option frame and create panel, while
// BackToOptionFrame leaves the create panel open.
void MainDispatcher::CancelEncodingFrame() {
  view_.SetChecked(main_controls::kEncodingCancel, false);
  view_.SetVisible(main_controls::kEncodingFrame, false);
  view_.SetVisible(main_controls::kOptionFrame, false);
  view_.SetVisible(main_controls::kCreatePanel, false);
  view_.SetText(main_controls::kStatusLine, "");  // the panel's directory goes with the panel
}

void MainDispatcher::BackToOptionFrame() {
  view_.SetChecked(main_controls::kEncodingBack, false);
  view_.SetVisible(main_controls::kEncodingFrame, false);
  view_.SetVisible(main_controls::kOptionFrame, true);
}

void MainDispatcher::ToggleXpSizing() {
  // The mark is flipped first because ApplyWindowSize takes the height from it: 3450 twips when
  // checked, else 3300.
  view_.SetChecked(main_controls::kXpSizing, !view_.Checked(main_controls::kXpSizing));
  view_.ApplyWindowSize();
}

}  // namespace mimkelv
