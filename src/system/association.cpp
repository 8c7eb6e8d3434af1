/*
 * Ties a file extension to a program for the current user through the desktop's own files: a MIME
 * package, a desktop entry, a theme icon and mimeapps.list. SetAssociation runs four steps in
 * order, the type from the first feeding the others and the entry's id from the second going into
 * the list, then reads the result back through the lookup functions. Nothing is kept in memory
 * between calls; the files under the XdgDirs folders are the only state. The lookups go through
 * those folders in order and let an earlier file win over a later one of the same id.
 */
#include "system/association.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "system/key_file.h"
#include "system/mime_types.h"
#include "system/run_program.h"

namespace mimkelv {
namespace {

constexpr char kEntryGroup[] = "Desktop Entry";
// 8 << 20 is 8,388,608 bytes (8 MiB).
constexpr std::size_t kIconLimit = 8 << 20;
// The installed program's file name, which is also the name of its icon in the theme.
constexpr char kOwnProgramName[] = "mimkelv";
constexpr std::size_t kMaxDesktopFiles = 20000;

// The cast matters where char is signed: the bytes of a non-ASCII UTF-8 character would be
// negative there and count as below 0x20. Line breaks must be caught because names and paths end
// up in line-based files.
bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

// The error code is dropped on purpose: what counts is whether the folder is there afterwards, so
// one that already existed is a success.
bool MakeDirs(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return IsDirectory(dir);
}

// A path that cannot be resolved, such as one to a missing file, comes back as given, so
// comparisons then go by its text.
std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// Both sides are resolved before they are compared, so an entry that names a symbolic link to the
// program matches too. Only the first word of Exec counts; its arguments are ignored.
bool StartsProgram(const DesktopEntryInfo& entry, const std::string& program_path) {
  if (entry.exec.empty()) return false;
  const std::string found = FindInPath(entry.exec.front());
  return !found.empty() && RealPath(found) == RealPath(program_path);
}

std::string FileName(const std::string& path) { return SplitPath(path).name; }

// The icon's place in the user's hicolor theme, or empty for a kind the theme cannot hold.
std::string ThemeIconPath(const XdgDirs& dirs, const std::string& icon_path,
                          const std::string& content, const std::string& type) {
  const std::string base = JoinPath(dirs.data_home, "icons/hicolor");
  const std::string name = TypeIconName(type);
  if (EndsWithNoCase(icon_path, ".svg")) return base + "/scalable/mimetypes/" + name + ".svg";
  // 24 bytes are the least that hold what is read below: the 8-byte PNG signature, the first
  // chunk's length and type (8 bytes), then width at offset 16 and height at offset 20.
  if (!EndsWithNoCase(icon_path, ".png") || content.size() < 24 ||
      content.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    return {};
  }
  // PNG stores numbers with the high byte first: the bytes 00 00 00 30 give 48. Each goes through
  // unsigned char so that a byte from 0x80 up is not sign-extended into the others.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(content[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(content[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(content[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(content[at + 3]));
  };
  const unsigned w = be32(16), h = be32(20);
  static constexpr unsigned kSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 192, 256, 512};
  // A 48 by 48 picture goes to 48x48/mimetypes; one of 50 by 50 or 48 by 32 has no folder here and
  // gives the empty path.
  if (w != h || std::find(std::begin(kSizes), std::end(kSizes), w) == std::end(kSizes)) return {};
  const std::string size = std::to_string(w);
  return base + "/" + size + "x" + size + "/mimetypes/" + name + ".png";
}

// "The program's own icon" as a desktop's icon theme can find it: ours is installed under the
// program's name; any other program gets the theme's generic one, as a bare file name names no
// icon at all.
std::string OwnIconOf(const std::string& program_path) {
  return FileName(program_path) == kOwnProgramName ? kOwnProgramName : "application-x-executable";
}

// The path is quoted as an Exec argument first and escaped as a key-file value second;
// ReadDesktopEntry undoes the two in the opposite order. "%f" stays outside the quotes, as it is
// the field the desktop replaces with the opened file.
std::string EntryText(const std::string& program_path, const std::string& icon,
                      const std::vector<std::string>& types) {
  std::string mime;
  for (const std::string& t : types) mime += t + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + EscapeValue(FileName(program_path)) + "\n"
         "Exec=" + EscapeValue(QuoteExecArgument(program_path) + " %f") + "\n"
         "Icon=" + EscapeValue(icon) + "\n"
         "MimeType=" + mime + "\n"
         "NoDisplay=true\n";
}

// Step 1: the type, known or new.
std::optional<std::string> ExtensionType(const XdgDirs& dirs, const std::string& ext,
                                         const MimeDatabaseUpdate& update) {
  // A type that is already known for the extension is used as it is, and no package is written.
  if (auto known = KnownTypeForExtension(dirs.MimeDirs(), ext)) return known;
  const std::string type = NewTypeName(ext);
  const std::string mime_dir = JoinPath(dirs.data_home, "mime");
  const std::string package = MimePackagePath(mime_dir, ext);
  if (!MakeDirs(ParentDir(package)) || !WriteFileAtomic(package, MimePackageXml(type, ext))) {
    return std::nullopt;
  }
  // The package file has no effect until the database in mime_dir is rebuilt, so a missing or
  // failing update ends the step.
  if (!update || !update(mime_dir)) return std::nullopt;
  // Looks in the user's folder alone, to see that the rebuilt database there gives the extension
  // exactly the new type; no type at all also differs and fails.
  if (KnownTypeForExtension({mime_dir}, ext) != type) return std::nullopt;
  return type;
}

// Step 2: the entry that starts the program; its id.
std::optional<std::string> ProgramEntry(const XdgDirs& dirs, const std::string& program_path,
                                        const std::string& class_name,
                                        const std::string& icon_path, const std::string& type) {
  const std::string id = DesktopFileId(class_name);
  // Without an icon of its own the association can share an entry that already starts the program.
  // With one it needs its own entry, whose Icon key carries it. The own id is skipped in the
  // search so that this entry is rewritten below with the new type added.
  if (icon_path.empty()) {
    if (auto own = EntryStartingProgram(dirs, program_path, id)) return own->id;
  }
  const std::string apps = JoinPath(dirs.data_home, "applications");
  const std::string path = JoinPath(apps, id);
  std::vector<std::string> types;
  if (FileExists(path)) {
    const auto old = ReadDesktopEntry(path);
    if (!old) return std::nullopt;  // not a file this step may replace
    // Types from earlier calls with the same class name are kept: an entry for text/x-a that now
    // gets text/x-b lists both. The search below keeps a repeated call from listing a type twice.
    types = old->mime_types;
  }
  if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  const std::string icon = icon_path.empty() ? OwnIconOf(program_path) : icon_path;
  if (!MakeDirs(apps) || !WriteFileAtomic(path, EntryText(program_path, icon, types))) {
    return std::nullopt;
  }
  return id;
}

// Step 3: the type's icon in the user's theme.
bool TypeIcon(const XdgDirs& dirs, const std::string& icon_path, const std::string& type) {
  if (icon_path.empty()) return true;
  const auto content = ReadBoundedFile(icon_path, kIconLimit);
  if (!content) return false;
  const std::string target = ThemeIconPath(dirs, icon_path, *content, type);
  if (target.empty()) return true;  // .ico and odd sizes: the entry's Icon alone shows them
  return MakeDirs(ParentDir(target)) && WriteFileAtomic(target, *content);
}

// Step 4: the default in the user's mimeapps.list.
bool UserDefault(const XdgDirs& dirs, const std::string& type, const std::string& id) {
  const std::string list = JoinPath(dirs.config_home, "mimeapps.list");
  std::string text;
  // A missing list starts from empty text, but one that exists and cannot be read fails the step;
  // writing over it would lose the user's other defaults.
  if (FileExists(list)) {
    const auto old = ReadBoundedFile(list, kKeyFileLimit);
    if (!old) return false;
    text = *old;
  }
  return MakeDirs(dirs.config_home) &&
         WriteFileAtomic(list, WithDefaultApplication(text, type, id));
}

}  // namespace

// Drops one leading dot and lower-cases the rest: ".TAR.GZ" gives "tar.gz", while "..a", "a." and
// "a..b" are refused. The accepted characters include no slash, blank or XML markup, as the result
// goes into the package's path and its XML.
std::optional<std::string> AssociationExtension(std::string_view typed) {
  if (!typed.empty() && typed.front() == '.') typed.remove_prefix(1);
  if (typed.empty() || typed.size() > 32) return std::nullopt;
  if (typed.front() == '.' || typed.back() == '.') return std::nullopt;
  if (typed.find("..") != std::string_view::npos) return std::nullopt;
  for (const char c : typed) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '-' || c == '_' || c == '~' || c == '.';
    if (!ok) return std::nullopt;
  }
  return ToLowerAscii(typed);
}

bool ValidClassName(std::string_view class_name) {
  return !class_name.empty() && class_name.size() <= 200 && IsValidUtf8(class_name) &&
         !HasControl(class_name);
}

// The bare root "/" is refused by the length test.
bool ValidAbsolutePath(std::string_view path) {
  return path.size() > 1 && path.size() < 4096 && path.front() == '/' && IsValidUtf8(path) &&
         !HasControl(path);
}

// Bytes outside the plain set become "_" and two hex digits, so "My App" gives
// "mimkelv-My_20App.desktop". The underscore is itself written as "_5F", which keeps different
// class names from sharing an id, and a slash becomes "_2F", so the id stays one file name.
std::string DesktopFileId(std::string_view class_name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string id = "mimkelv-";
  for (const char c : class_name) {
    const auto u = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '-') {
      id += c;
    } else {
      id += '_';
      id += kHex[u >> 4];
      id += kHex[u & 0xF];
    }
  }
  return id + ".desktop";
}

// Every argument is checked before the first file is written. A later failure returns false and
// leaves what the earlier steps wrote. An empty icon_path is allowed and means no icon for the
// type.
bool SetAssociation(const std::string& program_path, const std::string& extension,
                    const std::string& class_name, const std::string& icon_path,
                    const XdgDirs& dirs, const MimeDatabaseUpdate& update_mime_database) {
  const auto ext = AssociationExtension(extension);
  // GLib finds an entry's program by the Exec line's first word before it expands "%%", so
  // it can never start a program whose path holds "%".
  if (!ext || !ValidAbsolutePath(program_path) || program_path.find('%') != std::string::npos ||
      !ValidClassName(class_name) ||
      (!icon_path.empty() && !ValidAbsolutePath(icon_path)) ||
      !ValidAbsolutePath(dirs.data_home) || !ValidAbsolutePath(dirs.config_home)) {
    return false;
  }
  const auto type = ExtensionType(dirs, *ext, update_mime_database);
  if (!type) return false;
  const auto id = ProgramEntry(dirs, program_path, class_name, icon_path, *type);
  if (!id) return false;
  if (!TypeIcon(dirs, icon_path, *type)) return false;
  // The default comes last, so that the list does not name an entry before that entry is written.
  if (!UserDefault(dirs, *type, *id)) return false;

  // Read back as the desktop reads it.
  if (TypeForExtension(dirs, *ext) != type) return false;
  const auto list = ReadBoundedFile(JoinPath(dirs.config_home, "mimeapps.list"), kKeyFileLimit);
  if (!list) return false;
  const auto defaults = DefaultApplications(*list, *type);
  // The new entry must be the first one named for the type, not merely one of them.
  if (defaults.empty() || defaults.front() != *id) return false;
  // Found by id through all application folders, so an entry elsewhere that masks the one written
  // is noticed if it starts another program.
  const auto entry = FindDesktopEntry(dirs, *id);
  return entry && StartsProgram(*entry, program_path);
}

std::optional<DesktopEntryInfo> ReadDesktopEntry(const std::string& path) {
  const auto text = ReadBoundedFile(path, kKeyFileLimit);
  if (!text) return std::nullopt;
  const auto groups = ParseKeyFile(*text);
  // The entry group must be the first group of the file; a file with it further down is not taken
  // as a desktop entry.
  if (groups.empty() || groups.front().name != kEntryGroup) return std::nullopt;
  DesktopEntryInfo info;
  info.id = FileName(path);
  info.path = path;
  if (FindValue(groups, kEntryGroup, "Hidden") == "true") return std::nullopt;
  info.name = UnescapeValue(FindValue(groups, kEntryGroup, "Name").value_or(""));
  info.icon = UnescapeValue(FindValue(groups, kEntryGroup, "Icon").value_or(""));
  if (const auto exec = FindValue(groups, kEntryGroup, "Exec")) {
    // An Exec line that cannot be split leaves exec empty: the entry is still returned, but
    // StartsProgram does not match it.
    info.exec = SplitExec(UnescapeValue(*exec)).value_or(std::vector<std::string>{});
  }
  if (const auto types = FindValue(groups, kEntryGroup, "MimeType")) {
    info.mime_types = SplitList(*types);
  }
  return info;
}

std::optional<DesktopEntryInfo> FindDesktopEntry(const XdgDirs& dirs, const std::string& id) {
  // The id can come from a mimeapps.list and is joined to a folder below, so it must be a plain
  // file name that cannot lead out of that folder.
  if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") {
    return std::nullopt;
  }
  for (const std::string& dir : dirs.ApplicationDirs()) {
    const std::string path = JoinPath(dir, id);
    if (FileExists(path)) return ReadDesktopEntry(path);  // a hidden one masks the later ones
  }
  return std::nullopt;
}

std::optional<DesktopEntryInfo> EntryStartingProgram(const XdgDirs& dirs,
                                                     const std::string& program_path,
                                                     const std::string& skip_id) {
  std::set<std::string> seen;
  std::size_t looked = 0;
  for (const std::string& dir : dirs.ApplicationDirs()) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) continue;
    std::vector<std::string> ids;
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (EndsWith(name, ".desktop") && name.front() != '.') ids.push_back(name);
    }
    ::closedir(d);
    // readdir gives names in no set order; sorting makes the same entry win each time when several
    // start the program.
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
      // The id is recorded before the entry is read, so a hidden or unreadable one in an earlier
      // folder still masks its namesakes in later ones.
      if (!seen.insert(id).second || id == skip_id) continue;
      // The count runs over all folders together: 20000 entries are read, and the next one ends
      // the search with nothing found.
      if (++looked > kMaxDesktopFiles) return std::nullopt;
      const auto entry = ReadDesktopEntry(JoinPath(dir, id));
      if (entry && StartsProgram(*entry, program_path)) return entry;
    }
  }
  return std::nullopt;
}

// The order is the precedence ResolveDefault follows: the user's configuration folder, the other
// configuration folders, then the application folders. Within each folder the desktop-specific
// lists come before the plain one, so with the desktop "gnome" gnome-mimeapps.list precedes
// mimeapps.list.
std::vector<std::string> MimeAppsListFiles(const XdgDirs& dirs) {
  std::vector<std::string> folders{dirs.config_home};
  folders.insert(folders.end(), dirs.config_dirs.begin(), dirs.config_dirs.end());
  for (const std::string& d : dirs.ApplicationDirs()) folders.push_back(d);
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    for (const std::string& desktop : dirs.desktops) {
      files.push_back(JoinPath(folder, desktop + "-mimeapps.list"));
    }
    files.push_back(JoinPath(folder, "mimeapps.list"));
  }
  return files;
}

std::optional<EffectiveDefault> ResolveDefault(const XdgDirs& dirs, const std::string& type) {
  for (const std::string& file : MimeAppsListFiles(dirs)) {
    const auto text = ReadBoundedFile(file, kKeyFileLimit);
    if (!text) continue;
    for (const std::string& id : DefaultApplications(*text, type)) {
      // An id without a usable entry, such as that of a removed program, is passed over for the
      // next id and then the next list. The file is returned too, so the caller can tell which
      // list decided.
      if (auto entry = FindDesktopEntry(dirs, id)) return EffectiveDefault{*entry, file};
    }
  }
  return std::nullopt;
}

// Cleans the extension by the same rule as SetAssociation, so ".TXT" and "txt" get the same
// answer.
std::optional<std::string> TypeForExtension(const XdgDirs& dirs, std::string_view extension) {
  const auto ext = AssociationExtension(extension);
  if (!ext) return std::nullopt;
  return KnownTypeForExtension(dirs.MimeDirs(), *ext);
}

}  // namespace mimkelv
