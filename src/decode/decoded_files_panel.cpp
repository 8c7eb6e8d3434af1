/*
 * Acts on the entry selected in the decoded-files list: opens, renames or erases the file behind
 * it, or hands it to the scanner. Each of these actions takes the selected index, checks it
 * against the current entries and turns the name into a path with EntryPath, so the working
 * directory must still be the one that holds the listed files. Changes are made on disk first and
 * in the list after.
 */
#include "decode/decoded_files_panel.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "core/shared_texts.h"
#include "decode/decode_texts.h"
#include "decode/file_list.h"

namespace mimkelv {
namespace {

// Gives at most n bytes: a shorter file gives what it has and one that cannot be opened an empty
// string, because gcount still tells how much arrived after a failed read.
std::string FirstBytes(const std::string& path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The name with ext added, or, when that is taken, the next free numbered one (name1.ext).
std::string FreeNameWithExtension(const std::string& dir, const std::string& name,
                                  const std::string& ext) {
  if (!FileExists(JoinPath(dir, name + ext))) return name + ext;
  // With photo.gif taken it tries photo1.gif, then photo2.gif; the number goes before the
  // extension.
  for (unsigned long n = 1;; ++n) {
    const std::string candidate = name + std::to_string(n) + ext;
    if (!FileExists(JoinPath(dir, candidate))) return candidate;
  }
}

}  // namespace

std::string DecodedFilesPanel::EntryPath(const std::string& name) {
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  return JoinPath(ec ? std::string() : cwd, name);
}

void DecodedFilesPanel::OpenDecodedFile() {
  const int index = files_.SelectedEntry();
  const auto entries = files_.Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  const std::string name = entries[static_cast<std::size_t>(index)];
  std::string path = EntryPath(name);
  // A negative size is treated like an empty file, so the user gets the message instead of an
  // attempt to open it.
  if (FileSize(path) <= 0) {
    c_.dialogs.Message(decode_texts::kZeroSize);
    c_.handovers.OpenTroubleAssistant();
    return;
  }
  c_.dialogs.Message(decode_texts::kWillOpen);

  const std::string head = FirstBytes(path, 3);
  std::string ext;
  // Four characters cover ".gif" and ".jpg" with their dot but "jpeg" without it, so photo.JPEG
  // gives "jpeg" and keeps its name.
  const std::string suffix = ToLowerAscii(LastChars(name, 4));
  if (head == "GIF" && suffix != ".gif") ext = ".gif";
  // The cast is needed where char is signed: a byte of 255 would otherwise read as -1 and never
  // match.
  if (!head.empty() && static_cast<unsigned char>(head[0]) == 255 && suffix != ".jpg" &&
      suffix != "jpeg") {
    ext = ".jpg";
  }
  if (!ext.empty()) {
    // An unrelated file of the longer name is kept: the picture takes a free name instead.
    const SplitResult parts = SplitPath(path);
    const std::string renamed = FreeNameWithExtension(parts.dir, name, ext);
    // When the rename fails, path and the entry stay as they were and the file is opened under its
    // old name.
    if (RenameNoReplace(path, JoinPath(parts.dir, renamed))) {
      files_.ReplaceEntry(index, renamed);
      path = JoinPath(parts.dir, renamed);
    }
  }
  if (!c_.shell.OpenDocument(path)) {
    c_.dialogs.Message(std::string(shared_texts::kNoProgramToOpen1) + SplitPath(path).name +
                       shared_texts::kNoProgramToOpen2);
  }
}

void DecodedFilesPanel::Rename() {
  const int index = files_.SelectedEntry();
  const auto entries = files_.Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  const std::string name = entries[static_cast<std::size_t>(index)];
  const auto answer = c_.dialogs.Input(decode_texts::kRenamePrompt + name,
                                       decode_texts::kRenameTitle + name, name, false);
  if (!answer || answer->empty()) return;
  // The answer names a file in this directory only.
  const std::string new_name = SafeFileName(*answer);
  if (new_name.empty()) {
    c_.dialogs.Message(decode_texts::kRenameFailed);
    return;
  }
  const std::string from = EntryPath(name);
  const std::string to = EntryPath(new_name);
  // Never onto an existing file: the system's own words for that case.
  if (FileExists(to)) {
    c_.dialogs.Message(std::strerror(EEXIST));
    return;
  }
  // Cleared so that an old value is not reported for a failure that sets none; the copy below is
  // taken before a later call can change it.
  errno = 0;
  if (!RenameNoReplace(from, to)) {
    const int err = errno;
    c_.dialogs.Message(err != 0 ? std::string(std::strerror(err)) : decode_texts::kRenameFailed);
    return;
  }
  files_.ReplaceEntry(index, new_name);
}

void DecodedFilesPanel::Erase() {
  const int index = files_.SelectedEntry();
  const auto entries = files_.Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) {
    c_.dialogs.Message(decode_texts::kNothingToErase);
    return;
  }
  const std::string name = entries[static_cast<std::size_t>(index)];
  const std::string question = decode_texts::kEraseQuestion1 + name + decode_texts::kEraseQuestion2;
  // Only Yes erases; another answer leaves the file and its entry alone.
  if (c_.dialogs.Ask(question, decode_texts::kEraseTitle, Buttons::kYesNo, Icon::kQuestion,
                     Answer::kNo) != Answer::kYes) {
    return;
  }
  RemoveFile(EntryPath(name));
  files_.RemoveEntry(index);
  if (files_.Entries().empty()) files_.SetEntryButtonsEnabled(false);
}

void DecodedFilesPanel::VirusCheck() {
  const int index = files_.SelectedEntry();
  const auto entries = files_.Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) {
    c_.dialogs.Message(decode_texts::kNothingToCheck);
    return;
  }
  // An empty std::function throws when called, so a panel built without a scanner does nothing
  // here.
  if (virus_check_) virus_check_(EntryPath(entries[static_cast<std::size_t>(index)]));
}

void DecodedFilesPanel::Exit() { c_.program.EndProgramNow(); }

}  // namespace mimkelv
