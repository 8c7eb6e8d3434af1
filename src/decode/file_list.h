// Free names for the files a decode run lists: numbered ".jpg" names, renames that never replace.
#pragma once

#include <string>

namespace mimkelv {

// base followed by the first n = 1, 2, ... for which dir/base<n>.jpg is missing or empty.
std::string NextFreeJpgName(const std::string& dir, const std::string& base);

// Renames dir/from to dir/to, where to may only be missing or an empty file; false otherwise.
bool RenameOntoFreeName(const std::string& from, const std::string& to);

}  // namespace mimkelv
