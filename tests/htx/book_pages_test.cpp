/*
 * Checks the reading of page names and titles from a packed book. Each test packs its own archive
 * in one directory and gives ReadBookPages another as its work space, so that anything left behind
 * can be counted there. Success gives the pages in book order; failure gives ok as false, with a
 * reason for a file that is no archive.
 */
#include "htx/book_pages.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/zip_library.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Counts direct entries only; a directory that doesn't exist throws instead of giving 0.
std::size_t EntriesIn(const std::string& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

// The archive lists index.html first, yet the result is sorted without regard to case, and
// photo.jpg is left out. The title tag is found in either case and its surrounding line ends are
// trimmed; a page without one gets an empty title.
TEST(BookPagesTest, PagesInBookOrderWithTheirTitlesAndNothingLeftBehind) {
  TempDir src, work;
  WriteFile(src.File("index.html"), "<html><head><title>Start here</title>");
  WriteFile(src.File("a.htm"), "<TITLE>\r\nFirst\r\n</TITLE>");
  WriteFile(src.File("B.HTM"), "no title");
  WriteFile(src.File("photo.jpg"), "jpeg");
  const std::string book = src.File("book.htx");
  ASSERT_EQ(ZipAdd(book,
                   {src.File("index.html"), src.File("a.htm"), src.File("B.HTM"),
                    src.File("photo.jpg")},
                   {}),
            ZipCode::kOk);
  const BookPagesResult r = ReadBookPages(book, "", work.path());
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.pages[0].file_name, "a.htm");
  EXPECT_EQ(r.pages[0].title, "First");
  EXPECT_EQ(r.pages[1].file_name, "B.HTM");
  EXPECT_EQ(r.pages[1].title, "");
  EXPECT_EQ(r.pages[2].file_name, "index.html");
  EXPECT_EQ(r.pages[2].title, "Start here");
  EXPECT_EQ(EntriesIn(work.path()), 0u);
}

TEST(BookPagesTest, WrongPasswordAndNotAnArchiveAreReported) {
  TempDir src, work;
  WriteFile(src.File("a.htm"), "<title>x</title>");
  const std::string book = src.File("locked.htx");
  ZipAddOptions options;
  options.password = "secret";
  ASSERT_EQ(ZipAdd(book, {src.File("a.htm")}, options), ZipCode::kOk);
  EXPECT_FALSE(ReadBookPages(book, "wrong", work.path()).ok);
  // An empty password on a locked book fails just as a wrong one does.
  EXPECT_FALSE(ReadBookPages(book, "", work.path()).ok);
  const BookPagesResult good = ReadBookPages(book, "secret", work.path());
  ASSERT_TRUE(good.ok);
  EXPECT_EQ(good.pages.at(0).title, "x");
  WriteFile(src.File("plain.htx"), "not a zip");
  const BookPagesResult bad = ReadBookPages(src.File("plain.htx"), "", work.path());
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.reason.empty());
  // One work directory served all four reads, so this covers the failed ones as well as the good
  // one.
  EXPECT_EQ(EntriesIn(work.path()), 0u);
}

}  // namespace
}  // namespace mimkelv
