/*
 * Walks the picture wizard through its steps and checks the screen it describes after them, with
 * no window involved. WizardFixture supplies temporary directories, fake dialogs and a job runner;
 * a test moves with Forward and Back, hands over typed values as WizardInputs, and reads screen()
 * for what is shown or enabled. Both modes have the picture, order and output steps, but only the
 * HTX mode has letters and titles. A PICS file goes to a recording callback, while an HTX book is
 * really written and can be read back.
 */
#include "htx/picture_wizard.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"
#include "fakes/held_job_runner.h"
#include "htx/book_pages.h"
#include "htx/htx_texts.h"
#include "platform/console_job_runner.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

namespace t = htx_texts;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The wizard member comes last because it is given state, dialogs and a job runner that must be
// constructed before it and outlive it.
struct WizardFixture {
  TempDir app, pics, other;
  AppState state;
  testing::FakeDialogs dialogs;
  std::vector<std::string> written_paths;
  std::string written_output;
  ConsoleJobRunner jobs;
  PictureWizard wizard;

  // The book is made at once, or by held when given.
  explicit WizardFixture(WizardMode mode, JobRunner* held = nullptr)
      : wizard(
            mode, state, dialogs,
            [this](const std::vector<std::string>& paths, const std::vector<std::string>&,
                   const std::string& output, bool, const std::function<void(bool)>& done) {
              // Takes the place of the PICS writer: it keeps what it was given, makes no file and
              // reports success before returning, so the wizard is closed by the time Forward
              // returns.
              written_paths = paths;
              written_output = output;
              done(true);
            },
            held ? *held : jobs) {
    // Filled in after the wizard has been constructed, so the wizard has to look these up when it
    // needs them and cannot copy them in its constructor.
    state.AppDir = app.path();
    state.TempDir = app.File("temp");
    std::filesystem::create_directory(state.TempDir);
    // Each file holds just its own name; the tests need the files to exist, not to be real
    // pictures.
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) WriteFile(pics.File(n), n);
  }
  // Builds the caption from the title, so a stored caption can be traced to its picture. The
  // remaining fields keep their defaults.
  WizardInputs Title(const std::string& title) {
    WizardInputs in;
    in.title = title;
    in.caption = "about " + title;
    return in;
  }
};

TEST(PictureWizardTest, CaptionOfTheMode) {
  EXPECT_STREQ(WizardCaption(WizardMode::kPics), "PICS Multiple Picture File Maker");
  EXPECT_STREQ(WizardCaption(WizardMode::kHtx), "HTX  Picture Book / Photo Album Maker");
}

TEST(PictureWizardTest, StepsForwardAndBackWithTheirHeadings) {
  const struct {
    WizardMode mode;
    std::vector<const char*> headings;
  } cases[] = {
      {WizardMode::kHtx,
       {t::kStepOne, t::kStepTwoLetters, t::kStepThreeTitles, t::kStepFourOrder, t::kStepFiveHtx}},
      {WizardMode::kPics, {t::kStepOne, t::kStepTwoOrder, t::kStepThreePics}},
  };
  for (const auto& c : cases) {
    WizardFixture f(c.mode);
    // This first step leaves the opening page, which is not among the headings listed.
    f.wizard.Forward({});
    f.wizard.AddPictures(f.pics.path(), {"a.jpg"});
    for (std::size_t i = 0; i < c.headings.size(); ++i) {
      EXPECT_EQ(f.wizard.screen().heading, c.headings[i]);
      EXPECT_EQ(f.wizard.screen().back_visible, c.mode == WizardMode::kHtx && i > 0);
      // On the last step Forward would try to finish the file, so the walk stops short of it.
      if (i + 1 < c.headings.size()) {
        ASSERT_TRUE(f.wizard.Forward(f.Title("one")));
      }
    }
    EXPECT_EQ(f.wizard.screen().forward_caption, t::kFinishButton);
    // No file name has been typed yet, so there is nothing to finish with.
    EXPECT_FALSE(f.wizard.screen().forward_enabled);
    if (c.mode == WizardMode::kPics) continue;
    // Back through every step to the first.
    const std::vector<const char*> back = {t::kStepFourOrder, t::kStepThreeTitles,
                                           t::kStepTwoLetters, t::kStepOne};
    for (const char* h : back) {
      f.wizard.Back();
      EXPECT_EQ(f.wizard.screen().heading, h);
      // These tests compare pointers, not text, which works because the list was filled from the
      // same constants.
      if (h == t::kStepFourOrder) {
        EXPECT_EQ(f.wizard.screen().forward_caption, t::kNextButton);
        EXPECT_TRUE(f.wizard.screen().forward_enabled);
      }
      // Coming back to the titles starts them afresh, so Forward is off until they are entered
      // again.
      if (h == t::kStepThreeTitles) {
        EXPECT_FALSE(f.wizard.screen().forward_enabled);
      }
      if (h == t::kStepTwoLetters) {
        EXPECT_TRUE(f.wizard.screen().forward_enabled);
      }
    }
    EXPECT_FALSE(f.wizard.screen().back_visible);
  }
}

TEST(PictureWizardTest, AddingSkipsExactDuplicatesAndResetEmpties) {
  WizardFixture f(WizardMode::kHtx);
  f.wizard.Forward({});
  EXPECT_FALSE(f.wizard.screen().forward_enabled);
  WriteFile(f.other.File("a.jpg"), "other a");
  // A duplicate is judged by its full path, so a.jpg from the other directory is taken later
  // although the name is already listed. The return value is the number of pictures added, not the
  // number offered.
  EXPECT_EQ(f.wizard.AddPictures(f.pics.path(), {"a.jpg", "b.jpg"}), 2);
  EXPECT_EQ(f.wizard.AddPictures(f.pics.path(), {"b.jpg", "a.jpg"}), 0);
  EXPECT_EQ(f.wizard.AddPictures(f.other.path(), {"a.jpg"}), 1);
  EXPECT_EQ(f.wizard.PictureNames(), (std::vector<std::string>{"a.jpg", "b.jpg", "a.jpg"}));
  EXPECT_TRUE(f.wizard.screen().forward_enabled);
  f.wizard.ResetPictures();
  EXPECT_TRUE(f.wizard.PicturePaths().empty());
  EXPECT_FALSE(f.wizard.screen().forward_enabled);
}

TEST(PictureWizardTest, LetterButtons) {
  WizardFixture f(WizardMode::kHtx);
  // Four presses from the default end at the upper limit of 36, and six from there end at the
  // lower limit of 8. The button for the direction that has run out is disabled, and it comes back
  // once the size moves away from the limit.
  for (int i = 0; i < 4; ++i) f.wizard.Larger();
  EXPECT_EQ(f.wizard.letters().size, 36);
  EXPECT_FALSE(f.wizard.screen().larger_enabled);
  for (int i = 0; i < 6; ++i) f.wizard.Smaller();
  EXPECT_EQ(f.wizard.letters().size, 8);
  EXPECT_FALSE(f.wizard.screen().smaller_enabled);
  EXPECT_TRUE(f.wizard.screen().larger_enabled);
  f.wizard.ToggleBold();
  f.wizard.ToggleItalic();
  // The caption names what the next press will do, so it offers to turn bold off while bold is on.
  EXPECT_EQ(f.wizard.screen().bold_caption, t::kNotBold);
  EXPECT_EQ(f.wizard.screen().italic_caption, t::kNotItalic);
  f.wizard.ChooseTextColour();  // cancelled
  EXPECT_FALSE(f.wizard.ColoursChosen());
  // The fake dialog had no colour to give until now, which counts as cancelling; from here on it
  // returns red.
  f.dialogs.colour = Rgb{255, 0, 0};
  f.wizard.ChooseBackground();
  EXPECT_TRUE(f.wizard.ColoursChosen());
  EXPECT_EQ(f.wizard.letters().background, (Rgb{255, 0, 0}));
  f.wizard.ResetLetters();
  EXPECT_EQ(f.wizard.letters(), LetterSettings{});
  // Resetting restores the default colours but does not take back the fact that a choice was made.
  EXPECT_TRUE(f.wizard.ColoursChosen());
  EXPECT_EQ(f.wizard.screen().bold_caption, t::kBold);
  EXPECT_EQ(f.wizard.screen().italic_caption, t::kItalic);
  EXPECT_TRUE(f.wizard.screen().smaller_enabled && f.wizard.screen().larger_enabled);
}

// Into the titles step with the given pictures.
void ToTitles(WizardFixture& f, const std::vector<std::string>& names) {
  // Leaves the opening page, then the pictures step, then the letters step, so this helper fits
  // the HTX mode only.
  f.wizard.Forward({});
  f.wizard.AddPictures(f.pics.path(), names);
  f.wizard.Forward({});
  f.wizard.Forward({});
}

TEST(PictureWizardTest, TitlesStepCountsStoresAndInsistsOnTitles) {
  WizardFixture f(WizardMode::kHtx);
  ToTitles(f, {"a.jpg", "b.jpg"});
  EXPECT_EQ(f.wizard.screen().counter, "Picture 1 of 2");
  EXPECT_TRUE(f.wizard.screen().next_picture_visible);
  EXPECT_FALSE(f.wizard.screen().next_picture_enabled);
  EXPECT_EQ(f.wizard.screen().preview, f.pics.File("a.jpg"));
  // An empty title is answered with a message and keeps the wizard on the same picture.
  EXPECT_FALSE(f.wizard.NextPicture({}));
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0].text, t::kTitleNeeded);
  f.wizard.TitleChanged("A");
  EXPECT_TRUE(f.wizard.screen().next_picture_enabled);
  // With a second picture still to come, a title opens the way to the next picture but not to the
  // next step.
  EXPECT_FALSE(f.wizard.screen().forward_enabled);
  WizardInputs below = f.Title("A");
  below.caption_above = false;
  ASSERT_TRUE(f.wizard.NextPicture(below));
  EXPECT_EQ(f.wizard.screen().counter, "Picture 2 of 2");
  EXPECT_TRUE(f.wizard.screen().forward_enabled);
  EXPECT_FALSE(f.wizard.screen().next_picture_enabled);
  // Caption files are numbered from 1 and end with a carriage return and a line feed.
  EXPECT_EQ(ReadFile(f.state.TempDir + "/1.txt"), "about A\r\n");
  ASSERT_TRUE(f.wizard.Forward(f.Title("B")));
  // The leading digit records where the caption goes: A was stored with caption_above off and gets
  // 0, while B kept the default and gets 1. B is stored by Forward itself, since no NextPicture
  // follows the last picture.
  EXPECT_EQ(f.wizard.PageTitles(), (std::vector<std::string>{"0A", "1B"}));
}

TEST(PictureWizardTest, OnePictureHasNoNextPictureAndCannotBeReordered) {
  WizardFixture f(WizardMode::kHtx);
  ToTitles(f, {"a.jpg"});
  EXPECT_FALSE(f.wizard.screen().next_picture_visible);
  f.wizard.TitleChanged("x");
  EXPECT_TRUE(f.wizard.screen().forward_enabled);
  ASSERT_TRUE(f.wizard.Forward(f.Title("x")));
  EXPECT_TRUE(f.wizard.screen().order_single);
}

TEST(PictureWizardTest, IncompleteNewOrderIsRefusedInBothModes) {
  for (WizardMode mode : {WizardMode::kHtx, WizardMode::kPics}) {
    WizardFixture f(mode);
    f.wizard.Forward({});
    f.wizard.AddPictures(f.pics.path(), {"a.jpg", "b.jpg", "c.jpg"});
    f.wizard.Forward({});
    if (mode == WizardMode::kHtx) {
      f.wizard.Forward({});
      for (const char* title : {"A", "B"}) ASSERT_TRUE(f.wizard.NextPicture(f.Title(title)));
      ASSERT_TRUE(f.wizard.Forward(f.Title("C")));
    }
    EXPECT_EQ(f.wizard.NewOrder(), (std::vector<int>{0, 1, 2}));
    f.wizard.ClearNewOrder();
    // Pictures dropped together are added in their original order, so {2, 0} gives a.jpg and then
    // c.jpg. With picture 1 left out the new order has 2 of 3 entries, and Forward refuses it.
    f.wizard.Drop({2, 0});
    f.wizard.Drop({0});  // already there
    EXPECT_EQ(f.wizard.NewOrderNames(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_FALSE(f.wizard.Forward({}));
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, t::kOrderIncomplete);
    // The argument is a position in the new order, not a picture number: entry 1 is c.jpg, while
    // picture 1 is b.jpg.
    f.wizard.ShowNewOrderEntry(1);
    EXPECT_EQ(f.wizard.screen().preview, f.pics.File("c.jpg"));
  }
}

TEST(PictureWizardTest, PicsModeWritesThePicturesInTheNewOrder) {
  WizardFixture f(WizardMode::kPics);
  f.wizard.Forward({});
  f.wizard.AddPictures(f.pics.path(), {"a.jpg", "b.jpg", "c.jpg"});
  f.wizard.Forward({});
  f.wizard.ClearNewOrder();
  // Separate drops keep the order in which they were made, so the result is c, then a and b.
  f.wizard.Drop({2});
  f.wizard.Drop({0, 1});
  ASSERT_TRUE(f.wizard.Forward({}));
  EXPECT_EQ(f.wizard.output_dir(), f.app.File(t::kNewFilesDir));
  WriteFile(f.app.File(std::string(t::kNewFilesDir) + "/trip.PICS"), "PICS");
  WizardInputs in;
  // An extension typed in capitals is recognised and not doubled, so this name meets the existing
  // file exactly.
  in.name = "trip.PICS";
  EXPECT_FALSE(f.wizard.Forward(in));
  EXPECT_EQ(f.dialogs.messages.back().text,
            std::string(t::kExistsPrefix) + "trip.PICS" + t::kExistsSuffix);
  // A name without an extension gets .pics in small letters. Where file names tell case apart,
  // that is a different file from trip.PICS, so nothing is in the way.
  in.name = "trip";
  ASSERT_TRUE(f.wizard.Forward(in));
  EXPECT_EQ(f.written_output, f.app.File(std::string(t::kNewFilesDir) + "/trip.pics"));
  EXPECT_EQ(f.written_paths, (std::vector<std::string>{f.pics.File("c.jpg"), f.pics.File("a.jpg"),
                                                       f.pics.File("b.jpg")}));
  EXPECT_EQ(f.wizard.screen().page, WizardPage::kClosed);
}

TEST(PictureWizardTest, GoingBackToTitlesAndTypingNewOnesMakesTheBookUseThem) {
  WizardFixture f(WizardMode::kHtx);
  ToTitles(f, {"a.jpg", "b.jpg"});
  ASSERT_TRUE(f.wizard.NextPicture(f.Title("old A")));
  ASSERT_TRUE(f.wizard.Forward(f.Title("old B")));
  f.wizard.Back();
  EXPECT_EQ(f.wizard.screen().counter, "Picture 1 of 2");
  // Going back throws the collected titles away; if they were kept, the second round would leave
  // four entries for two pictures.
  EXPECT_TRUE(f.wizard.PageTitles().empty());
  ASSERT_TRUE(f.wizard.NextPicture(f.Title("new A")));
  ASSERT_TRUE(f.wizard.Forward(f.Title("new B")));
  ASSERT_TRUE(f.wizard.Forward({}));
  WizardInputs in;
  in.name = "album";
  f.wizard.NameChanged(in.name);
  EXPECT_TRUE(f.wizard.screen().forward_enabled);
  ASSERT_TRUE(f.wizard.Forward(in));
  EXPECT_EQ(f.dialogs.messages.back().text, t::kDone);
  const std::string book = f.app.File(std::string(t::kNewFilesDir) + "/album.htx");
  // Reads the finished file itself, so the titles are checked as a reader of the book gets them,
  // without the digit that PageTitles puts in front.
  const BookPagesResult r = ReadBookPages(book, "", f.state.TempDir);
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.pages[0].title, "new A");
  EXPECT_EQ(r.pages[1].title, "new B");
  EXPECT_EQ(f.state.SelectedName, "album.htx");
}

TEST(PictureWizardTest, WhileTheBookIsMadeTheWizardWaitsAndThenCloses) {
  testing::HeldJobRunner held;
  WizardFixture f(WizardMode::kHtx, &held);
  int changed = 0;
  f.wizard.SetScreenChanged([&] { ++changed; });
  ToTitles(f, {"a.jpg"});
  ASSERT_TRUE(f.wizard.Forward(f.Title("A")));
  ASSERT_TRUE(f.wizard.Forward({}));
  WizardInputs in;
  in.name = "album";
  ASSERT_TRUE(f.wizard.Forward(in));
  // Begun, not made: the wizard stays on its page and takes no other step.
  ASSERT_EQ(held.HeldCount(), 1u);
  EXPECT_TRUE(f.wizard.screen().working);
  EXPECT_EQ(f.wizard.screen().page, WizardPage::kOutput);
  EXPECT_FALSE(f.wizard.Forward(in));
  f.wizard.Back();
  EXPECT_EQ(f.wizard.screen().page, WizardPage::kOutput);
  EXPECT_EQ(held.HeldCount(), 1u);
  EXPECT_TRUE(f.dialogs.messages.empty());
  // Steps taken through Forward do not fire the callback, as the caller can read the screen when
  // the call returns. It is for the change that comes later, when the job ends.
  EXPECT_EQ(changed, 0);
  held.RunAll();
  EXPECT_FALSE(f.wizard.screen().working);
  EXPECT_EQ(f.wizard.screen().page, WizardPage::kClosed);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0].text, t::kDone);
  EXPECT_EQ(f.state.SelectedName, "album.htx");
  EXPECT_TRUE(std::filesystem::exists(f.app.File(std::string(t::kNewFilesDir) + "/album.htx")));
}

TEST(PictureWizardTest, KeepOptionNamesTheFileInTheWay) {
  WizardFixture f(WizardMode::kHtx);
  ToTitles(f, {"a.jpg"});
  ASSERT_TRUE(f.wizard.Forward(f.Title("A")));
  ASSERT_TRUE(f.wizard.Forward({}));
  // With keep on, the wizard needs this name in the output directory for itself. The check comes
  // before the book is written, so a refusal leaves no k.htx behind and the user's file is not
  // replaced.
  WriteFile(f.app.File(std::string(t::kNewFilesDir) + "/0001.htm"), "mine");
  WizardInputs in;
  in.name = "k.htx";
  in.keep = true;
  EXPECT_FALSE(f.wizard.Forward(in));
  EXPECT_EQ(f.dialogs.messages.back().text,
            std::string(t::kExistsPrefix) + "0001.htm" + t::kExistsSuffix);
  EXPECT_FALSE(std::filesystem::exists(f.app.File(std::string(t::kNewFilesDir) + "/k.htx")));
}

TEST(PictureWizardTest, FavoriteListPrefillsThePictures) {
  WizardFixture f(WizardMode::kPics);
  // Added before the opening page is left, these have to survive the step to the pictures. They
  // arrive as full paths and keep the order given, which is not alphabetical here.
  f.wizard.AddFavoritePictures({f.pics.File("b.jpg"), f.pics.File("a.jpg")});
  f.wizard.Forward({});
  EXPECT_EQ(f.wizard.PictureNames(), (std::vector<std::string>{"b.jpg", "a.jpg"}));
  EXPECT_TRUE(f.wizard.screen().forward_enabled);
}

TEST(PictureWizardTest, DirectoryBoxMirrorsTheList) {
  WizardFixture f(WizardMode::kHtx);
  f.wizard.SetOutputDir(f.pics.path());
  // No value means that the typed text already matches the chosen directory. Otherwise the result
  // is the text to put back in the box, and a message tells the user where to change the
  // directory.
  EXPECT_FALSE(f.wizard.DirectoryBoxEdited(f.pics.path()).has_value());
  EXPECT_EQ(f.wizard.DirectoryBoxEdited("/elsewhere"), f.pics.path());
  EXPECT_EQ(f.dialogs.messages.back().text, t::kChangeDirOnLeft);
}

}  // namespace
}  // namespace mimkelv
