// The association editor regd: its picker, "Set into registry" and the two ways the main window
// opens it. The window turns clicks into these calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/form_view.h"
#include "system/association.h"
#include "system/xdg_dirs.h"

namespace mimkelv {

enum class PickerMode { kNone, kProgram, kIcon, kFileType };

// Whether the picker's file list shows a file: programs are executable files, icons end in
// .ico, .png or .svg, a file type may be any file.
bool PickerShows(PickerMode mode, std::string_view name, bool executable);

class RegistryEditorView : public virtual FormView {
 public:
  // The file list's highlighted name.
  virtual std::optional<std::string> HighlightedFile() const = 0;
  // Refills the file list for the mode.
  virtual void SetPickerMode(PickerMode mode) = 0;
};

// The one line under the buttons: which program the desktop starts for the extension's type and
// which mimeapps.list file decides it, naming the file that overrides the user's own choice.
std::string WinningDefaultLine(const XdgDirs& dirs, std::string_view extension);

// The message before the empty editor.
void ExplainEditor(Dialogs& dialogs);

class RegistryEditor {
 public:
  RegistryEditor(RegistryEditorView& view, Dialogs& dialogs, XdgDirs dirs,
                 MimeDatabaseUpdate update);

  // The editor as it loads: the boxes and the class name empty, the picker hidden.
  void Load();
  // The ZIP shortcut: this program, its class name, "2zip.ico" of app_dir when it is a
  // non-empty file, and "ZIP". Nothing is written.
  void OpenForZip(const std::string& program_path, const std::string& app_dir);
  // A "Browse" button: the heading and the pattern set, the picker shown.
  void Browse(PickerMode mode);
  // "Select", also a file entry activated: the file goes where the last Browse asked for it.
  void Select();
  void CancelPicker();
  // "Set into registry".
  void SetIntoRegistry();
  // Updates the default line for the extension in the box (empty text when the box is empty).
  void ShowWinningDefault();

 private:
  RegistryEditorView& view_;
  Dialogs& dialogs_;
  XdgDirs dirs_;
  MimeDatabaseUpdate update_;
  PickerMode picker_ = PickerMode::kNone;  // what the picker was opened for
};

}  // namespace mimkelv
