// File operations that keep data safe: atomic replacement, renames that never overwrite,
// exact copies, plain names for untrusted input and free names in a directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/atomic_file.h"

namespace mimkelv {

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// The size in bytes of a regular file, or -1 when it cannot be read.
std::int64_t FileSize(const std::string& path);

// Creates one directory; false when it could not be made (an existing one included).
bool MakeDirectory(const std::string& path);

// Writes content through an AtomicFileWriter that replaces path; when path is a symbolic link,
// the file it names is replaced (in that file's folder) and the link stays.
bool WriteFileAtomic(const std::string& path, std::string_view content);

// The file a path names once every symbolic link on its last part is followed (a link that
// points nowhere gives the path it points to); the path itself when it is no link.
std::string ResolveLinks(const std::string& path);

// A fresh short hidden name beside target_path that carries this process as its owner (see
// leftovers.h), so that a killed run's file is removed by the next run there; nothing is created.
std::string TempSiblingPath(const std::string& target_path);

// Renames from to to; fails (and changes nothing) when to exists. Across file systems it
// copies, checks the copy's size and then removes the source.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Renames from over to (to may exist); used to put a finished replacement in place.
bool ReplaceFile(const std::string& from, const std::string& to);

// An exact byte copy that appears complete or not at all; an existing target is replaced only
// with Overwrite::kReplace.
bool CopyFileExact(const std::string& from, const std::string& to,
                   Overwrite overwrite = Overwrite::kNever);

bool RemoveFile(const std::string& path);

// A plain file name from an untrusted one: directory parts of either separator, control
// characters and leading/trailing blanks and dots are removed, ".." gives empty text.
std::string SafeFileName(std::string_view name);

// The longest file name most file systems take (NAME_MAX), in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// name when it has at most max_bytes bytes, else its stem cut (on a UTF-8 character boundary)
// so that stem and extension fit; an extension longer than 16 bytes is not kept as one.
std::string FitFileName(std::string_view name, std::size_t max_bytes = kMaxFileNameBytes);

// name with "(i)" before its extension, as free names are made: "a.jpg" and 3 give "a(3).jpg".
std::string NumberedFileName(const std::string& name, int i);

// name itself when no file of that name is in dir, else "stem(2).ext", "stem(3).ext", ...; a
// variant that would be too long has its stem cut first.
std::string FreeFileName(const std::string& dir, const std::string& name);
// Moves the finished file from into dir under name or its first free variant; the name is taken
// atomically, so a concurrent writer's file is never replaced. The final path, or empty (from is
// then removed).
std::string MoveToFreeName(const std::string& from, const std::string& dir,
                           const std::string& name);

}  // namespace mimkelv
