/*
 * Drives the book viewer's logic without a real window: each test calls HtxViewerLogic and then
 * reads what it did from recording fakes. Control runs in a circle, since the logic tells
 * FakeViewer to navigate and the fake reports the page as loaded before that call returns, so the
 * counter can be checked straight after a button press. Listing the contents is different: its
 * work waits in the fake until a test releases it, which lets a test look at the window in
 * between. The pages are real files in a temporary directory, because titles are read from them
 * and closing a book deletes them.
 */
#include "htx/book_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "fakes/fake_shell.h"
#include "htx/htx_controls.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {
using testing::TempDir;
using testing::WriteFile;

// The viewer window: a page loads at once, as the real page view does.
class FakeViewer : public testing::FakeFormView, public HtxViewerView {
 public:
  FakeViewer() : FakeFormView(htx_controls::kAll) {}
  void Navigate(const std::string& path) override {
    navigated.push_back(path);
    // The pointer is null until SetUp runs, because the logic can only be built once the view
    // exists.
    if (logic) logic->NavigationCompleted(path);
  }
  void GoBack() override { ++backs; }
  WindowPlace WindowRect() const override { return rect; }
  void SetWindowRect(const WindowPlace& r) override { rect = r; }
  double ScreenWidth() const override { return 15360; }
  double ScreenHeight() const override { return 11520; }
  void SetBrowserSize(int w, int h) override { browser = {w, h}; }
  void PlaceContentsPanel() override { ++panel_placed; }
  void ShowWindow() override { shown = true; }
  void HideWindow() override { shown = false; }
  // Background work waits until the test finishes it, as a busy worker would.
  void RunInBackground(std::function<std::function<void()>()> work) override {
    pending.push_back(std::move(work));
  }
  // Runs each held job in two halves: work() does the reading and returns a second function, which
  // is then called to hand the result over. The list is moved out first, so a job that asks for
  // more background work adds to a fresh list and not to the one being looped over.
  void FinishBackgroundWork() {
    auto works = std::move(pending);
    pending.clear();
    for (auto& work : works) work()();
  }

  HtxViewerLogic* logic = nullptr;
  std::vector<std::function<std::function<void()>()>> pending;
  std::vector<std::string> navigated;
  int backs = 0, panel_placed = 0;
  WindowPlace rect;
  // The negative start cannot be mistaken for a size that was really set.
  std::pair<int, int> browser{-1, -1};
  bool shown = false;
};

class FakeHost : public ViewerHost {
 public:
  void ResetMainOptions() override { ++resets; }
  void HideOptionsLabel() override { ++labels; }
  void ShowMainWindow() override { ++mains; }
  void ShowAboutBox() override { ++abouts; }
  int resets = 0, labels = 0, mains = 0, abouts = 0;
};

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.logic = &logic;
    // Each page's title is its own file name, so the contents test can tell which file a row came
    // from. The std::string is needed because a literal and a char pointer cannot be added.
    for (const char* n : {"index.html", "a.htm", "B.HTM"})
      WriteFile(dir.File(n), std::string("<title>") + n + "</title>");
    WriteFile(dir.File("notes.txt"), "x");
    // On disk but not handed to OpenBook by any test, so it can play the page reached by a link
    // out of the book.
    WriteFile(dir.File("outside.htm"), "<p>not in the book");
  }
  // The book as the archive window hands it over: every item's file, all written by it.
  ExtractedBook Extracted(const std::vector<std::string>& names) {
    ExtractedBook b;
    for (const auto& n : names) {
      b.files.push_back(dir.File(n));
      b.working_copies.insert(dir.File(n));
    }
    return b;
  }
  void OpenThreePages() { logic.OpenBook(Extracted({"index.html", "a.htm", "B.HTM", "notes.txt"})); }

  TempDir dir;
  AppState state;
  FakeViewer view;
  FakeHost host;
  testing::FakeDialogs dialogs;
  testing::FakeShell shell;
  // Declared last because it is built from references to members above it, and members are
  // constructed in declaration order and destroyed in reverse.
  HtxViewerLogic logic{state, view, host, dialogs, shell};
};

// The browser is given the window's size less 60 in width (9495 to 9435) and less 940 in height
// (6960 to 6020).
TEST_F(ViewerTest, OpensOnTheFirstPageInBookOrderCentredAtTheDefaultSize) {
  OpenThreePages();
  // The names go in as index, a, B and come back sorted without regard to case; by plain character
  // codes B.HTM would come before a.htm. notes.txt belongs to the book but is not a page, so the
  // count is 3.
  EXPECT_EQ(logic.BookPages(),
            (std::vector<std::string>{dir.File("a.htm"), dir.File("B.HTM"), dir.File("index.html")}));
  EXPECT_EQ(view.navigated, (std::vector<std::string>{dir.File("a.htm")}));
  EXPECT_EQ(view.Text(htx_controls::kCounter), "Page 1 of 3");
  // Centred on the fake screen of 15360 by 11520: (15360 - 9495) / 2 is 2932.5, cut to 2932, and
  // (11520 - 6960) / 2 is 2280. The fields run left, top, width, height.
  EXPECT_EQ(view.rect, (WindowPlace{2932, 2280, 9495, 6960}));
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(state.NoCommandFile, 3);
  EXPECT_FALSE(view.Visible(htx_controls::kSizeButton));
  EXPECT_FALSE(view.Visible(htx_controls::kClose));
  EXPECT_FALSE(view.Visible(htx_controls::kFindInBook));
  EXPECT_EQ(view.Text(htx_controls::kWindow), "MIM Kelvora 2003");
  EXPECT_EQ(view.Text(htx_controls::kHelpItem), "&Help for MIM Kelvora 2003");
  EXPECT_EQ(view.Text(htx_controls::kAboutItem), "&About MIM Kelvora 2003...");
  // The resize rules on the default size.
  EXPECT_EQ(view.browser, (std::pair<int, int>{9435, 6020}));
  EXPECT_EQ(state.ViewerGeometry.Width, 9495);
  EXPECT_EQ(state.ViewerGeometry.Left, 2932);
}

TEST_F(ViewerTest, ButtonsActFromThePageLastLoaded) {
  OpenThreePages();
  const struct {
    ViewerButton button;
    std::string page;  // the page then shown; empty: nothing navigated
    std::string counter;
  } steps[] = {
      {ViewerButton::kPrevious, "", "Page 1 of 3"},  // on page 1: nothing
      {ViewerButton::kNext, "B.HTM", "Page 2 of 3"},
      {ViewerButton::kNext, "index.html", "Page 3 of 3"},
      {ViewerButton::kNext, "", "Page 3 of 3"},  // on the last page: nothing
      {ViewerButton::kFirst, "a.htm", "Page 1 of 3"},
      {ViewerButton::kLast, "index.html", "Page 3 of 3"},
      {ViewerButton::kPrevious, "B.HTM", "Page 2 of 3"},
  };
  // The rows are one continuous walk, each starting from the page the row before left open, so
  // changing or moving one shifts those after it.
  for (const auto& s : steps) {
    const std::size_t before = view.navigated.size();
    logic.Press(s.button);
    if (s.page.empty()) {
      EXPECT_EQ(view.navigated.size(), before) << s.counter;
    } else {
      ASSERT_EQ(view.navigated.size(), before + 1);
      EXPECT_EQ(view.navigated.back(), dir.File(s.page));
    }
    EXPECT_EQ(view.Text(htx_controls::kCounter), s.counter);
  }
  // Back is passed on to the browser, which has its own history; the logic works out no page for
  // it.
  logic.Press(ViewerButton::kBack);
  EXPECT_EQ(view.backs, 1);
}

TEST_F(ViewerTest, CounterKeepsTheLastBookPageAfterALinkOutOfTheBook) {
  OpenThreePages();
  logic.Press(ViewerButton::kNext);
  // Reported directly with no Navigate before it, as when the reader follows a link inside a page.
  logic.NavigationCompleted(dir.File("outside.htm"));
  EXPECT_EQ(view.Text(htx_controls::kCounter), "Page 2 of 3");
  // The index counts from 0, so 1 is the second page and the next press goes to index 2.
  EXPECT_EQ(logic.CurrentPageIndex(), 1);
  // Next goes on from the page last loaded.
  logic.Press(ViewerButton::kNext);
  EXPECT_EQ(view.navigated.back(), dir.File("index.html"));
  // The same page by another spelling of its path is still that page.
  logic.NavigationCompleted(dir.path() + "/./a.htm");
  EXPECT_EQ(view.Text(htx_controls::kCounter), "Page 1 of 3");
}

// A title on lines of its own, as the picture book writes it, is one line in the caption.
TEST_F(ViewerTest, TheCaptionIsThePagesTitleAsABrowserShowsIt) {
  OpenThreePages();
  // Runs of spaces, tabs and line ends become one space, and those at either end are dropped. The
  // last row relies on the caption that the second row set.
  const struct {
    const char* title;
    const char* caption;
  } cases[] = {
      {"My trip", "My trip"},
      {"\r\nA day at\t the beach\r\n", "A day at the beach"},
      {"\n  \r\n", "A day at the beach"},  // nothing to show: the caption stays
  };
  for (const auto& k : cases) {
    logic.TitleChanged(k.title);
    EXPECT_EQ(view.Text(htx_controls::kWindow), k.caption) << k.title;
  }
}

TEST_F(ViewerTest, ContentsListsEveryPageWithItsTitleAndJumps) {
  OpenThreePages();
  view.rect = {100, 100, 5000, 4000};
  logic.BuildContents();
  view.FinishBackgroundWork();
  EXPECT_EQ(view.Items(htx_controls::kFileNames),
            (std::vector<std::string>{"a.htm", "B.HTM", "index.html"}));
  EXPECT_EQ(view.Items(htx_controls::kTitles),
            (std::vector<std::string>{"  a.htm", "  B.HTM", "  index.html"}));
  EXPECT_TRUE(view.Visible(htx_controls::kContentsPanel));
  EXPECT_TRUE(view.Visible(htx_controls::kTitles));
  // The frame is larger than the window: the window grows to hold it.
  EXPECT_EQ(view.rect.width, kContentsFrameWidth + 100);
  // Growing leaves a margin beyond the frame, 100 in width and 500 in height.
  EXPECT_EQ(view.rect.height, kContentsFrameHeight + 500);
  // Rows count from 0 in page order, so row 2 is index.html.
  logic.ContentsRowClicked(2);
  EXPECT_EQ(view.navigated.back(), dir.File("index.html"));
  EXPECT_FALSE(view.Visible(htx_controls::kContentsPanel));
  // This second listing is not run to its end, so the panel is closed while the work still waits.
  logic.BuildContents();
  logic.CloseContents();
  EXPECT_FALSE(view.Visible(htx_controls::kContentsPanel));
}

TEST_F(ViewerTest, ContentsShowTheWaitingTextUntilThePagesAreRead) {
  OpenThreePages();
  view.rect = {0, 0, 9495, 6960};
  logic.BuildContents();
  // The panel is up with the title column hidden (the waiting text shows) and nothing read yet.
  EXPECT_TRUE(view.Visible(htx_controls::kContentsPanel));
  EXPECT_FALSE(view.Visible(htx_controls::kTitles));
  EXPECT_TRUE(view.Items(htx_controls::kFileNames).empty());
  // The one queued job shows that the columns are empty because the reading has not run, not
  // because it was never asked for.
  ASSERT_EQ(view.pending.size(), 1u);
  view.FinishBackgroundWork();
  EXPECT_TRUE(view.Visible(htx_controls::kTitles));
  EXPECT_EQ(view.Items(htx_controls::kTitles).size(), 3u);
}

TEST_F(ViewerTest, AListingThatFinishesLateIsDropped) {
  // Closing has to be the last case: it deletes the book's files, and those are written only once,
  // in SetUp.
  const struct {
    const char* what;
    std::function<void(HtxViewerLogic&)> meanwhile;
    std::size_t rows;  // in each column at the end
  } cases[] = {
      // Asked twice: only the second listing fills the columns.
      {"asked again", [](HtxViewerLogic& l) { l.BuildContents(); }, 3},
      // The book closed: nothing is added to the window.
      {"closed", [](HtxViewerLogic& l) { l.Closed(); }, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    view.pending.clear();
    OpenThreePages();
    logic.BuildContents();
    k.meanwhile(logic);
    view.FinishBackgroundWork();
    // Three rows means that the first of the two queued listings added nothing; with both added
    // there would be six. In the closed case the rows left by the case before must be gone as
    // well.
    EXPECT_EQ(view.Items(htx_controls::kFileNames).size(), k.rows);
    EXPECT_EQ(view.Items(htx_controls::kTitles).size(), k.rows);
  }
}

TEST_F(ViewerTest, ClosingRemovesOnlyTheBooksWorkingCopiesAndHandsBackTheMainWindow) {
  // This file overrides the centred default place. Its first two lines are the width and the
  // height; the other two are both 0, matching the left and top edges.
  WriteFile(dir.File("index.r29"), "9000\r\n6000\r\n0\r\n0\r\n");
  WriteFile(dir.File("mine.htm"), "the user's");
  ExtractedBook b = Extracted({"index.html", "a.htm", "B.HTM", "notes.txt", "index.r29"});
  // A file of the user's that the extraction left alone is listed but not the book's.
  b.files.push_back(dir.File("mine.htm"));
  logic.OpenBook(b);
  EXPECT_EQ(view.rect, (WindowPlace{0, 0, 9000, 6000}));
  logic.Closed();
  // notes.txt and index.r29 go as well, though neither is a page: being in working_copies decides,
  // not the kind of file.
  for (const char* n : {"index.html", "a.htm", "B.HTM", "notes.txt", "index.r29"})
    EXPECT_FALSE(std::filesystem::exists(dir.File(n))) << n;
  EXPECT_TRUE(std::filesystem::exists(dir.File("mine.htm")));
  EXPECT_EQ(host.resets, 1);
  EXPECT_EQ(host.mains, 1);
  EXPECT_FALSE(view.shown);
}

TEST_F(ViewerTest, ABookWithoutPagesOpensEmpty) {
  logic.OpenBook(Extracted({"notes.txt"}));
  EXPECT_TRUE(view.navigated.empty());
  // The counter shows the index plus one, so index 0 in a book of no pages reads as 1 of 0.
  EXPECT_EQ(view.Text(htx_controls::kCounter), "Page 1 of 0");
  for (auto b : {ViewerButton::kFirst, ViewerButton::kPrevious, ViewerButton::kNext,
                 ViewerButton::kLast})
    logic.Press(b);
  EXPECT_TRUE(view.navigated.empty());
}

TEST_F(ViewerTest, SizingModeRecordsEveryMoveAndKeepsItsButtons) {
  logic.OpenSizing(dir.File("a.htm"));
  EXPECT_EQ(view.navigated, (std::vector<std::string>{dir.File("a.htm")}));
  EXPECT_EQ(view.Text(htx_controls::kWindow),
            "Move & resize this window as you wish it to appear when opening it.");
  EXPECT_FALSE(view.Visible(htx_controls::kLastPage));
  EXPECT_FALSE(view.Visible(htx_controls::kContents));
  EXPECT_TRUE(view.Visible(htx_controls::kSizeButton));
  EXPECT_TRUE(view.Visible(htx_controls::kClose));
  // In this mode the caption is an instruction to the user, so a page's title must not replace it.
  logic.TitleChanged("a page's own title");
  EXPECT_EQ(view.Text(htx_controls::kWindow),
            "Move & resize this window as you wish it to appear when opening it.");
  view.rect = {300, 450, 8000, 6000};
  // Setting rect on the fake raises no event, so the test has to report the change itself.
  logic.Resized();
  EXPECT_EQ(state.ViewerGeometry.Width, 8000);
  EXPECT_EQ(state.ViewerGeometry.Height, 6000);
  EXPECT_EQ(state.ViewerGeometry.Top, 450);
  EXPECT_EQ(state.ViewerGeometry.Left, 300);
  // The sizing button gets the width left after the close button and a margin of 120, and the
  // close button starts at that same figure.
  EXPECT_EQ(view.At(htx_controls::kSizeButton).width, 8000 - 120 - kCommand2Width);
  EXPECT_EQ(view.Left(htx_controls::kClose), 8000 - kCommand2Width - 120);
  // Closing the sizing window deletes nothing and leaves the main window alone.
  logic.Closed();
  EXPECT_TRUE(std::filesystem::exists(dir.File("a.htm")));
  EXPECT_EQ(host.mains, 0);
}

TEST_F(ViewerTest, OpenMessageOutsideLinksAndEditionTexts) {
  OpenThreePages();
  logic.OpenMenu();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "To open another HTX book close this window and select another file from the "
            "programs main window.");
  logic.OpenOutsideLink("https://example.org/");
  EXPECT_EQ(shell.addresses, (std::vector<std::string>{"https://example.org/"}));
  const struct {
    int edition;
    const char* help;
    const char* about;
  } editions[] = {{1, "&Help for Kelvora Pro 2003", "&About Kelvora Pro 2003..."},
                  {0, "Help for ZIP Kelvora 2002", "About ZIP Kelvora 2002..."},
                  {3, "Help for ZIP Kelvora 2002", "About ZIP Kelvora 2002..."}};
  // Of the numbers tried here, only 1 has texts of its own; 0 and 3 share the other pair, which
  // has no & and so no access key.
  for (const auto& e : editions) {
    EXPECT_EQ(ViewerCaptionsForEdition(e.edition).help_item, e.help);
    EXPECT_EQ(ViewerCaptionsForEdition(e.edition).about_item, e.about);
  }
}

TEST(PageArithmeticTest, ButtonTargets) {
  const struct {
    ViewerButton button;
    int current, count;
    std::optional<int> target;
  } cases[] = {
      {ViewerButton::kPrevious, 0, 3, std::nullopt}, {ViewerButton::kPrevious, 2, 3, 1},
      {ViewerButton::kNext, 2, 3, std::nullopt},     {ViewerButton::kNext, 0, 3, 1},
      {ViewerButton::kFirst, 2, 3, 0},               {ViewerButton::kLast, 0, 3, 2},
      {ViewerButton::kFirst, 0, 0, std::nullopt},    {ViewerButton::kLast, 0, 0, std::nullopt},
      {ViewerButton::kBack, 1, 3, std::nullopt},
  };
  // Pages count from 0. With 3 pages Last gives 3 - 1 = 2; with none the same sum would give -1,
  // so no target is returned. Previous on index 0 and Next on index 2 have no target either, which
  // is what keeps the buttons from running off the ends.
  for (const auto& c : cases)
    EXPECT_EQ(ButtonTarget(c.button, c.current, c.count), c.target)
        << static_cast<int>(c.button) << " " << c.current;
  EXPECT_EQ(CounterText(0, 0), "Page 1 of 0");
  EXPECT_EQ(CounterText(9, 12), "Page 10 of 12");
}

}  // namespace
}  // namespace mimkelv
