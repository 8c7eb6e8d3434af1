// The before and after lists of a decode: the ordinary files of one directory.
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

// The names of the regular files in dir, hidden ones (a leading ".") left out, sorted
// byte-wise; empty when dir cannot be read.
std::vector<std::string> ListOrdinaryFiles(const std::string& dir);

// base followed by the first n = 1, 2, ... for which dir/base<n>.jpg is missing or empty.
std::string NextFreeJpgName(const std::string& dir, const std::string& base);

// Renames dir/from to dir/to, where to may only be missing or an empty file; false otherwise.
bool RenameOntoFreeName(const std::string& from, const std::string& to);

}  // namespace mimkelv
