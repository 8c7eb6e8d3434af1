/*
 * Turns a press of Select into the action of the mode the chooser was opened in. ChooserSelect
 * does the work common to all modes, then hands over to one route, which reads the file list
 * through the view and passes full paths or names to the host, the routes or the shell. The open
 * route also stores the selection in the shared AppState, where the anti-virus route later finds
 * the file to scan. Some routes close the window, while the copy route keeps it open for further
 * picks.
 */
#include "chooser/file_chooser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "base/text_files.h"
#include "chooser/chooser_controls.h"
#include "chooser/chooser_modes.h"
#include "chooser/chooser_texts.h"
#include "chooser/recent_directories.h"

namespace mimkelv {
namespace {

namespace t = chooser_texts;

constexpr char kAntiVirusFile[] = "antivir.dat";

// Matches one "*"/"?" wildcard pattern without regard to case.
bool Wildcard(std::string_view name, std::string_view pattern) {
  // star is the position of the last "*" and mark the place in name where the text after it was
  // last tried. On a mismatch the "*" takes in one more character and matching resumes behind it.
  // For "aab" and "*ab", the "b" fails against the second "a", so mark goes from 0 to 1 and "ab"
  // then matches. An earlier "*" never needs another try.
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  std::size_t start = 0;
  while (start <= pattern.size()) {
    // Without a further ";" the piece runs to the end of the pattern, and start = end + 1 then
    // ends the loop. "*.htm;*.html" gives the pieces 0 to 5 and 6 to 12. An empty piece matches
    // only an empty name.
    const auto end = std::min(pattern.find(';', start), pattern.size());
    std::string_view one(pattern.data() + start, end - start);
    // "*.*" means every file, with or without a dot.
    if (one == "*.*" || one == "*" || Wildcard(name, one)) return true;
    start = end + 1;
  }
  return false;
}

std::string FileChooserLogic::Prefix() const { return DirPrefix(view_.DirectoryPath()); }

void FileChooserLogic::ChooserSelect() {
  view_.ClearLinkFinderResults();
  // Recorded before the mode is looked at, so the directory counts as recent even when the route
  // then finds no file selected.
  RecordRecentDirectory(state_.AppDir, view_.DirectoryPath());
  switch (mode_) {
    case ChooserMode::kOpen:
      OpenRoute();
      break;
    case ChooserMode::kAntiVirus:
      AntiVirusRoute();
      break;
    case ChooserMode::kCopy:
      CopyRoute();
      break;
    case ChooserMode::kAddToZip:
      routes_.AddChosenFiles(view_.SelectedNames(), view_.DirectoryPath());
      break;
    case ChooserMode::kEncode:
      EncodeRoute(false);
      break;
    case ChooserMode::kYenc:
      EncodeRoute(true);
      break;
    case ChooserMode::kUnknown:
      break;
  }
}

void FileChooserLogic::RemovePatternFilesFromTemp() {
  std::error_code ec;
  const std::string pattern = view_.Pattern();
  // Passing ec makes a folder that can't be opened an empty loop instead of an exception.
  // Subfolders are not entered.
  for (const auto& e : std::filesystem::directory_iterator(state_.TempDir, ec)) {
    if (e.is_regular_file(ec) && MatchesPattern(e.path().filename().string(), pattern)) {
      RemoveFile(e.path().string());
    }
  }
}

void FileChooserLogic::OpenRoute() {
  const auto name = view_.CursorName();
  if (!name) {
    dialogs_.Message(t::kNoFileSelected);
    return;
  }
  state_.SelectedDir = view_.DirectoryPath();
  state_.SelectedName = *name;
  // More than five characters are required, so a file named just ".pics" is treated as an ordinary
  // file while "a.pics" goes to ReadPicsFile.
  if (CharCount(*name) > 5 && ToLowerAscii(LastChars(*name, 5)) == ".pics") {
    view_.HideWindow();
    // Has to come before ReadPicsFile, or files it might put into the temp folder could be deleted
    // as well.
    RemovePatternFilesFromTemp();
    routes_.ReadPicsFile(Prefix() + *name);
    view_.CloseWindow();
    return;
  }
  state_.ArchivePassword.clear();
  host_.MainParts().SetFileLabel(Prefix() + *name);
  if (!host_.ShowSelectedFile()) {
    dialogs_.Message(t::kNoContents);
    // Back to the no-file state: the captions must not go on naming an earlier file.
    host_.ResetMainOptions();
  }
  view_.CloseWindow();
}

void FileChooserLogic::AntiVirusRoute() {
  const auto program = view_.CursorName();
  if (!program) {
    dialogs_.Message(t::kNoProgramSelected);
    return;
  }
  const std::string program_path = Prefix() + *program;
  // Saved before the start is tried, so the choice of program is kept even when the program can't
  // be started.
  WriteLinesCrLf(DirPrefix(state_.AppDir) + kAntiVirusFile, {program_path});
  const std::string target = ShortPath(JoinPath(state_.SelectedDir, state_.SelectedName));
  std::vector<std::string> args;
  // With no usable path for the selected file, the program is started without arguments.
  if (!target.empty()) args.push_back(target);
  if (!shell_.StartProgram(program_path, args)) {
    dialogs_.Message(t::kScannerNotStartedPrefix + program_path);
  }
  view_.CloseWindow();
}

void FileChooserLogic::CopyRoute() {
  const std::vector<std::string> names = view_.SelectedNames();
  if (names.empty()) return;
  bool last_was_chosen = false;
  for (const auto& name : names) {
    // Read again for each name because the loop itself adds to this list.
    const auto chosen = view_.Items(chooser_controls::kChosenSoFar);
    last_was_chosen = std::find(chosen.begin(), chosen.end(), name) != chosen.end();
    if (last_was_chosen) continue;
    // The create panel keeps the names (List1) and their full paths.
    routes_.AddPickedFiles(view_.DirectoryPath(), {name});
    view_.AddItem(chooser_controls::kChosenSoFar, name);
    routes_.ScanPageLinks(Prefix() + name);
  }
  if (!last_was_chosen) {
    const std::string count = std::to_string(host_.PickedFileCount());
    host_.ShowPickedFileCount(count + t::kFilesSuffix);
    view_.SetText(chooser_controls::kCancel, t::kDone);
    host_.MainParts().CreatePanel().SetStep(CreateStep::kPack, t::kStepFour);
    if (names.size() == 1) {
      dialogs_.Message(std::string(t::kFileJustAdded) + "\n" + t::kTotalSoFarPrefix + count +
                       t::kTotalSoFarSuffix + "\n" + t::kClickDone);
    }
  }
  view_.DeselectAllFiles();
}

void FileChooserLogic::AddLinkedFiles(const std::string& dir,
                                      const std::vector<std::string>& names) {
  // An empty list returns early and leaves the shown count as it is.
  if (names.empty()) return;
  routes_.AddPickedFiles(dir, names);
  host_.ShowPickedFileCount(std::to_string(host_.PickedFileCount()) + t::kFilesSuffix);
}

void FileChooserLogic::EncodeRoute(bool yenc) {
  const auto name = view_.CursorName();
  // Without a file at the cursor only a message appears, and the window stays open for another
  // choice.
  if (!name) {
    dialogs_.Message(t::kNoFileSelected);
    return;
  }
  if (yenc) {
    routes_.YencEncodeFile(Prefix() + *name);
  } else {
    routes_.EncodeWithLibrary(Prefix() + *name, encode_kind_);
  }
}

void FileChooserLogic::Cancel() {
  host_.MainParts().ClearMainOptions();
  host_.ShowMainWindow();
  // Only the copy mode was opened from the create panel's steps, so only there does the focus move
  // on in that panel.
  if (mode_ == ChooserMode::kCopy) {
    host_.MainParts().CreatePanel().FocusNext();
  }
  view_.CloseWindow();
}

}  // namespace mimkelv
