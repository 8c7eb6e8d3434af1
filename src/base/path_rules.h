// Path rules shared by every subsystem: splitting a path, joining a directory and a name.
#pragma once

#include <string>

namespace mimkelv {

struct SplitResult {
  std::string dir;
  std::string name;
};

// Splits at the last "/" at or before the second-to-last character. A root directory keeps its
// separator ("/a.mim" gives "/" and "a.mim"); a path without such a separator gives an empty
// directory and the whole path as the name.
SplitResult SplitPath(const std::string& path);

// The directory followed by "/", unless it already ends in one (a root such as "/").
std::string DirPrefix(const std::string& dir);

// dir and name joined by DirPrefix; a name alone when dir is empty.
std::string JoinPath(const std::string& dir, const std::string& name);

// The short form of an existing path: here the path itself when it exists, else empty text.
std::string ShortPath(const std::string& path);

// The directory of a path with its last component removed ("/a/b" gives "/a", "/a" gives "/").
std::string ParentDir(const std::string& path);

// path made absolute against the working directory (empty: the working directory itself);
// "." parts go, ".." parts stay for the file system to resolve, since they may pass through
// links. No trailing "/" but on the root. path itself when the working directory is unknown.
std::string AbsolutePath(const std::string& path);

}  // namespace mimkelv
