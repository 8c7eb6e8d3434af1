/*
 * Stores favorite directories as one-line files and reads them back as DirectoryShortcut values. A
 * new one passes from the name prompt through ValidShortcutName to MakeDirectoryShortcut; loading
 * lists the same folder and hands the first line of each file to ParseShortcutLine. Writer and
 * parser must agree on the separator, a backslash followed by a caret. Nothing is cached, so each
 * load reads the folder again.
 */
#include "chooser/directory_shortcuts.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "base/text_files.h"
#include "chooser/chooser_texts.h"

namespace mimkelv {
namespace {

constexpr char kSeparator[] = "\\^";

bool CanEnter(const std::string& dir) {
  // Execute permission on a directory is the right to enter it.
  return IsDirectory(dir) && ::access(dir.c_str(), X_OK) == 0;
}

}  // namespace

std::string ShortcutFolder(const std::string& app_dir) {
  return DirPrefix(app_dir) + kShortcutFolderName;
}

std::optional<DirectoryShortcut> ParseShortcutLine(const std::string& line,
                                                   const std::string& home) {
  const auto caret = line.find('^');
  // The test for 0 must precede line[caret - 1], which would otherwise read before the start.
  if (caret == std::string::npos || caret == 0 || line[caret - 1] != '\\') return std::nullopt;
  std::string dir = line.substr(0, caret - 1);
  if (StartsWith(dir, "!")) {
    std::string rest = dir.substr(1);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    // With home "/home/a", the line !\docs\^Docs gives "/home/a/docs" and the name "Docs"; a lone
    // "!" gives home itself.
    dir = home + (rest.empty() || rest.front() == '/' ? rest : "/" + rest);
  }
  return DirectoryShortcut{dir, line.substr(caret + 1)};
}

std::vector<DirectoryShortcut> LoadDirectoryShortcuts(const std::string& app_dir,
                                                      const std::string& home, bool hyp_only) {
  std::vector<std::string> files;
  std::error_code ec;
  // With ec given, a missing folder yields no entries instead of an exception, and so an empty
  // list.
  for (const auto& entry : std::filesystem::directory_iterator(ShortcutFolder(app_dir), ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (hyp_only && !EndsWithNoCase(name, ".hyp")) continue;
    files.push_back(entry.path().string());
  }
  // The order of directory_iterator is unspecified; sorting keeps the chooser's list stable.
  std::sort(files.begin(), files.end());
  std::vector<DirectoryShortcut> shortcuts;
  for (const auto& file : files) {
    const auto lines = ReadLines(file);
    if (lines.empty()) continue;
    const auto shortcut = ParseShortcutLine(lines.front(), home);
    // A shortcut to a directory that cannot be entered now is left out, but its file stays, so it
    // returns once the directory does.
    if (shortcut && CanEnter(shortcut->dir)) shortcuts.push_back(*shortcut);
  }
  return shortcuts;
}

bool ValidShortcutName(const std::string& name) {
  // A name that SafeFileName would alter is refused rather than changed unasked; the slash tests
  // keep the file directly inside the shortcut folder.
  return !name.empty() && SafeFileName(name) == name && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

bool MakeDirectoryShortcut(const std::string& app_dir, const std::string& dir,
                           const std::string& name) {
  if (!ValidShortcutName(name)) return false;
  const std::string folder = ShortcutFolder(app_dir);
  std::error_code ec;
  // An error here is not examined; the result comes from the write below.
  std::filesystem::create_directories(folder, ec);
  return WriteLinesCrLf(DirPrefix(folder) + name + ".hyp", {dir + kSeparator + name});
}

bool AskAndMakeDirectoryShortcut(Dialogs& dialogs, const std::string& app_dir,
                                 const std::string& dir) {
  namespace t = chooser_texts;
  const auto name = dialogs.Input(t::kShortcutPromptPrefix + dir + t::kShortcutPromptSuffix,
                                  t::kShortcutTitle, "", false);
  // No value ends quietly, whereas an empty name brings a message.
  if (!name) return false;
  if (name->empty()) {
    dialogs.Message(t::kShortcutNameMissing);
    return false;
  }
  if (!ValidShortcutName(*name)) {
    dialogs.Message(t::kShortcutNameInvalid);
    return false;
  }
  MakeDirectoryShortcut(app_dir, dir, *name);
  return true;
}

}  // namespace mimkelv
