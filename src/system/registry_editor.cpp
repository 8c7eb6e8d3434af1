/*
 * Turns clicks in the association editor into a binding: Select or the ZIP shortcut puts values
 * into the view's text boxes, and SetIntoRegistry reads them back and hands them to
 * SetAssociation. The boxes hold the values; the only changing state kept here is the picker's
 * mode, which Browse sets and Select acts on. The default line is worked out afresh from the XDG
 * folders after an extension is picked or a binding is tried. The constructor leaves the view
 * untouched, so Load or OpenForZip brings it into its starting state.
 */
#include "system/registry_editor.h"

#include <utility>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "system/regd_controls.h"
#include "system/system_texts.h"

namespace mimkelv {
namespace {
namespace t = system_texts;

// Replaces %1, %2, ... in order; the arguments are not searched again.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A "%" without a digit from 1 to 9 after it is copied as it stands. With two arguments "%2"
    // takes index 1, while "%3" adds nothing and both its characters are still skipped.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < args.size()) out += *(args.begin() + n);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Falls back to the desktop file id, so the default line still names something when the entry has
// no name.
std::string ProgramName(const DesktopEntryInfo& entry) {
  return entry.name.empty() ? entry.id : entry.name;
}

}  // namespace

bool PickerShows(PickerMode mode, std::string_view name, bool executable) {
  switch (mode) {
    case PickerMode::kProgram:
      return executable;
    case PickerMode::kIcon:
      return EndsWithNoCase(name, ".ico") || EndsWithNoCase(name, ".png") ||
             EndsWithNoCase(name, ".svg");
    case PickerMode::kFileType:
    case PickerMode::kNone:
      return true;
  }
  // Reached only with a value outside the enumerators; such a mode hides nothing.
  return true;
}

std::string WinningDefaultLine(const XdgDirs& dirs, std::string_view extension) {
  const auto ext = AssociationExtension(extension);
  // A refused extension, the empty box included, gives an empty line instead of a message.
  if (!ext) return {};
  const auto type = TypeForExtension(dirs, *ext);
  if (!type) return Format(t::kNoTypeYet, {*ext});
  const auto winner = ResolveDefault(dirs, *type);
  if (!winner) return Format(t::kNoDefault, {*ext, *type});
  // The user's own choice is the first installed default of the user's mimeapps.list; a file
  // read before it that names another program overrides it.
  const std::string user_list = JoinPath(dirs.config_home, "mimeapps.list");
  if (winner->decided_by != user_list) {
    // Resolves again on a copy without the desktop names and system config folders, to learn what
    // the user's own list would choose if nothing overrode it.
    XdgDirs user_only = dirs;
    user_only.desktops.clear();
    user_only.config_dirs.clear();
    const auto own = ResolveDefault(user_only, *type);
    // The data folders are still in the copy, so the result counts as the user's choice only when
    // user_list decided it. When both files name the same entry nothing is really overridden, and
    // the plain line below is used.
    if (own && own->decided_by == user_list && own->entry.id != winner->entry.id) {
      return Format(t::kDefaultOverridden,
                    {*ext, *type, ProgramName(winner->entry), winner->decided_by, user_list});
    }
  }
  return Format(t::kDefaultDecided, {*ext, *type, ProgramName(winner->entry), winner->decided_by});
}

void ExplainEditor(Dialogs& dialogs) { dialogs.Message(t::kExplanation, {}); }

// The view and the dialogs are held by reference and must outlive the editor; the folders and the
// update function become its own.
RegistryEditor::RegistryEditor(RegistryEditorView& view, Dialogs& dialogs, XdgDirs dirs,
                               MimeDatabaseUpdate update)
    : view_(view), dialogs_(dialogs), dirs_(std::move(dirs)), update_(std::move(update)) {}

void RegistryEditor::Load() {
  for (const char* box : {regd_controls::kProgramPath, regd_controls::kIconPath,
                          regd_controls::kExtension, regd_controls::kClassName}) {
    view_.SetText(box, "");
  }
  view_.SetText(regd_controls::kPickerHeading, t::kChoose);
  picker_ = PickerMode::kNone;
  view_.SetVisible(regd_controls::kPicker, false);
  view_.SetText(regd_controls::kDefaultLine, "");
}

void RegistryEditor::OpenForZip(const std::string& program_path, const std::string& app_dir) {
  // Load has to run first, because it blanks the boxes that are filled below.
  Load();
  view_.SetText(regd_controls::kProgramPath, program_path);
  // The class name is the whole path here, while Select uses the bare file name, so the same
  // program gets a different desktop file id by each way.
  view_.SetText(regd_controls::kClassName, program_path);
  const std::string icon = JoinPath(app_dir, t::kZipIconFile);
  // An icon box left empty makes the binding use the program's own icon.
  view_.SetText(regd_controls::kIconPath, FileSize(icon) > 0 ? icon : "");
  view_.SetText(regd_controls::kExtension, t::kZipExtension);
  ShowWinningDefault();
}

void RegistryEditor::Browse(PickerMode mode) {
  const char* heading = mode == PickerMode::kProgram ? t::kChooseProgram
                        : mode == PickerMode::kIcon  ? t::kChooseIcon
                                                     : t::kSelectFileType;
  view_.SetText(regd_controls::kPickerHeading, heading);
  // kNone counts as a file type request, matching the heading chosen above, so an open picker
  // always has a place for its result.
  picker_ = mode == PickerMode::kNone ? PickerMode::kFileType : mode;
  view_.SetPickerMode(picker_);
  view_.SetVisible(regd_controls::kPicker, true);
}

void RegistryEditor::Select() {
  const auto name = view_.HighlightedFile();
  if (!name || name->empty()) {
    dialogs_.Message(t::kNoFileSelected, {});
    return;
  }
  const std::string path = JoinPath(view_.Path(regd_controls::kDirList), *name);
  switch (picker_) {
    case PickerMode::kProgram:
      view_.SetText(regd_controls::kProgramPath, path);
      view_.SetText(regd_controls::kClassName, *name);
      break;
    case PickerMode::kIcon:
      view_.SetText(regd_controls::kIconPath, path);
      break;
    case PickerMode::kFileType: {
      // The last dot counts: "archive.tar.gz" gives "gz".
      const std::size_t dot = name->rfind('.');
      if (dot == std::string::npos) {
        dialogs_.Message(t::kNoExtension, {});
        // Returns with the picker still open, so that another file can be chosen at once.
        return;
      }
      view_.SetText(regd_controls::kExtension, name->substr(dot + 1));
      ShowWinningDefault();
      break;
    }
    case PickerMode::kNone:
      break;
  }
  view_.SetVisible(regd_controls::kPicker, false);
}

void RegistryEditor::CancelPicker() { view_.SetVisible(regd_controls::kPicker, false); }

void RegistryEditor::SetIntoRegistry() {
  const std::string program = view_.Text(regd_controls::kProgramPath);
  std::string ext = view_.Text(regd_controls::kExtension);
  if (program.empty() || ext.empty()) {
    dialogs_.Message(t::kFillInFirst, {});
    return;
  }
  // The question's text already ends in a dot before the extension, so ".txt" is cut to "txt" in
  // the box as well. The check for empty text above is what makes front() valid.
  if (ext.front() == '.') {
    ext.erase(0, 1);
    view_.SetText(regd_controls::kExtension, ext);
  }
  const std::string question =
      std::string(t::kConfirmStart) + ext + t::kConfirmMiddle + program + t::kConfirmEnd;
  if (dialogs_.Ask(question, t::kConfirmTitle, Buttons::kYesNo, Icon::kNone, Answer::kYes) !=
      Answer::kYes) {
    return;
  }
  if (SetAssociation(program, ext, view_.Text(regd_controls::kClassName),
                     view_.Text(regd_controls::kIconPath), dirs_, update_)) {
    dialogs_.Message(t::kSucceeded, t::kSucceededTitle);
  } else {
    dialogs_.Message(t::kFailed, t::kFailedTitle);
  }
  // Runs after a failure too, since steps done before the failing one stay done and may have
  // changed the default.
  ShowWinningDefault();
}

void RegistryEditor::ShowWinningDefault() {
  view_.SetText(regd_controls::kDefaultLine,
                WinningDefaultLine(dirs_, view_.Text(regd_controls::kExtension)));
}

}  // namespace mimkelv
