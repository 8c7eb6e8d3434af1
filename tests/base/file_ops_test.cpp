/*
 * Exercises the file functions on real files: atomic writing, renaming and copying that report
 * failure by their result, and the name functions that clean, shorten and number a file name. Each
 * test that touches the disk makes its own TempDir, so short names such as "a" cannot collide
 * between tests. The last two tests belong together: FitFileName cuts a name to kMaxFileNameBytes,
 * and FreeFileName must still keep to that limit after adding its number.
 */
#include "base/file_ops.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/text.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(FileOpsTest, AtomicWriteLeavesNoWorkFiles) {
  TempDir t;
  const auto p = t.File("f");
  WriteFile(p, "old");
  ASSERT_TRUE(WriteFileAtomic(p, "new"));
  EXPECT_EQ(ReadFile(p), "new");
  int entries = 0;
  // Counting the entries catches a work file left beside the target, which reading the target back
  // would not show.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(t.path())) ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(WriteFileAtomic(t.File("missing-dir/f"), "x"));
}

TEST(FileOpsTest, RenameNeverOverwrites) {
  TempDir t;
  WriteFile(t.File("a"), "A");
  WriteFile(t.File("b"), "B");
  EXPECT_FALSE(RenameNoReplace(t.File("a"), t.File("b")));
  EXPECT_EQ(ReadFile(t.File("a")), "A");
  EXPECT_EQ(ReadFile(t.File("b")), "B");
  EXPECT_TRUE(RenameNoReplace(t.File("a"), t.File("c")));
  EXPECT_FALSE(FileExists(t.File("a")));
  EXPECT_EQ(ReadFile(t.File("c")), "A");
  EXPECT_FALSE(RenameNoReplace(t.File("missing"), t.File("d")));
}

TEST(FileOpsTest, CopyIsExactAndRefusesExistingTarget) {
  TempDir t;
  std::string bytes;
  // As 7 is odd, i * 7 cut to a byte runs through all 256 values before it repeats, so zero bytes
  // and line ends are copied too.
  for (int i = 0; i < 3'000'000; ++i) bytes.push_back(static_cast<char>(i * 7));
  WriteFile(t.File("src"), bytes);
  ASSERT_TRUE(CopyFileExact(t.File("src"), t.File("dst")));
  EXPECT_EQ(ReadFile(t.File("dst")), bytes);
  EXPECT_FALSE(CopyFileExact(t.File("src"), t.File("dst")));
  EXPECT_EQ(FileSize(t.File("dst")), 3'000'000);
  WriteFile(t.File("small"), "abc");
  // Going from 3,000,000 bytes to 3 shows that the old tail is dropped and not just the start
  // written over.
  ASSERT_TRUE(CopyFileExact(t.File("small"), t.File("dst"), Overwrite::kReplace));
  EXPECT_EQ(ReadFile(t.File("dst")), "abc");
  EXPECT_EQ(FileSize(t.File("none")), -1);
}

TEST(FileOpsTest, SafeFileNames) {
  // Both kinds of slash separate, and only the part after the last one counts. Control characters
  // vanish, outer spaces and dots are trimmed, and an empty result means that no usable name is
  // left.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"cat.jpg", "cat.jpg"},
      {"../../x", "x"},
      {"/etc/passwd", "passwd"},
      {"C:\\x\\y.exe", "y.exe"},
      {"..", ""},
      {"a\x01"
       "b\n.txt",
       "ab.txt"},
      {"  .hidden. ", "hidden"},
      {"", ""},
      {"dir/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.in), c.out) << c.in;
}

TEST(FileOpsTest, FreeFileNames) {
  TempDir t;
  EXPECT_EQ(FreeFileName(t.path(), "a.txt"), "a.txt");
  WriteFile(t.File("a.txt"), "");
  // The number goes before the extension and starts at 2, as the plain name counts as the first.
  EXPECT_EQ(FreeFileName(t.path(), "a.txt"), "a(2).txt");
  WriteFile(t.File("a(2).txt"), "");
  EXPECT_EQ(FreeFileName(t.path(), "a.txt"), "a(3).txt");
  WriteFile(t.File("noext"), "");
  EXPECT_EQ(FreeFileName(t.path(), "noext"), "noext(2)");
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(FileOpsTest, NamesTooLongForTheFileSystemAreCutBeforeTheirExtension) {
  // The limit is 255 bytes with the extension: 125 two-byte characters and ".jpeg" make 250 + 5.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"short.jpg", "short.jpg"},
      {std::string(251, 'a') + ".jpg", std::string(251, 'a') + ".jpg"},  // 255: fits
      {std::string(300, 'a') + ".jpg", std::string(251, 'a') + ".jpg"},
      // Two-byte characters: the cut never splits one.
      {Repeat("\xC3\xA9", 200) + ".jpeg", Repeat("\xC3\xA9", 125) + ".jpeg"},
      {"x" + Repeat("\xC3\xA9", 200) + ".jpg", "x" + Repeat("\xC3\xA9", 125) + ".jpg"},
      // A "extension" longer than 16 bytes is part of the name.
      {std::string(300, 'a') + "." + std::string(20, 'e'), std::string(255, 'a')},
      {std::string(300, 'a'), std::string(255, 'a')},
  };
  for (const Case& c : cases) {
    const std::string fitted = FitFileName(c.in);
    EXPECT_EQ(fitted, c.out) << c.in.size();
    EXPECT_LE(fitted.size(), kMaxFileNameBytes);
    EXPECT_TRUE(IsValidUtf8(fitted));
  }
}

TEST(FileOpsTest, AFreeVariantOfALongNameFitsTheFileSystem) {
  TempDir t;
  // Each name is exactly 255 bytes long, so a number fits only if the name is cut.
  for (const std::string& name : {std::string(251, 'a') + ".jpg",
                                  "x" + Repeat("\xC3\xA9", 125) + ".jpg", std::string(255, 'n')}) {
    SCOPED_TRACE(name.size());
    WriteFile(t.File(name), "taken");
    // The second round finds the first round's variant taken as well, because that file was
    // written.
    for (int i = 0; i < 2; ++i) {
      const std::string free = FreeFileName(t.path(), name);
      EXPECT_NE(free, name);
      EXPECT_LE(free.size(), kMaxFileNameBytes);
      EXPECT_TRUE(IsValidUtf8(free));
      EXPECT_EQ(free.substr(free.size() - 4) == ".jpg", name.substr(name.size() - 4) == ".jpg");
      // The file system takes it.
      WriteFile(t.File(free), "next");
      EXPECT_EQ(ReadFile(t.File(free)), "next");
    }
  }
}

}  // namespace
}  // namespace mimkelv
