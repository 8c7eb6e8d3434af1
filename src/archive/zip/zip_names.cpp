/*
 * Reduces stored names to a bare last part for extraction and turns disk paths into stored names.
 */
#include "archive/zip/zip_names.h"

#include "base/path_rules.h"

namespace mimkelv {

std::string ZipItemFileName(const std::string& item_name) {
  // Both separators cut, so "a/..\b.txt" gives "b.txt", while "docs/" leaves an empty part and so
  // no name.
  const auto cut = item_name.find_last_of("/\\");
  std::string plain = cut == std::string::npos ? item_name : item_name.substr(cut + 1);
  if (plain.empty() || plain == "." || plain == "..") return {};
  for (unsigned char c : plain) {
    if (c < 0x20 || c == 0x7F) return {};
  }
  return plain;
}

std::string ZipStoredName(const std::string& file_path, bool store_paths) {
  if (!store_paths) return SplitPath(file_path).name;
  std::string name = file_path;
  while (!name.empty() && name.front() == '/') name.erase(0, 1);
  return name;
}

}  // namespace mimkelv
