/*
 * Covers the making of a picture book, from small text helpers to the finished archive. The
 * helpers turn letter settings, titles and captions into page text and settle the names of pages,
 * pictures and output. MakePictureBook then joins them: it takes pictures, titles and captions in
 * the chosen order and packs pages and pictures into one .htx file. The book tests use separate
 * temporary directories for sources, output and working files, so leftovers or overwritten files
 * show up. Finished books are read back through ReadBookPages or unpacked with ZipReader.
 */
#include "htx/picture_book.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/zip_library.h"
#include "fakes/fake_dialogs.h"
#include "htx/book_pages.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(PictureBookTest, FontTagsFollowTheReportedSize) {
  // Reported sizes may be fractions near the nominal ones, and both get the same tag: 8.25 counts
  // as 8, 9.75 as 10, and 13.5 and 14.25 as 14. Sizes 11 and 12 need no tag.
  const struct {
    double size;
    const char* open;
  } cases[] = {{8, "<font size=-2>"},
               {8.25, "<font size=-2>"},
               {9.75, "<font size=-1>"},
               {10, "<font size=-1>"},
               {12, ""},
               {13.5, "<font size=+1>"},
               {14, "<font size=+1>"},
               {14.25, "<font size=+1>"},
               {18, "<font size=+2>"},
               {24, "<font size=+3>"},
               {36, "<font size=+4>"},
               {11, ""}};
  for (const auto& c : cases) {
    const auto [open, close] = FontTags(c.size);
    EXPECT_EQ(open, c.open) << c.size;
    // The closing tag must be empty whenever the opening one is, or the page would close a tag it
    // never opened.
    EXPECT_EQ(close, *c.open ? "</font>" : "") << c.size;
  }
}

TEST(PictureBookTest, SizeScaleStepsWithTheReportedRounding) {
  // A fractional size is first matched to its place on the scale and then stepped. 9.75 stands for
  // 10, so it goes up to 12 and down to 8. The ends hold: 36 stays 36 when enlarged, and 8.25 goes
  // no lower than 8.
  const struct {
    double reported;
    int larger, smaller;
  } cases[] = {{8.25, 10, 8},   {9.75, 12, 8}, {12, 14, 10}, {13.5, 18, 12},
               {14.25, 18, 12}, {24, 36, 18},  {36, 36, 24}};
  for (const auto& c : cases) {
    EXPECT_EQ(LargerSize(c.reported), c.larger) << c.reported;
    EXPECT_EQ(SmallerSize(c.reported), c.smaller) << c.reported;
  }
}

TEST(PictureBookTest, ColoursAreWrittenRedGreenBlue) {
  // The packed value here is 0xFF020A, with blue in the highest of the three bytes, while the text
  // puts red first: 10 gives 0A, 2 gives 02, 255 gives FF.
  EXPECT_EQ(ColourToHex(ColourValue({10, 2, 255})), "0A02FF");
  EXPECT_EQ(ColourToHex(0x0000FF), "FF0000");  // red is the lowest byte
  EXPECT_EQ(ColourToHex(0), "000000");
}

TEST(PictureBookTest, CaptionBlockAndBodyLine) {
  LetterSettings plain;
  EXPECT_EQ(CaptionBlock({"A quiet day"}, plain), "A quiet day");
  // The second argument decides whether colours are written at all; with false the body tag
  // carries no colour attributes.
  EXPECT_EQ(BodyLine(plain, false), "<body>&nbsp;<br>&nbsp;");
  LetterSettings red_back;
  red_back.background = {255, 0, 0};
  EXPECT_EQ(BodyLine(red_back, true),
            "<body text=\"#000000\" bgcolor=\"#FF0000\">&nbsp;<br>&nbsp;");
  LetterSettings styled;
  styled.size = 8.25;
  styled.bold = styled.italic = true;
  // The tags nest as font, B, i and close in reverse, with the caption lines joined by a BR. An
  // empty caption keeps its tags, as the next case shows.
  EXPECT_EQ(CaptionBlock({"one", "two"}, styled), "<font size=-2><B><i>one<BR>two</i></B></font>");
  EXPECT_EQ(CaptionBlock({""}, styled), "<font size=-2><B><i></i></B></font>");
}

TEST(PictureBookTest, PagesMatchTheTemplateByteForByte) {
  LetterSettings letters;
  letters.size = 18;
  letters.bold = letters.italic = true;
  letters.text = {10, 2, 255};
  letters.background = {255, 0, 0};
  // The whole page is compared with a stored sample, so a change in a single space or line end
  // fails. The true here puts the caption above the picture, and the false below puts it under it.
  EXPECT_EQ(PageText("Sunset", "c.jpg", true, CaptionBlock({"Red sky", "at night"}, letters),
                     BodyLine(letters, true)),
            ReadFile(MIMKELV_TEST_DATA "/htx/picture_page_above.htm"));
  EXPECT_EQ(PageText("Harbour", "a.jpg", false, CaptionBlock({"Boats"}, LetterSettings{}),
                     BodyLine(LetterSettings{}, false)),
            ReadFile(MIMKELV_TEST_DATA "/htx/picture_page_below.htm"));
}

// Page names are padded to four digits. 10000 would need a fifth, so the answer is an empty name,
// which callers can tell from a real one.
TEST(PictureBookTest, PageNames) {
  const struct {
    int page;
    const char* name;
  } cases[] = {
      {1, "0001.htm"}, {12, "0012.htm"}, {345, "0345.htm"}, {9999, "9999.htm"}, {10000, ""}};
  for (const auto& c : cases) EXPECT_EQ(PageFileName(c.page), c.name) << c.page;
}

TEST(PictureBookTest, OutputNameRules) {
  // An ending that is already there is recognised in either case and kept as typed. The dot is not
  // needed for a match: myhtx ends in htx and stays as it is. An ending of the other kind is
  // treated as part of the name, so album.HTX becomes album.HTX.pics.
  const struct {
    const char* typed;
    const char* htx;
    const char* pics;
  } cases[] = {{"album", "album.htx", "album.pics"}, {"album.HTX", "album.HTX", "album.HTX.pics"},
               {"trip", "trip.htx", "trip.pics"},    {"trip.PICS", "trip.PICS.htx", "trip.PICS"},
               {"ab", "ab.htx", "ab.pics"},          {"myhtx", "myhtx", "myhtx.pics"}};
  for (const auto& c : cases) {
    EXPECT_EQ(HtxOutputName(c.typed), c.htx) << c.typed;
    EXPECT_EQ(PicsOutputName(c.typed), c.pics) << c.typed;
  }
}

TEST(PictureBookTest, ExistingFileOfTwoBytesOrMoreIsTaken) {
  TempDir dir;
  WriteFile(dir.File("empty.htx"), "");
  WriteFile(dir.File("one.htx"), "x");
  WriteFile(dir.File("two.htx"), "xy");
  EXPECT_FALSE(OutputNameTaken(dir.File("missing.htx")));
  EXPECT_FALSE(OutputNameTaken(dir.File("empty.htx")));
  EXPECT_FALSE(OutputNameTaken(dir.File("one.htx")));
  EXPECT_TRUE(OutputNameTaken(dir.File("two.htx")));
}

TEST(PictureBookTest, CaptionFilesEndInCrLfAndReadBackAsLines) {
  TempDir temp;
  // Pictures are counted from 0 but caption files from 1, so picture 0 goes to 1.txt and picture 2
  // to 3.txt.
  ASSERT_TRUE(WriteCaptionFile(temp.path(), 0, "first\nsecond"));
  EXPECT_EQ(ReadFile(temp.File("1.txt")), "first\r\nsecond\r\n");
  ASSERT_TRUE(WriteCaptionFile(temp.path(), 2, ""));
  EXPECT_EQ(ReadFile(temp.File("3.txt")), "\r\n");
  EXPECT_EQ(ReadCaptionFile(temp.path(), 0), (std::vector<std::string>{"first", "second"}));
  // Picture 5 has no caption file, and reading it gives no lines instead of an error.
  EXPECT_TRUE(ReadCaptionFile(temp.path(), 5).empty());
}

TEST(PictureBookTest, SameNamesGetFreeNamesInTheBook) {
  // Names are compared without regard to case, so Photo.jpg clashes with photo.jpg and gets (2).
  // The last photo.jpg finds (2) taken as well and moves on to (3). Each keeps its own spelling.
  EXPECT_EQ(BookPictureNames({"photo.jpg", "a.gif", "Photo.jpg", "photo.jpg"}),
            (std::vector<std::string>{"photo.jpg", "a.gif", "Photo(2).jpg", "photo(3).jpg"}));
}

// Three pictures in a, b, c order, shown c, a, b; the output directory D also holds a user's
// file named like a page and the picture a.jpg itself.
struct BookFixture {
  TempDir pictures, out, temp;
  AppState state;
  PictureBookInput in;
  testing::FakeDialogs dialogs;

  BookFixture() {
    state.TempDir = temp.path();
    for (const char* n : {"a.jpg", "b.jpg"}) WriteFile(pictures.File(n), std::string("pic ") + n);
    WriteFile(out.File("c.jpg"), "pic c.jpg (the user's own, in D)");
    in.PicturePaths = {pictures.File("a.jpg"), pictures.File("b.jpg"), out.File("c.jpg")};
    in.PictureNames = {"a.jpg", "b.jpg", "c.jpg"};
    // The position is the page and the value is the picture: page 1 shows picture 2 (c.jpg), page
    // 2 picture 0 and page 3 picture 1.
    in.NewOrder = {2, 0, 1};
    // The first character is not part of the title. 1 puts the caption above the picture and 0
    // below, and the title read back from the book lacks it. Titles and captions stay in picture
    // order, not page order.
    in.PageTitles = {"1Title A", "0Title B", "1Title C"};
    in.Captions = {{"cap A"}, {"cap B"}, {"cap C"}};
    in.output_dir = out.path();
    in.book_name = "album.htx";
  }
  std::string Page(const std::string& dir, int p) { return ReadFile(dir + "/" + PageFileName(p)); }
};

TEST(PictureBookTest, NewOrderPicksPictureTitleAndCaptionPerPage) {
  BookFixture f;
  // Page 1 of the book has this same name, so a book assembled in the output directory would
  // overwrite the file.
  WriteFile(f.out.File("0001.htm"), "the user's page");
  ASSERT_TRUE(MakePictureBook(f.state, f.in, f.dialogs));
  EXPECT_TRUE(f.dialogs.messages.empty());
  const std::string book = f.out.File("album.htx");
  // The book opens with its titles in page order.
  const BookPagesResult r = ReadBookPages(book, "", f.temp.path());
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.pages[0].title, "Title C");
  EXPECT_EQ(r.pages[1].title, "Title A");
  EXPECT_EQ(r.pages[2].title, "Title B");
  // D keeps exactly what it held: the user's page and picture, and the new book.
  EXPECT_EQ(testing::DirNames(f.out.path()),
            (std::vector<std::string>{"0001.htm", "album.htx", "c.jpg"}));
  EXPECT_EQ(ReadFile(f.out.File("0001.htm")), "the user's page");
  EXPECT_EQ(ReadFile(f.out.File("c.jpg")), "pic c.jpg (the user's own, in D)");
  // The working files must be gone once the book is made.
  EXPECT_TRUE(testing::DirNames(f.temp.path()).empty());
  // The pages themselves, unpacked.
  TempDir unpacked;
  ZipCode code;
  auto reader = ZipReader::Open(book, &code);
  ASSERT_TRUE(reader);
  // Three pages, three pictures and index.r29 make seven.
  EXPECT_EQ(reader->Count(), 7);
  // The pictures are stored as they are, the pages deflated.
  ZipItemInfo info;
  ASSERT_EQ(reader->ItemByIndex(reader->Find("c.jpg"), &info), ZipCode::kOk);
  // In the ZIP format, method 0 is stored and method 8 is deflated.
  EXPECT_EQ(info.method, 0);
  ASSERT_EQ(reader->ItemByIndex(reader->Find("0001.htm"), &info), ZipCode::kOk);
  EXPECT_EQ(info.method, 8);
  for (std::int64_t i = 0; i < reader->Count(); ++i)
    ASSERT_EQ(reader->ExtractIndex(i, unpacked.path(), ""), ZipCode::kOk);
  EXPECT_NE(f.Page(unpacked.path(), 1).find("\"c.jpg\"\r\n"), std::string::npos);
  // What follows the caption shows its place: a break leads on to the picture when the caption is
  // above, while on page 3 the table closes right after the caption below.
  EXPECT_NE(f.Page(unpacked.path(), 1).find("\r\ncap C</center><BR><p>"), std::string::npos);
  EXPECT_NE(f.Page(unpacked.path(), 2).find("\"a.jpg\"\r\n"), std::string::npos);
  EXPECT_NE(f.Page(unpacked.path(), 3).find("\r\ncap B</center></td></tr></table>"),
            std::string::npos);
  EXPECT_EQ(ReadFile(unpacked.File("index.r29")), "28800\r\n15600\r\n0\r\n0\r\n");
  EXPECT_EQ(ReadFile(unpacked.File("c.jpg")), "pic c.jpg (the user's own, in D)");
}

TEST(PictureBookTest, KeepOptionRefusesWhatIsInTheWayAndNeverCopiesAPictureOntoItself) {
  BookFixture f;
  f.in.keep = true;
  EXPECT_FALSE(KeptFileInTheWay(f.in).has_value());  // c.jpg in D is the picture itself
  WriteFile(f.out.File("0002.htm"), "the user's page");
  // The answer is an optional name; an empty one would fail this comparison. Each obstacle is
  // removed before the next is set up, so that each answer has one possible cause.
  EXPECT_EQ(KeptFileInTheWay(f.in), "0002.htm");
  std::filesystem::remove(f.out.File("0002.htm"));
  WriteFile(f.out.File("b.jpg"), "another b");
  EXPECT_EQ(KeptFileInTheWay(f.in), "b.jpg");
  std::filesystem::remove(f.out.File("b.jpg"));

  ASSERT_TRUE(MakePictureBook(f.state, f.in, f.dialogs));
  // With keep set, the loose pages, pictures and index.r29 stay beside the book.
  EXPECT_EQ(testing::DirNames(f.out.path()),
            (std::vector<std::string>{"0001.htm", "0002.htm", "0003.htm", "a.jpg", "album.htx",
                                      "b.jpg", "c.jpg", "index.r29"}));
  EXPECT_EQ(ReadFile(f.out.File("c.jpg")), "pic c.jpg (the user's own, in D)");
  EXPECT_EQ(ReadFile(f.out.File("a.jpg")), "pic a.jpg");
  // The title stands on a line of its own after the tag, a form that PageTitleFromLines also has
  // to read.
  EXPECT_NE(f.Page(f.out.path(), 1).find("<title>\r\nTitle C\r\n"), std::string::npos);
}

TEST(PictureBookTest, SameNamedPicturesBothReachTheBook) {
  TempDir one, two, out, temp;
  WriteFile(one.File("photo.jpg"), "first");
  WriteFile(two.File("photo.jpg"), "second");
  AppState state;
  state.TempDir = temp.path();
  PictureBookInput in;
  in.PicturePaths = {one.File("photo.jpg"), two.File("photo.jpg")};
  in.PictureNames = {"photo.jpg", "photo.jpg"};
  // Page 1 shows the second picture. Names in the book follow the order of the pictures, not the
  // pages, so the first picture keeps photo.jpg although it appears on page 2.
  in.NewOrder = {1, 0};
  in.PageTitles = {"1One", "1Two"};
  in.output_dir = out.path();
  in.book_name = "b.htx";
  WriteFile(out.File("b.htx"), "");  // an empty placeholder is replaced
  testing::FakeDialogs dialogs;
  ASSERT_TRUE(MakePictureBook(state, in, dialogs));
  TempDir unpacked;
  ZipCode code;
  auto reader = ZipReader::Open(out.File("b.htx"), &code);
  ASSERT_TRUE(reader);
  for (std::int64_t i = 0; i < reader->Count(); ++i)
    ASSERT_EQ(reader->ExtractIndex(i, unpacked.path(), ""), ZipCode::kOk);
  EXPECT_EQ(ReadFile(unpacked.File("photo.jpg")), "first");
  EXPECT_EQ(ReadFile(unpacked.File("photo(2).jpg")), "second");
  EXPECT_NE(ReadFile(unpacked.File("0001.htm")).find("\"photo(2).jpg\""), std::string::npos);
  EXPECT_EQ(ReadFile(one.File("photo.jpg")), "first");
}

TEST(PictureBookTest, TwelvePicturesGiveTwelvePages) {
  TempDir pics, out, temp;
  AppState state;
  state.TempDir = temp.path();
  PictureBookInput in;
  // Twelve pages take the numbering past 9, where the padding of the page names matters: 0010.htm
  // still sorts after 0009.htm.
  for (int i = 0; i < 12; ++i) {
    const std::string n = "p" + std::to_string(i) + ".gif";
    WriteFile(pics.File(n), n);
    in.PicturePaths.push_back(pics.File(n));
    in.PictureNames.push_back(n);
    in.NewOrder.push_back(i);
    in.PageTitles.push_back("1t" + std::to_string(i));
  }
  in.output_dir = out.path();
  in.book_name = "twelve.htx";
  testing::FakeDialogs dialogs;
  ASSERT_TRUE(MakePictureBook(state, in, dialogs));
  const BookPagesResult r = ReadBookPages(out.File("twelve.htx"), "", temp.path());
  ASSERT_EQ(r.pages.size(), 12u);
  EXPECT_EQ(r.pages.front().file_name, "0001.htm");
  EXPECT_EQ(r.pages.back().file_name, "0012.htm");
}

}  // namespace
}  // namespace mimkelv
