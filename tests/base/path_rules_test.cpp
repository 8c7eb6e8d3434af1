/*
 * Runs small tables of inputs and results through the path helpers: splitting at a separator,
 * appending one, looking up an existing path, and making a path absolute. Results are compared as
 * exact strings, so spaces and trailing separators count. No files are created: the root and the
 * working directory serve as the existing paths.
 */
#include "base/path_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace mimkelv {
namespace {

// A separator at the very start stays as the directory: "/a.mim" gives "/" and "a.mim", while
// "a.mim" gives an empty directory.
TEST(SplitPathTest, Cases) {
  struct Case {
    std::string path, dir, name;
  } cases[] = {
      {"/x/a.zip", "/x", "a.zip"},
      {"/a.mim", "/", "a.mim"},
      {"a.mim", "", "a.mim"},
      {"/x/y z/b c.txt", "/x/y z", "b c.txt"},
      {"/x/dir/", "/x", "dir/"},  // the separator searched for stops before the last character
      {"", "", ""},
      {"/", "", "/"},
  };
  for (const auto& c : cases) {
    const auto r = SplitPath(c.path);
    EXPECT_EQ(r.dir, c.dir) << c.path;
    EXPECT_EQ(r.name, c.name) << c.path;
  }
}

TEST(DirPrefixTest, AddsSeparatorUnlessPresent) {
  EXPECT_EQ(DirPrefix("/x"), "/x/");
  EXPECT_EQ(DirPrefix("/"), "/");
  EXPECT_EQ(DirPrefix("/x/"), "/x/");
}

TEST(ShortPathTest, ExistingPathOrEmpty) {
  EXPECT_EQ(ShortPath("/"), "/");
  EXPECT_EQ(ShortPath("/no/such/file/here"), "");
  EXPECT_EQ(ShortPath(""), "");
}

}  // namespace
}  // namespace mimkelv

namespace mimkelv {
namespace {

TEST(AbsolutePathTest, AgainstTheWorkingDirectoryKeepingDotDot) {
  const std::string cwd = std::filesystem::current_path().string();
  const struct {
    std::string in, out;
  } cases[] = {
      {"", cwd},
      {".", cwd},
      {"a/./b/", cwd + "/a/b"},
      // ".." may pass through a link: the file system resolves it, not the text.
      {"link/../b", cwd + "/link/../b"},
      {"/", "/"},
      {"/x//y/", "/x/y"},
  };
  for (const auto& c : cases) EXPECT_EQ(AbsolutePath(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace mimkelv
