/*
 * Checks the list of recently used directories kept in lastdirs.ini, one directory per line with
 * the newest on top. The tests record a directory, mostly over a list written beforehand, and read
 * the result back, using a fresh temporary directory for each run.
 */
#include "chooser/recent_directories.h"

#include <gtest/gtest.h>

#include "base/text_files.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("/d" + std::to_string(i));
  return v;
}

TEST(RecentDirectoriesTest, NewestFirstWithoutItsOlderCopy) {
  TempDir t;
  auto lines = Numbered(20);
  // Replaces /d7 with a name that differs from the recorded one in case alone. The 20 lines lose
  // this one and gain the new one, so the size stays 20.
  lines[6] = "/pics";
  WriteLinesCrLf(t.File("lastdirs.ini"), lines);
  RecordRecentDirectory(t.path(), "/Pics");
  const auto out = ReadRecentDirectories(t.path());
  ASSERT_EQ(out.size(), 20u);
  EXPECT_EQ(out[0], "/Pics");
  EXPECT_EQ(std::count(out.begin(), out.end(), "/pics"), 0);
  EXPECT_EQ(out[1], "/d1");
  EXPECT_EQ(out[19], "/d20");
}

TEST(RecentDirectoriesTest, KeepsOnlyTwentyOldLines) {
  for (int old : {0, 5, 20, 25, 150}) {
    TempDir t;
    if (old > 0) WriteLinesCrLf(t.File("lastdirs.ini"), Numbered(old));
    RecordRecentDirectory(t.path(), "/new");
    const auto out = ReadRecentDirectories(t.path());
    // At most 20 old lines survive below the new one: 5 old lines give 6, and 150 give 21.
    EXPECT_EQ(out.size(), static_cast<std::size_t>(1 + std::min(old, 20))) << old;
    EXPECT_EQ(out.front(), "/new");
    EXPECT_EQ(ReadFile(t.File("lastdirs.ini")).substr(0, 6), "/new\r\n");
  }
}

TEST(RecentDirectoriesTest, OlderLinesAreNotComparedWithEachOther) {
  TempDir t;
  WriteLinesCrLf(t.File("lastdirs.ini"), {"/a", "/b", "/a"});
  RecordRecentDirectory(t.path(), "/c");
  // The repeated /a stays, since the old lines are compared with the new entry /c and not with
  // each other.
  EXPECT_EQ(ReadRecentDirectories(t.path()), (std::vector<std::string>{"/c", "/a", "/b", "/a"}));
}

TEST(RecentDirectoriesTest, MissingFileIsCreatedAndClearRemovesIt) {
  TempDir t;
  EXPECT_TRUE(ReadRecentDirectories(t.path()).empty());
  EXPECT_EQ(ReadFile(t.File("lastdirs.ini")), "");
  RecordRecentDirectory(t.path(), "/x");
  ClearRecentDirectories(t.path());
  EXPECT_TRUE(ReadRecentDirectories(t.path()).empty());
}

}  // namespace
}  // namespace mimkelv
