/*
 * Keeps the recent directories as plain lines in one file under the application directory, reading
 * and rewriting the whole file for each directory recorded.
 */
#include "chooser/recent_directories.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "base/text_files.h"

namespace mimkelv {
namespace {

constexpr std::size_t kKeptLines = 20;

}  // namespace

std::string RecentDirectoriesPath(const std::string& app_dir) {
  return DirPrefix(app_dir) + kRecentDirectoriesFile;
}

void RecordRecentDirectory(const std::string& app_dir, const std::string& d) {
  const std::string path = RecentDirectoriesPath(app_dir);
  CreateIfMissing(path);
  std::vector<std::string> lines = ReadLines(path);
  // The cut comes before the comparison with d. With 25 old lines, 20 are kept; if d is one of
  // them, 20 lines are written, otherwise 21.
  if (lines.size() > kKeptLines) lines.resize(kKeptLines);
  std::vector<std::string> out{d};
  for (const auto& line : lines) {
    if (!EqualsNoCase(line, d)) out.push_back(line);
  }
  WriteLinesCrLf(path, out);
}

std::vector<std::string> ReadRecentDirectories(const std::string& app_dir) {
  const std::string path = RecentDirectoriesPath(app_dir);
  CreateIfMissing(path);
  return ReadLines(path);
}

void ClearRecentDirectories(const std::string& app_dir) {
  RemoveFile(RecentDirectoriesPath(app_dir));
}

}  // namespace mimkelv
