// The names items are extracted under and stored under.
#pragma once

#include <string>

namespace mimkelv {

// The plain file name an item is extracted under; empty when the name gives none (".", "..",
// control characters, an empty last part).
std::string ZipItemFileName(const std::string& item_name);

// The name stored for a file added without or with its directory path.
std::string ZipStoredName(const std::string& file_path, bool store_paths);

}  // namespace mimkelv
