// Binding a file extension to a program on the freedesktop standards: the extension's MIME type
// (shared-mime-info), a desktop entry for the program, the type's icon and the user's default in
// mimeapps.list. Everything is written below the user's XDG folders, never the system's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/xdg_dirs.h"

namespace mimkelv {

// The extension as it is bound: one leading "." dropped, lower-cased; nullopt when it is empty,
// too long, or holds anything but letters, digits, "+", "-", "_", "~" and inner single dots.
std::optional<std::string> AssociationExtension(std::string_view typed);
// A class name names a desktop entry: any UTF-8 text without control characters, 1 to 200 bytes.
bool ValidClassName(std::string_view class_name);
// An absolute path in UTF-8 without control characters.
bool ValidAbsolutePath(std::string_view path);
// The desktop file id of a class name: "mimkelv-" & the name, with every byte that is not a
// letter, digit, "." or "-" written as "_" and two hex digits, & ".desktop".
std::string DesktopFileId(std::string_view class_name);

using MimeDatabaseUpdate = std::function<bool(const std::string& mime_dir)>;

// Binds extension to the program, each step only when the one before succeeded:
// 1. the extension's type: the one the MIME database knows for "*.ext", else a new type
//    written as a package into the user's mime folder, whose database is then updated;
// 2. a desktop entry for class name whose Exec starts the program with the file, unless the
//    program already has an entry of its own (and no icon is asked for); its Icon is the icon
//    path, else the program's own;
// 3. a PNG or SVG icon file becomes the type's icon in the user's hicolor theme;
// 4. the entry becomes the type's default in $XDG_CONFIG_HOME/mimeapps.list.
// Then everything is read back. False on a refused value or any failed step; the steps done
// before stay done.
bool SetAssociation(const std::string& program_path, const std::string& extension,
                    const std::string& class_name, const std::string& icon_path,
                    const XdgDirs& dirs, const MimeDatabaseUpdate& update_mime_database);

// A desktop entry as the association reads it.
struct DesktopEntryInfo {
  std::string id;
  std::string path;
  std::string name;
  std::string icon;
  std::vector<std::string> exec;  // the Exec arguments
  std::vector<std::string> mime_types;
};
std::optional<DesktopEntryInfo> ReadDesktopEntry(const std::string& path);
// The installed entry of an id: the first applications folder that holds it (hidden ones
// count as not installed).
std::optional<DesktopEntryInfo> FindDesktopEntry(const XdgDirs& dirs, const std::string& id);
// An installed entry, other than one called skip_id, whose Exec starts program_path.
std::optional<DesktopEntryInfo> EntryStartingProgram(const XdgDirs& dirs,
                                                     const std::string& program_path,
                                                     const std::string& skip_id);

// The mimeapps.list files in the order the desktop reads them (desktop-specific first in each
// folder; config folders before data folders; the user's before the system's).
std::vector<std::string> MimeAppsListFiles(const XdgDirs& dirs);

// The program the desktop starts for a type and the mimeapps.list file that decides it: the
// first default, in the files' order, whose entry is installed.
struct EffectiveDefault {
  DesktopEntryInfo entry;
  std::string decided_by;
};
std::optional<EffectiveDefault> ResolveDefault(const XdgDirs& dirs, const std::string& type);

// The extension's type as the MIME database knows it now (validated extension first).
std::optional<std::string> TypeForExtension(const XdgDirs& dirs, std::string_view extension);

}  // namespace mimkelv
