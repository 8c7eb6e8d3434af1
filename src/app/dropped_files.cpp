/*
 * Sorts dropped paths into four lists for MainDispatcher::DropFiles, going by folder or name
 * ending and not by a file's content; each path lands in exactly one list.
 */
#include "app/dropped_files.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {
namespace {

// A name that is nothing but the suffix does not match: ".zip" alone fails, "a.zip" passes.
bool EndsWithAny(const std::string& lower, std::initializer_list<const char*> suffixes) {
  for (const char* s : suffixes) {
    const std::string suffix(s);
    if (lower.size() > suffix.size() &&
        lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

}  // namespace

DroppedFiles SortDroppedFiles(const std::vector<std::string>& paths) {
  DroppedFiles sorted;
  for (const std::string& path : paths) {
    const std::string name = ToLowerAscii(SplitPath(path).name);
    // Tested before the endings, so a folder named "old.zip" is decoded as a folder.
    if (IsDirectory(path)) {
      sorted.decode.push_back(path);
    } else if (EndsWithAny(name, {".zip", ".htx"})) {
      sorted.archives.push_back(path);
    } else if (EndsWithAny(name, {".pics", ".pic"})) {
      sorted.pics.push_back(path);
    } else if (EndsWithAny(name, {".jpg", ".jpeg", ".gif", ".bmp", ".png"})) {
      sorted.pictures.push_back(path);
    } else {
      sorted.decode.push_back(path);
    }
  }
  return sorted;
}

}  // namespace mimkelv
