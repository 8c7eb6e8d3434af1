/*
 * Covers how a page's title is found for a contents list. ReadPageHead turns the start of a file
 * into lines, PageTitleFromLines searches such lines for the title, and BuildContents yields a row
 * for each path given. The tables fix the limits the reader keeps on the number and length of
 * lines, and what comes back when a file or title is absent.
 */
#include "htx/page_titles.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(PageTitlesTest, TitleRule) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::string title;
  } cases[] = {
      {"upper-case element", {"<HTML><HEAD>", "<TITLE>My trip</TITLE>", "</HEAD>"}, "My trip"},
      {"title on the next line", {"<html><head><title>", "Picture 3 of 12", "</title>"},
       "Picture 3 of 12"},
      {"no closing tag on the line", {"<title>Open ended"}, "Open ended"},
      {"a later line replaces an earlier title", {"<title>One</title>", "x<TiTlE>Two"}, "Two"},
      {"only the first find in a line", {"<title>A</title><title>B</title>"}, "A"},
      {"empty text then the next line", {"<title>", ""}, ""},
      {"tag ends the last line", {"<title>"}, ""},
      {"tag too short a line", {"<title"}, ""},
      {"no title", {"<html>", "<body>hello</body>"}, ""},
      {"title after 11 lines", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
                                "<title>late</title>"},
       ""},
      {"tag ending the 11th line", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "<title>",
                                    "not read"},
       ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PageTitleFromLines(c.lines), c.title) << c.what;
}

TEST(PageTitlesTest, ContentsRowsFromFiles) {
  TempDir dir;
  WriteFile(dir.File("trip.htm"), "<HTML>\r\n<HEAD><TITLE>My trip</TITLE></HEAD>\r\n<BODY>");
  WriteFile(dir.File("0001.htm"), "<html><head><title>\r\nPicture one\r\n</title>");
  WriteFile(dir.File("short.htm"), "<p>x");
  WriteFile(dir.File("empty.htm"), "");
  // A file that is empty or does not exist still gets its row, so rows line up with the paths
  // passed in. The title text is then just the two leading spaces.
  const auto rows = BuildContents({dir.File("trip.htm"), dir.File("0001.htm"),
                                   dir.File("short.htm"), dir.File("empty.htm"),
                                   dir.File("missing.htm")});
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].file_name, "trip.htm");
  EXPECT_EQ(rows[0].title_text, "  My trip");
  EXPECT_EQ(rows[1].title_text, "  Picture one");
  EXPECT_EQ(rows[2].title_text, "  ");
  EXPECT_EQ(rows[3].title_text, "  ");
  EXPECT_EQ(rows[4].file_name, "missing.htm");
  EXPECT_EQ(rows[4].title_text, "  ");
}

TEST(PageTitlesTest, HeadReadingStopsAfterElevenLinesAndKeepsLineEnds) {
  TempDir dir;
  std::string page;
  for (int i = 1; i <= 20; ++i) page += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  WriteFile(dir.File("p.htm"), page);
  const auto lines = ReadPageHead(dir.File("p.htm"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "line 1");
  EXPECT_EQ(lines[10], "line 11");
}

TEST(PageTitlesTest, HeadLinesWhateverTheirEndsAndLengths) {
  TempDir dir;
  // That is 16383 letters, which makes the CR byte 16384 and the LF the first byte of the next
  // block. A reader that forgot the CR in between would report an extra empty line.
  const std::string block(16 * 1024 - 1, 'a');  // a CR at the end of a read block, its LF after
  // 70 KiB is 6 KiB over the 64 KiB limit. The excess is dropped and does not turn into a line of
  // its own, so the title line comes second.
  const std::string long_line(70 * 1024, 'x');
  const struct {
    const char* what;
    std::string page;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF, lone CR and LF", "one\r\ntwo\rthree\nfour", {"one", "two", "three", "four"}},
      {"empty lines kept", "\n\r\n\nx\n", {"", "", "", "x"}},
      {"no line end at the end", "<title>T", {"<title>T"}},
      {"an empty file", "", {}},
      {"CR LF across two blocks", block + "\r\nnext\n", {block, "next"}},
      {"a line past the limit is cut", long_line + "\n<title>x\n",
       {long_line.substr(0, 64 * 1024), "<title>x"}},
  };
  for (const auto& k : cases) {
    WriteFile(dir.File("p.htm"), k.page);
    EXPECT_EQ(ReadPageHead(dir.File("p.htm")), k.lines) << k.what;
  }
  EXPECT_TRUE(ReadPageHead(dir.File("missing.htm")).empty());
}

}  // namespace
}  // namespace mimkelv
