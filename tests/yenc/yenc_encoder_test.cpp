/*
 * Runs the file encoder on inputs in temporary directories and compares the complete output with
 * the expected header, data lines and trailer. Tables drive the exact-byte cases and the naming
 * rule, which YencOutputPath applies to the path before the encoder gets it. The failure tests
 * check the returned status and, where a file is at stake, what is left on disk.
 */
#include "yenc/yenc_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The line end before =yend is added here, so data_lines must not carry it. For an empty input
// this leaves one blank line between header and trailer.
std::string Framed(const std::string& name, std::size_t size, const std::string& data_lines) {
  const std::string n = std::to_string(size);
  return "\r\n\r\n=ybegin line=128 size=" + n + " name=" + name + "\r\n" + data_lines +
         "\r\n=yend size=" + n + "\r\n";
}

struct EdgeCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* label;
  std::string input;
  std::string data_lines;  // everything between the header line and the closing line end
};

class YencEncoderEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(YencEncoderEdgeTest, WritesExactBytes) {
  const EdgeCase& c = GetParam();
  TempDir t;
  WriteFile(t.File("in.bin"), c.input);
  const auto r = YencEncodeToFile(t.File("in.bin"), t.File("in.ync"));
  ASSERT_EQ(r.status, YencEncodeStatus::kWritten);
  EXPECT_EQ(ReadFile(t.File("in.ync")), Framed("in.bin", c.input.size(), c.data_lines));
}

// A byte is written as itself plus 42 modulo 256, so "A" (65) gives 107, "k". Where that gives
// NUL, LF, CR or "=", the output is "=" and the result plus 64: 224 gives 10, then "=J" (74). Byte
// 0 needs the count constructor, since a literal "\0" would convert to an empty string.
INSTANTIATE_TEST_SUITE_P(
    Table, YencEncoderEdgeTest,
    ::testing::Values(
        EdgeCase{"byte214", std::string(1, '\xD6'), "=@"},
        EdgeCase{"byte224", std::string(1, '\xE0'), "=J"},
        EdgeCase{"byte227", std::string(1, '\xE3'), "=M"},
        EdgeCase{"byte19", std::string(1, '\x13'), "=}"},
        EdgeCase{"byte0", std::string(1, '\0'), "*"}, EdgeCase{"oneByte", "A", "k"},
        EdgeCase{"empty", "", ""},
        // A full line is ended at once, so the closing line end gives an empty line.
        EdgeCase{"plain128", std::string(128, '\x01'), std::string(128, '+') + "\r\n"},
        EdgeCase{"plain129", std::string(129, '\x01'), std::string(128, '+') + "\r\n+"},
        // An escape pair that starts in column 127 makes a line of 129 characters.
        EdgeCase{"escapeEnds129", std::string(127, '\x01') + "\xD6" + "\x01",
                 std::string(127, '+') + "=@\r\n+"},
        EdgeCase{"escapeEnds128", std::string(126, '\x01') + "\xD6" + "\x01",
                 std::string(126, '+') + "=@\r\n+"}),
    [](const auto& info) { return std::string(info.param.label); });

// The line length counts written characters, not input bytes, so an escape takes two of the 128
// columns.
TEST(YencEncoderTest, AllEscapesFillLinesOfPairs) {
  // 65 escaped bytes: 64 pairs fill one line, the 65th starts the next.
  TempDir t;
  WriteFile(t.File("in.bin"), std::string(65, '\x13'));
  ASSERT_EQ(YencEncodeToFile(t.File("in.bin"), t.File("out")).status, YencEncodeStatus::kWritten);
  std::string line;
  for (int i = 0; i < 64; ++i) line += "=}";
  EXPECT_EQ(ReadFile(t.File("out")), Framed("in.bin", 65, line + "\r\n=}"));
}

struct NameCase {
  const char* input;
  const char* output;
};

class YencOutputPathTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(YencOutputPathTest, ReplacesLastThreeCharacters) {
  EXPECT_EQ(YencOutputPath(GetParam().input), GetParam().output);
}

// The rule counts characters and ignores dots, so "README" loses "DME". In the UTF-8 case the last
// three characters take four bytes; cutting three bytes would leave the "j" behind.
INSTANTIATE_TEST_SUITE_P(
    Table, YencOutputPathTest,
    ::testing::Values(NameCase{"/mail/cat.jpg", "/mail/cat.ync"},
                      NameCase{"/mail/my.dir/cat.jpg", "/mail/my.dir/cat.ync"},
                      NameCase{"/mail/my.dir/README", "/mail/my.dir/REAync"},
                      NameCase{"/mail/archive.tar.gz", "/mail/archive.tarync"},
                      NameCase{"/mail/caf\xC3\xA9.j\xC3\xA9g", "/mail/caf\xC3\xA9.ync"},
                      // Too short to lose three: the output stays beside it.
                      NameCase{"/mail/ab", "/mail/ab.ync"}, NameCase{"cat.jpg", "cat.ync"}));

TEST(YencEncoderTest, FileInDottedDirectoryIsEncodedBesideIt) {
  TempDir t;
  std::filesystem::create_directory(t.File("my.dir"));
  const std::string input = t.File("my.dir/photo.jpg");
  WriteFile(input, "xyz");
  const std::string output = YencOutputPath(input);
  ASSERT_EQ(output, t.File("my.dir/photo.ync"));
  const auto r = YencEncodeToFile(input, output);
  ASSERT_EQ(r.status, YencEncodeStatus::kWritten);
  // "xyz" is 120 to 122, and adding 42 gives 162 to 164, hex A2 to A4. The header holds the file
  // name without its directory.
  EXPECT_EQ(ReadFile(output), Framed("photo.jpg", 3, "\xA2\xA3\xA4"));
}

TEST(YencEncoderTest, UnreadableInputGivesHeaderAndTrailerOnly) {
  TempDir t;
  const auto r = YencEncodeToFile(t.File("missing.jpg"), t.File("missing.ync"));
  // The output is written although the status reports a failure. Unlike an empty readable input,
  // it has no blank line before =yend, so Framed does not fit here.
  EXPECT_EQ(r.status, YencEncodeStatus::kInputUnreadable);
  EXPECT_EQ(ReadFile(t.File("missing.ync")),
            "\r\n\r\n=ybegin line=128 size=0 name=missing.jpg\r\n=yend size=0\r\n");
}

TEST(YencEncoderTest, ReplacesOldOutputAndLeavesNoWorkFile) {
  TempDir t;
  WriteFile(t.File("a.bin"), "A");
  WriteFile(t.File("a.ync"), "old content");
  ASSERT_EQ(YencEncodeToFile(t.File("a.bin"), t.File("a.ync")).status, YencEncodeStatus::kWritten);
  EXPECT_EQ(ReadFile(t.File("a.ync")), Framed("a.bin", 1, "k"));
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(t.path())) ++entries;
  // Just a.bin and a.ync; a leftover work file would make three.
  EXPECT_EQ(entries, 2);
}

TEST(YencEncoderTest, NeverReplacesTheInputItself) {
  // cat.ync named by the rule is cat.ync again.
  TempDir t;
  WriteFile(t.File("cat.ync"), "keep me");
  const auto r = YencEncodeToFile(t.File("cat.ync"), YencOutputPath(t.File("cat.ync")));
  EXPECT_EQ(r.status, YencEncodeStatus::kSameFile);
  EXPECT_EQ(ReadFile(t.File("cat.ync")), "keep me");
}

TEST(YencEncoderTest, FailedWriteLeavesTheOldOutputAlone) {
  TempDir t;
  WriteFile(t.File("a.bin"), std::string(50000, 'x'));
  WriteFile(t.File("a.ync"), "old");
  YencEncodeResult r;
  {
    // The limit object lives only in this block, after the 50000-byte input is written and before
    // the results are read. The encoded text needs more than 50000 bytes, so it cannot fit.
    testing::FileSizeLimit limit(10000);
    r = YencEncodeToFile(t.File("a.bin"), t.File("a.ync"));
  }
  EXPECT_EQ(r.status, YencEncodeStatus::kOutputFailed);
  EXPECT_EQ(ReadFile(t.File("a.ync")), "old");
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(t.path())) ++entries;
  EXPECT_EQ(entries, 2);
}

TEST(YencEncoderTest, MissingOutputDirectoryFailsCleanly) {
  TempDir t;
  WriteFile(t.File("a.bin"), "A");
  EXPECT_EQ(YencEncodeToFile(t.File("a.bin"), t.File("no/such/a.ync")).status,
            YencEncodeStatus::kOutputFailed);
}

}  // namespace
}  // namespace mimkelv
