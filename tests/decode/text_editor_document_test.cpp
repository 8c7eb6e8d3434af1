/*
 * Writes small files into a temporary folder, loads them into an in-memory document and saves them
 * again, comparing text, encoding flag and bytes. The loaded text uses plain LF throughout, while
 * the document also carries what a save needs to put the original breaks and encoding back. Other
 * tests cover telling binary from text and the statuses for files that are not loaded.
 */
#include "decode/text_editor_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct LoadCase {
  const char* label;
  std::string bytes;
  std::string text;
  std::string line_break;
  bool utf8;
};

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, LinesAndEncodingRoundTrip) {
  TempDir dir;
  WriteFile(dir.File("f"), GetParam().bytes);
  const LoadedDocument loaded = LoadTextDocument(dir.File("f"));
  ASSERT_EQ(loaded.status, LoadStatus::kOk);
  EXPECT_EQ(loaded.document.text, GetParam().text);
  EXPECT_EQ(loaded.document.line_break, GetParam().line_break);
  EXPECT_EQ(loaded.document.utf8, GetParam().utf8);
  // A file with one kind of line break is saved back byte for byte.
  ASSERT_TRUE(SaveTextDocument(dir.File("g"), loaded.document));
  EXPECT_EQ(ReadFile(dir.File("g")), GetParam().bytes);
}

// The three malformed cases must fall back to bytes with utf8 false: C0 AF is an overlong form, ED
// A0 80 encodes the surrogate U+D800, and E2 82 lacks its third byte. Text without a break, even
// an empty file, gets LF as its line break.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(LoadCase{"crlf", "a\r\nb\r\n", "a\nb\n", "\r\n", true},
                      LoadCase{"lf", "a\nb", "a\nb", "\n", true},
                      LoadCase{"cr", "a\rb\r", "a\nb\n", "\r", true},
                      LoadCase{"crlf_at_the_end", "x\r\n", "x\n", "\r\n", true},
                      LoadCase{"utf8", "gr\xc3\xbc\xc3\x9f\n", "gr\xc3\xbc\xc3\x9f\n", "\n", true},
                      LoadCase{"latin1", "caf\xe9\r\n", "caf\xe9\n", "\r\n", false},
                      LoadCase{"overlong", "\xc0\xaf", "\xc0\xaf", "\n", false},
                      LoadCase{"surrogate", "\xed\xa0\x80", "\xed\xa0\x80", "\n", false},
                      LoadCase{"cut_sequence", "ab\xe2\x82", "ab\xe2\x82", "\n", false},
                      LoadCase{"empty", "", "", "\n", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TextDocument, MixedBreaksAreKeptOnSaveAndNewLinesTakeTheFirst) {
  TempDir dir;
  WriteFile(dir.File("f"), "a\r\nb\nc\rd");
  LoadedDocument loaded = LoadTextDocument(dir.File("f"));
  EXPECT_EQ(loaded.document.text, "a\nb\nc\nd");
  ASSERT_TRUE(SaveTextDocument(dir.File("f"), loaded.document));
  EXPECT_EQ(ReadFile(dir.File("f")), "a\r\nb\nc\rd");
  // The old last line "d" had no break, so both added breaks are new and take CR LF, the file's
  // first kind; the three old ones stay as they were.
  loaded.document.text += "\ne\n";
  ASSERT_TRUE(SaveTextDocument(dir.File("f"), loaded.document));
  EXPECT_EQ(ReadFile(dir.File("f")), "a\r\nb\nc\rd\r\ne\r\n");
}

TEST(TextDocument, BinaryIsToldFromText) {
  // The limit lies between 1 and 2 control bytes in 101. The explicit length 13 keeps the NUL and
  // what follows it in the string.
  const struct {
    std::string bytes;
    bool binary;
  } cases[] = {
      {"plain text\r\n\twith a tab\f\x1b[0m\n", false},
      {"caf\xe9 \xa0no-break\r\n", false},
      {std::string("one line\r\n\0\x01\x02", 13), true},
      {"text" + std::string(96, 'x') + "\x01", false},  // one control in 101 bytes
      {"text" + std::string(95, 'x') + "\x01\x02", true},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksBinary(c.bytes), c.binary) << c.bytes;
}

TEST(TextDocument, MissingAndTooLargeFilesAreNotLoaded) {
  TempDir dir;
  EXPECT_EQ(LoadTextDocument(dir.File("none")).status, LoadStatus::kMissing);
  WriteFile(dir.File("big"), "");
  // One byte over the limit is the smallest size that must be refused.
  std::filesystem::resize_file(dir.File("big"), kMaxEditorFileBytes + 1);  // sparse
  const LoadedDocument big = LoadTextDocument(dir.File("big"));
  EXPECT_EQ(big.status, LoadStatus::kTooLarge);
  EXPECT_TRUE(big.document.text.empty());
  EXPECT_EQ(LoadTextDocument(dir.path()).status, LoadStatus::kUnreadable);
}

}  // namespace
}  // namespace mimkelv
