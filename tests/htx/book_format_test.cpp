/*
 * Checks the rules of a book's files: which names are pages, how pages and files are sorted, and
 * how the window's place is stored in index.r29 and fitted to the screen. Names and places are
 * tested as plain values, while the geometry reader and writer work on a real file in a temporary
 * directory. The reader starts from the current place, lays the file's lines over it and fits the
 * result to the screen.
 */
#include "htx/book_format.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The case-blind order puts B.HTM between a.htm and index.html, where a byte order would put it
// first. Files hold the pages too, and the empty name is dropped from both lists.
TEST(BookFormatTest, PagesAreOrderedByTheirFullPathsWithoutRegardToCase) {
  const Book book =
      MakeBook({"/w/index.html", "/w/a.htm", "/w/B.HTM", "/w/notes.txt", "/w/index.r29", ""});
  EXPECT_EQ(book.BookPages, (std::vector<std::string>{"/w/a.htm", "/w/B.HTM", "/w/index.html"}));
  EXPECT_EQ(book.BookFiles, (std::vector<std::string>{"/w/a.htm", "/w/B.HTM", "/w/index.html",
                                                      "/w/index.r29", "/w/notes.txt"}));
}

// The test is on the last three letters without a dot, so "htm" alone and x.shtml are pages, while
// a.htm.bak isn't.
TEST(BookFormatTest, OnlyNamesEndingInHtmOrTmlArePages) {
  const struct {
    const char* name;
    bool page;
  } cases[] = {{"a.htm", true},      {"INDEX.HTML", true}, {"x.shtml", true}, {"notes.txt", false},
               {"index.r29", false}, {"photo.jpg", false}, {"htm", true},     {"a.htm.bak", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPageName(c.name), c.page) << c.name;
  EXPECT_TRUE(IsBookName("Book.HTX"));
  EXPECT_FALSE(IsBookName("book.zip"));
}

// Fields run left, top, width, height. An oversized window is cut to the screen first, then moved:
// 15360 - 6000 = 9360 for the left edge, 11520 - 5000 = 6520 for the top.
TEST(BookFormatTest, GeometryIsKeptOnTheScreen) {
  const struct {
    WindowPlace saved, expected;
  } cases[] = {
      // Larger than the whole screen: the screen's size at 0, 0.
      {{0, 0, 20000, 15000}, {0, 0, 15360, 11520}},
      // Reaching past the right edge: moved back.
      {{12000, 100, 6000, 5000}, {9360, 100, 6000, 5000}},
      // Past the bottom edge.
      {{0, 9000, 6000, 5000}, {0, 6520, 6000, 5000}},
      // Off the left and top edges.
      {{-500, -20, 6000, 5000}, {0, 0, 6000, 5000}},
      // On the screen: unchanged.
      {{100, 200, 9495, 6960}, {100, 200, 9495, 6960}},
  };
  for (const auto& c : cases) {
    const WindowPlace r = ClampToScreen(c.saved, 15360, 11520);
    EXPECT_EQ(r, c.expected) << c.saved.left << "," << c.saved.top;
  }
}

TEST(BookFormatTest, GeometryFileIsReadLineByLineOverTheCurrentPlace) {
  TempDir dir;
  const WindowPlace current{2932, 2280, 9495, 6960};
  // Missing file: the window keeps its place.
  EXPECT_EQ(ReadBookGeometry(dir.path(), current, 15360, 11520), current);
  // The file's lines run width, height, top, left, unlike the fields of WindowPlace. So 6000,
  // 5000, 10, 12000 means left 12000, which is pulled back to 9360.
  const struct {
    const char* content;
    WindowPlace expected;
  } cases[] = {
      {"20000\r\n15000\r\n0\r\n0\r\n", {0, 0, 15360, 11520}},
      {"6000\r\n5000\r\n10\r\n12000\r\n", {9360, 10, 6000, 5000}},
      // A short file sets what it has.
      {"8000\r\n", {2932, 2280, 8000, 6960}},
      // An unreadable line keeps that value; the others are read.
      {"8000\r\nwide\r\n300\r\n400\r\n", {400, 300, 8000, 6960}},
      {"7500.5\n6000\n0\n0", {0, 0, 7500.5, 6000}},
  };
  for (const auto& c : cases) {
    WriteFile(dir.File("index.r29"), c.content);
    EXPECT_EQ(ReadBookGeometry(dir.path(), current, 15360, 11520), c.expected) << c.content;
  }
}

// Values are written in argument order, one to a line with CR LF. Whole numbers carry no decimal
// point, and 1234567 must not turn into an exponent form.
TEST(BookFormatTest, GeometryIsWrittenInTheGeneralNumberFormat) {
  TempDir dir;
  ASSERT_TRUE(WriteBookGeometry(dir.path(), 15360, 10920, 0, 0));
  EXPECT_EQ(testing::ReadFile(dir.File("index.r29")), "15360\r\n10920\r\n0\r\n0\r\n");
  ASSERT_TRUE(WriteBookGeometry(dir.path(), 9495.5f, 6960, -15, 1234567));
  EXPECT_EQ(testing::ReadFile(dir.File("index.r29")), "9495.5\r\n6960\r\n-15\r\n1234567\r\n");
  // The writer doesn't create a missing directory; it returns false.
  EXPECT_FALSE(WriteBookGeometry(dir.File("missing"), 1, 1, 1, 1));
}

}  // namespace
}  // namespace mimkelv
