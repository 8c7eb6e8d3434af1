// Favorite directory shortcuts: one ".hyp" file each in the shortcut folder, holding the line
// directory + "\^" + display name. A directory beginning with "!" lies below the home directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace mimkelv {

inline constexpr char kShortcutFolderName[] = "favorite directories";

struct DirectoryShortcut {
  std::string dir;   // as written, the "!" resolved
  std::string name;  // shown in the chooser
};

std::string ShortcutFolder(const std::string& app_dir);

// Reads one shortcut line; nullopt when it lacks "\^". home stands for a leading "!".
std::optional<DirectoryShortcut> ParseShortcutLine(const std::string& line,
                                                   const std::string& home);

// Every shortcut whose directory exists and can be entered, in file-name order. Only ".hyp"
// files count when hyp_only is set; otherwise every file of the folder.
std::vector<DirectoryShortcut> LoadDirectoryShortcuts(const std::string& app_dir,
                                                      const std::string& home, bool hyp_only);

// Whether a typed shortcut name can be a file name as it is.
bool ValidShortcutName(const std::string& name);

// Writes (or replaces) the shortcut file for dir under name; creates the folder when missing.
bool MakeDirectoryShortcut(const std::string& app_dir, const std::string& dir,
                           const std::string& name);

// "Make link": asks for the name to show for dir and writes the shortcut. Returns true when the
// window is done (a shortcut was written, or writing failed silently); false keeps it open.
bool AskAndMakeDirectoryShortcut(Dialogs& dialogs, const std::string& app_dir,
                                 const std::string& dir);

}  // namespace mimkelv
