// The recent-directories file "lastdirs.ini": the newest directory first, then up to 20 older.
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

inline constexpr char kRecentDirectoriesFile[] = "lastdirs.ini";

std::string RecentDirectoriesPath(const std::string& app_dir);

// Writes d first, then the first 20 old lines except those equal to d without regard to case.
void RecordRecentDirectory(const std::string& app_dir, const std::string& d);

// Every line of the file (created empty when missing).
std::vector<std::string> ReadRecentDirectories(const std::string& app_dir);

void ClearRecentDirectories(const std::string& app_dir);

}  // namespace mimkelv
