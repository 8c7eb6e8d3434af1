/*
 * Asks for the name a decoded file should get and writes a copy of the decode source whose MIME
 * header carries it. NamingOk takes the extension from ChosenExtension, then needs a name and a
 * confirmation before it writes anything. Except when no kind was chosen, each way out ends the
 * program and returns false.
 */
#include "decode/naming.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "decode/naming_controls.h"
#include "decode/naming_texts.h"
#include "decode/reformat_lines.h"

namespace mimkelv {

namespace t = naming_texts;

std::string ChosenExtension(const FormView& form) {
  const std::string typed = form.Text(naming_controls::kTypedExtension);
  // A typed extension wins over the options; both "jpg" and ".jpg" give ".jpg".
  if (!typed.empty()) return typed[0] == '.' ? typed : "." + typed;
  for (int i = 1; i <= naming_controls::kKindCount; ++i) {
    const std::string option = naming_controls::KindName(i);
    if (form.Checked(option)) return form.Text(option);
  }
  return {};
}

bool NamingOk(AppState& state, const FormView& form, Dialogs& dialogs, ProgramControl& program) {
  const std::string ext = ChosenExtension(form);
  if (ext.empty()) {
    dialogs.Message(t::kNoKind, {});
    return true;
  }
  const auto answer = dialogs.Input(std::string(t::kNamePrompt1) + ext + t::kNamePrompt2,
                                    t::kNameTitle, t::kNameDefault, false);
  // The name goes between double quotes in the header and becomes a file name when decoded.
  std::string target;
  if (answer && !answer->empty()) {
    for (const char c : SafeFileName(*answer + ext))
      if (c != '"') target += c;
  }
  // A cancelled or empty prompt also ends up here, as target was never filled.
  if (target.empty()) {
    program.EndProgramNow();
    return false;
  }
  const SplitResult split = SplitPath(state.DecodeSourcePath);
  const std::string dir = split.dir.empty() ? std::string() : DirPrefix(split.dir);
  // For "mail.txt" this asks for "1mail.txt", so the source itself is not the file written.
  const std::string copy = FreeFileName(split.dir, "1" + split.name);
  if (dialogs.Ask(std::string(t::kCopyQuestion1) + copy + t::kCopyQuestion2, {}, Buttons::kYesNo,
                  Icon::kNone, Answer::kYes) != Answer::kYes) {
    program.EndProgramNow();
    return false;
  }
  if (!WriteWithMimeHeader(state.DecodeSourcePath, dir + copy, target)) {
    dialogs.Message(std::string(t::kCopyFailed) + dir + copy, {});
    program.EndProgramNow();
    return false;
  }
  // The state moves to the copy only after it was written; a refusal or failed write leaves the
  // old source path in place.
  state.DecodeSourcePath = dir + copy;
  state.DecodeCopyName = ToLowerAscii(copy);
  dialogs.Message(std::string(t::kDone1) + copy + t::kDone2 + split.name + t::kDone3, {});
  program.EndProgramNow();
  return false;
}

}  // namespace mimkelv
