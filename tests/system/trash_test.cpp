// The freedesktop trash: the file and its record, free names, and what stays put on failure.
#include "system/trash.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(TrashTest, TheFileGoesWithARecordOfWhereItCameFrom) {
  TempDir tmp;
  XdgDirs dirs;
  dirs.data_home = tmp.File("share");
  std::filesystem::create_directories(tmp.File("my pics"));
  // The blank and the percent sign must be escaped in the record, as "%20" and "%25", while
  // slashes stay. The trashed file keeps its name unescaped.
  const std::string a = tmp.File("my pics/a b%.jpg");
  WriteFile(a, "first");
  ASSERT_TRUE(MoveToTrash(a, dirs));
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_EQ(ReadFile(tmp.File("share/Trash/files/a b%.jpg")), "first");
  const std::string record = ReadFile(tmp.File("share/Trash/info/a b%.jpg.trashinfo"));
  // Searching backwards from position 0 can only match at the start, so this tests a prefix. The
  // deletion date after it changes from run to run and is left out.
  EXPECT_EQ(record.rfind("[Trash Info]\nPath=" + tmp.File("my%20pics/a%20b%25.jpg") +
                             "\nDeletionDate=",
                         0),
            0u)
      << record;
  // A second file of that name takes a free one; neither replaces the other.
  WriteFile(a, "second");
  // The number goes after the whole name, giving "a b%.jpg.2", and the record takes the same name.
  ASSERT_TRUE(MoveToTrash(a, dirs));
  EXPECT_EQ(ReadFile(tmp.File("share/Trash/files/a b%.jpg")), "first");
  EXPECT_EQ(ReadFile(tmp.File("share/Trash/files/a b%.jpg.2")), "second");
  EXPECT_TRUE(std::filesystem::exists(tmp.File("share/Trash/info/a b%.jpg.2.trashinfo")));
}

TEST(TrashTest, WithoutATrashTheFileStaysWhereItIs) {
  TempDir tmp;
  WriteFile(tmp.File("blocker"), "a file where the data home should be");
  XdgDirs dirs;
  dirs.data_home = tmp.File("blocker");
  WriteFile(tmp.File("a.jpg"), "x");
  EXPECT_FALSE(MoveToTrash(tmp.File("a.jpg"), dirs));
  EXPECT_EQ(ReadFile(tmp.File("a.jpg")), "x");
  XdgDirs usable;
  usable.data_home = tmp.File("share");
  // Here the trash is usable but the source is missing. The info folder must exist and be empty,
  // so no record is left for a file that never moved.
  EXPECT_FALSE(MoveToTrash(tmp.File("gone.jpg"), usable));
  EXPECT_TRUE(std::filesystem::is_empty(tmp.File("share/Trash/info")));
}

}  // namespace
}  // namespace mimkelv
