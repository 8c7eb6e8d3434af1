/*
 * Covers picking fields out of comma-separated lines, reading lines, and creating, writing and
 * appending to small files whose lines end in CR LF.
 */
#include "base/text_files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Leading spaces are dropped but trailing ones stay, and a quote left open runs to the end of the
// line.
TEST(FieldTest, ReadsLikeACommaSeparatedReader) {
  struct Case {
    std::string line, field;
  } cases[] = {
      {"a$", "a$"},       {"  a$", "a$"}, {"a$,b", "a$"}, {"\"x, y\",z", "x, y"},
      {"\"open", "open"}, {"", ""},       {"a$ ", "a$ "},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstField(c.line), c.field) << c.line;
  EXPECT_EQ(SplitFields("\"a,b\", c,d"), (std::vector<std::string>{"a,b", "c", "d"}));
}

TEST(TextFilesTest, LinesOfEveryLineEnd) {
  TempDir t;
  WriteFile(t.File("l"), "one\r\ntwo\nthree\rfour");
  EXPECT_EQ(ReadLines(t.File("l")), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_TRUE(ReadLines(t.File("missing")).empty());
}

TEST(TextFilesTest, CreateWriteAppend) {
  TempDir t;
  const auto p = t.File("s.ini");
  // A missing file gives no value, while an existing empty one gives an empty field, so callers
  // can tell the two apart.
  EXPECT_FALSE(ReadFirstField(p).has_value());
  ASSERT_TRUE(CreateIfMissing(p));
  EXPECT_EQ(ReadFile(p), "");
  EXPECT_EQ(ReadFirstField(p), "");
  WriteFile(p, "keep");
  // Creating again must leave the existing content alone.
  ASSERT_TRUE(CreateIfMissing(p));
  EXPECT_EQ(ReadFile(p), "keep");
  ASSERT_TRUE(WriteLinesCrLf(p, {"a$"}));
  EXPECT_EQ(ReadFile(p), "a$\r\n");
  ASSERT_TRUE(AppendLineCrLf(p, "b"));
  EXPECT_EQ(ReadFile(p), "a$\r\nb\r\n");
  EXPECT_FALSE(CreateIfMissing(t.File("no/such/dir/x")));
}

}  // namespace
}  // namespace mimkelv
