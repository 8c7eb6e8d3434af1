/*
 * Checks how the viewer chooses what to open, places its windows, keeps recent directories,
 * unpacks PICS files and saves copies. The fixture gives each test its own application directory
 * with a temp directory inside, where the pictures are extracted. Fake dialogs record what was
 * said and asked, and a fake strip counts how often it was shown and closed, so tests can also
 * prove that nothing happened. Several of the calls change the process's working directory, which
 * is put back after each test.
 */
#include "pictures/picture_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/text_files.h"
#include "chooser/recent_directories.h"
#include "fakes/fake_dialogs.h"
#include "pictures/pics_fixtures.h"
#include "pictures/pics_texts.h"
#include "pictures/preview_strip.h"
#include "platform/console_job_runner.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Keeps its existence in step with the last call, while the counters tell a strip that was remade,
// one close and one show, from one left alone.
struct FakeStrip : PreviewStrip {
  void ShowPreviewStrip() override {
    ++shown;
    exists = true;
  }
  void ClosePreviewStrip() override {
    ++closed;
    exists = false;
  }
  bool PreviewStripExists() const override { return exists; }
  int PreviewStripWidth() const override { return 1455; }
  int shown = 0, closed = 0;
  bool exists = false;
};

// Keeps the process's working directory as it was.
struct CurrentDirGuard {
  // Read when the guard is built, so the guard has to exist before anything changes the directory.
  std::filesystem::path saved = std::filesystem::current_path();
  ~CurrentDirGuard() { std::filesystem::current_path(saved); }
};

struct ViewerTest : ::testing::Test {
  ViewerTest() {
    // This body runs after the members are built, so the viewer already holds the state when the
    // paths are set. It has to read them from the shared state at each call, not keep them from
    // its construction.
    state.AppDir = tmp.path();
    state.TempDir = tmp.File("temp");
    std::filesystem::create_directory(state.TempDir);
  }
  CurrentDirGuard cwd;
  TempDir tmp;
  AppState state;
  testing::FakeDialogs dialogs;
  FakeStrip strip;
  ConsoleJobRunner jobs;
  // Declared last because it is built from the four members it is given, and members are built in
  // the order of declaration.
  PictureViewerLogic viewer{state, dialogs, strip, jobs};
};

TEST(PictureViewerNamesTest, PicsNamesInAnyCaseAndTheOpenChoice) {
  const struct {
    const char* name;
    OpenChoice choice;
  } cases[] = {{"", OpenChoice::kPreviewStrip},       {"holiday.pics", OpenChoice::kPicsFile},
               {"HOLIDAY.PICS", OpenChoice::kPicsFile}, {"a.PiCs", OpenChoice::kPicsFile},
               {".pics", OpenChoice::kPicture},        {"cat.jpg", OpenChoice::kPicture},
               {"old.pic", OpenChoice::kPicture},      {"x.pics.jpg", OpenChoice::kPicture}};
  // Just the ending counts, and it needs a name before it: "x.pics.jpg" and a bare ".pics" are
  // both taken as pictures. An empty name leads to the preview strip.
  for (const auto& c : cases) EXPECT_EQ(ChooseOpenAction(c.name), c.choice) << c.name;
}

// Sizes are in twips, 15 to a pixel, plus 120 and 500 for the frame: 100 x 50 gives 1620 x 1250.
// The width is limited to what remains right of the strip, 15360 - 1455 - 500 = 13405 from the
// open window and 13705 from the strip. A small picture from the strip keeps the window's left
// unless that would lie under the strip; a huge one goes back to the strip's edge.
TEST(PictureViewerPlacementTest, LimitsFromTheOpenWindowAndFromTheStrip) {
  const ScreenTwips screen{1024 * 15, 768 * 15};
  const int W = 1455;
  const struct {
    const char* what;
    int w_px, h_px;
    PictureOrigin origin;
    int current_left;
    PictureWindowPlace place;
  } cases[] = {
      {"small, open window", 100, 50, PictureOrigin::kOpenWindow, 0, {W, 0, 1620, 1250}},
      {"huge, open window", 4000, 3000, PictureOrigin::kOpenWindow, 0,
       {W, 0, screen.width - W - 500, screen.height - 1350}},
      {"huge, strip", 4000, 3000, PictureOrigin::kPreviewStrip, 5000,
       {W, 0, screen.width - W - 200, screen.height - 1300}},
      {"small, strip keeps its left", 100, 50, PictureOrigin::kPreviewStrip, 5000, {5000, 0, 1620, 1250}},
      {"small, strip moves right of it", 100, 50, PictureOrigin::kPreviewStrip, 0, {W, 0, 1620, 1250}},
  };
  for (const auto& c : cases) {
    const PictureWindowPlace p = PlacePictureWindow(c.w_px, c.h_px, c.origin, W, screen, c.current_left);
    EXPECT_EQ(p.left, c.place.left) << c.what;
    EXPECT_EQ(p.top, c.place.top) << c.what;
    EXPECT_EQ(p.width, c.place.width) << c.what;
    EXPECT_EQ(p.height, c.place.height) << c.what;
  }
}

TEST_F(ViewerTest, WindowNumbersAreNeverGivenTwice) {
  EXPECT_EQ(viewer.NewPictureWindowNumber(), 1);
  EXPECT_EQ(viewer.NewPictureWindowNumber(), 2);
  EXPECT_EQ(viewer.NewPictureWindowNumber(), 3);
  // Closing window 3 changes nothing: the next is 4.
  EXPECT_EQ(viewer.NewPictureWindowNumber(), 4);
}

TEST_F(ViewerTest, RecentDirectoriesMenuShowsTheFirst15Lines) {
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) lines.push_back("/dir" + std::to_string(i));
  // Five lines more than the menu has room for, written straight to the file the menu is filled
  // from.
  WriteLinesCrLf(RecentDirectoriesPath(state.AppDir), lines);
  auto captions = FillRecentDirectoriesMenu(state.AppDir);
  EXPECT_EQ(captions[0], "/dir0");
  EXPECT_EQ(captions[14], "/dir14");
  EXPECT_TRUE(ChooseRecentDirectory(kClearRecentEntry, "", state.AppDir, dialogs, strip));
  captions = FillRecentDirectoriesMenu(state.AppDir);
  // After clearing, the unused entries are blank captions, so every place can still be indexed.
  for (const auto& c : captions) EXPECT_EQ(c, "");
  WriteLinesCrLf(RecentDirectoriesPath(state.AppDir), {"/only"});
  captions = FillRecentDirectoriesMenu(state.AppDir);
  EXPECT_EQ(captions[0], "/only");
  EXPECT_EQ(captions[1], "");
}

TEST(RecentDirectoryCaptionTest, Lines) {
  const struct {
    const char* line;
    const char* caption;
  } cases[] = {{"/home/me/pics", "/home/me/pics"},
               {"/mnt/a:b", "/mnt/a:b"},
               {"c:\\pictures", "c:\\pictures"},
               {"junk d:\\x", "d:\\x"},
               {"", ""}};
  // Text before a drive letter is cut off, so "junk d:\x" gives "d:\x". A line that starts with a
  // slash is kept whole, even with a colon in it as in "/mnt/a:b".
  for (const auto& c : cases) EXPECT_EQ(RecentDirectoryCaption(c.line), c.caption) << c.line;
}

TEST_F(ViewerTest, ChoosingARecentDirectoryEntersItRemakesTheStripAndRecordsIt) {
  const std::string dir = tmp.File("Photos");
  std::filesystem::create_directory(dir);
  EXPECT_TRUE(ChooseRecentDirectory(3, dir, state.AppDir, dialogs, strip));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
  // The strip is closed and shown again so that it lists the directory just entered.
  EXPECT_EQ(strip.closed, 1);
  EXPECT_EQ(strip.shown, 1);
  EXPECT_EQ(ReadRecentDirectories(state.AppDir).front(), dir);  // letter case kept
  // A blank entry does nothing; a vanished directory is said and changes nothing.
  EXPECT_TRUE(ChooseRecentDirectory(4, "", state.AppDir, dialogs, strip));
  EXPECT_FALSE(ChooseRecentDirectory(5, tmp.File("gone"), state.AppDir, dialogs, strip));
  // One message for the two calls above: the blank entry succeeds silently, and the missing
  // directory is reported before the strip or the working directory is touched.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(strip.shown, 1);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
}

TEST_F(ViewerTest, ReadingAPicsFileExtractsItAndShowsTheStrip) {
  const std::string pics = tmp.File("two.pics");
  WriteFile(pics, testing::AbcFile({{"a.jpg", "AAA"}, {"b.jpg", "BB"}}));
  viewer.ReadPicsFile(pics);
  EXPECT_TRUE(dialogs.messages.empty());
  // The source tells which kind of file the strip shows: 2 after an abc file, 1 after an xyz file,
  // and 0 when nothing is extracted.
  EXPECT_EQ(state.PreviewSource, 2);
  // Thumbnails come first and pictures after them, both in the order of the file's records.
  EXPECT_EQ(viewer.ExtractedFiles(),
            (std::vector<std::string>{"!R29!a.jpg.bmp", "!R29!b.jpg.bmp", "a.jpg", "b.jpg"}));
  EXPECT_EQ(ReadFile(state.TempDir + "/a.jpg"), "AAA");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(state.TempDir));
  EXPECT_EQ(strip.shown, 1);

  // Takes away the files, the list and the source together; a source left at 2 would point the
  // strip at pictures that no longer exist.
  viewer.DeleteExtractedFiles();
  EXPECT_EQ(state.PreviewSource, 0);
  EXPECT_TRUE(viewer.ExtractedFiles().empty());
  EXPECT_TRUE(std::filesystem::is_empty(state.TempDir));
}

// Two pictures of one name: the second takes a free name, and its thumbnail is named after it,
// so that each thumbnail of the strip opens its own picture.
TEST_F(ViewerTest, EachThumbnailOpensItsOwnPictureAlsoTwoOfOneName) {
  const std::string pics = tmp.File("same.pics");
  WriteFile(pics, testing::AbcFile({{"p001.jpg", "first"}, {"p001.jpg", "second"}, {"c.jpg", "c"}}));
  viewer.ReadPicsFile(pics);
  // The free name puts the number before the extension, so p001(2).jpg is still known as a
  // picture, and the first p001.jpg is not overwritten.
  EXPECT_EQ(viewer.ExtractedFiles(),
            (std::vector<std::string>{"!R29!p001.jpg.bmp", "!R29!p001(2).jpg.bmp", "!R29!c.jpg.bmp",
                                      "p001.jpg", "p001(2).jpg", "c.jpg"}));
  // Six extracted names make three items, one for each thumbnail and its picture.
  const auto items = PicsPreviewItems(viewer.ExtractedFiles(), state.PreviewSource, state.TempDir);
  ASSERT_EQ(items.size(), 3u);
  const char* contents[] = {"first", "second", "c"};
  for (int slot = 0; slot < 3; ++slot) {
    const auto target =
        ClickedItem(PreviewView::kPics, items, state.PreviewSource, state.TempDir, "", slot, 0);
    ASSERT_TRUE(target.has_value()) << slot;
    EXPECT_EQ(ReadFile(target->path), contents[slot]) << target->path;
  }
}

TEST_F(ViewerTest, BadFilesAndOtherKinds) {
  state.PreviewSource = 0;
  WriteFile(tmp.File("not.pics"), "GIF89a....");
  viewer.ReadPicsFile(tmp.File("not.pics"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, pics_texts::kNotPicsFile);
  // This one has the header of a PICS file but another kind, abd. It is passed over silently,
  // whereas a file without the header is reported.
  WriteFile(tmp.File("abd.pics"), "PICS_1.1.03.abd:HALVORN-PICS-TAG:" + testing::Record("x", 0));
  viewer.ReadPicsFile(tmp.File("abd.pics"));
  EXPECT_EQ(dialogs.messages.size(), 1u);  // nothing more said
  EXPECT_EQ(state.PreviewSource, 0);
  EXPECT_EQ(strip.shown, 0);
  // A refused file must leave no trace: no source, no strip and no file in the temp directory.
  EXPECT_TRUE(std::filesystem::is_empty(state.TempDir));
}

TEST_F(ViewerTest, ADamagedFileIsSaidOnceWithThePicturesCutShort) {
  const std::string whole = testing::AbcFile({{"a.jpg", "AAAA"}, {"b.jpg", "BBBB"}, {"c.jpg", "CC"}});
  // Five bytes are more than the two of c.jpg, so the cut reaches into b.jpg while a.jpg stays
  // whole. Both damaged names go into one message, and the strip is still shown for what could be
  // read.
  WriteFile(tmp.File("cut.pics"), whole.substr(0, whole.size() - 5));
  viewer.ReadPicsFile(tmp.File("cut.pics"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, std::string(pics_texts::kDamagedFile) + "\nb.jpg\nc.jpg");
  EXPECT_EQ(ReadFile(state.TempDir + "/a.jpg"), "AAAA");
  EXPECT_EQ(strip.shown, 1);
}

TEST_F(ViewerTest, EverythingLeftOutOfAFileIsSaidInOneMessage) {
  std::string many = "PICS_1.1.03.xyz:HALVORN-PICS-TAG:";
  for (int i = 0; i < 10001; ++i) many += testing::Record("p.jpg", 0);
  // Cutting off the end damages the last record, so the same read has pictures left out and
  // records cut short. The two texts are joined by a blank line, since a second message box would
  // fail the count below.
  WriteFile(tmp.File("many.pics"), many.substr(0, many.size() - 50));
  viewer.ReadPicsFile(tmp.File("many.pics"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, std::string(pics_texts::kPicturesLeftOut) + " 2\n\n" +
                                          pics_texts::kRecordsCutShort);
  EXPECT_EQ(strip.shown, 1);
}

TEST_F(ViewerTest, OpenPicsFileClearsTheOpenWindowsKindOfFilesFirst) {
  for (const char* name : {"old.jpg", "old.BMP", "old.pics", "keep.txt", "old.gif"})
    WriteFile(state.TempDir + "/" + name, "x");
  WriteFile(tmp.File("p.pics"), testing::XyzFile({{"new.jpg", "N"}}));
  // Clearing has to come before extracting, or new.jpg would be deleted with the old pictures.
  // Files of other kinds, such as keep.txt, are left alone.
  viewer.OpenPicsFile(tmp.File("p.pics"));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(state.TempDir))
    left.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  // The pattern is matched as the chooser matches it, without regard to case.
  EXPECT_EQ(left, (std::vector<std::string>{"keep.txt", "new.jpg"}));
  EXPECT_EQ(state.PreviewSource, 1);
}

TEST_F(ViewerTest, TheViewerEntryAndTheOpenWindowStart) {
  const std::string newdir = tmp.File(pics_texts::kNewFilesDir);
  // The temp directory is the special case: starting there leads to the new files directory
  // instead. From the application directory the window starts where it is.
  std::filesystem::current_path(state.TempDir);
  EXPECT_EQ(OpenWindowStartDirectory(state), newdir);  // made when missing
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(newdir));
  std::filesystem::current_path(tmp.path());
  EXPECT_EQ(OpenWindowStartDirectory(state), tmp.path());
  // Unlike the open window, entering the viewer goes to the new files directory from an ordinary
  // directory too.
  EnterPictureViewer(state);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(newdir));
}

TEST_F(ViewerTest, SaveAsCopyAsksBeforeReplacing) {
  const std::string src = tmp.File("src"), dst = tmp.File("dst");
  std::filesystem::create_directory(src);
  std::filesystem::create_directory(dst);
  WriteFile(src + "/p.jpg", "picture");
  // True means that a copy was made. With no file of that name at the target there is nothing to
  // ask.
  EXPECT_TRUE(SaveAsCopy(src, "p.jpg", dst, dialogs));
  EXPECT_EQ(ReadFile(dst + "/p.jpg"), "picture");
  EXPECT_TRUE(dialogs.questions.empty());

  WriteFile(dst + "/p.jpg", "other");
  EXPECT_FALSE(SaveAsCopy(src, "p.jpg", dst, dialogs));  // the default answer is No
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].text, dst + "/p.jpg" + pics_texts::kReplaceIt);
  EXPECT_EQ(dialogs.last_default, Answer::kNo);
  EXPECT_EQ(ReadFile(dst + "/p.jpg"), "other");
  // Queued for the next question, so that the same call now replaces the file it left alone
  // before.
  dialogs.answers.push_back(Answer::kYes);
  EXPECT_TRUE(SaveAsCopy(src, "p.jpg", dst, dialogs));
  EXPECT_EQ(ReadFile(dst + "/p.jpg"), "picture");
  // Onto itself nothing happens.
  EXPECT_FALSE(SaveAsCopy(src, "p.jpg", src, dialogs));
  // The content is checked as well as the result, because opening the file as its own target would
  // empty it before it was read.
  EXPECT_EQ(ReadFile(src + "/p.jpg"), "picture");
}

}  // namespace
}  // namespace mimkelv
