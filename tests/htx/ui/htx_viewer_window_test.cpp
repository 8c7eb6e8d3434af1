// A book made by the zip tool from a folder of pages, read in the real viewer as the program
// opens it: from the command line ("/un") and from the main window.
#include "htx/ui/htx_viewer_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>
#include <functional>
#include <set>

#include "app/ui/application.h"
#include "app/ui/main_window.h"
#include "archive/ui/archive_ui.h"
#include "htx/htx_controls.h"
#include "htx/ui/htx_ui.h"
#include "support/hang_guard.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {
using testing::WriteFile;

// SetUp packs a small folder of pages into a book, and each test starts an Application and finds
// the viewer's widgets by object name. The two opening tests share ReadTheBook, which walks the
// pages, the contents and the close in a fixed order, and then compare the book's folder with what
// it should hold. Other tests use a book with odd geometry, one with mixed letter case, or a
// single page in the sizing pass. A book opens through a job, so those tests wait for a visible
// viewer before touching it.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

// Counts the paints of a widget that happen while a condition holds.
class PaintsWhile : public QObject {
 public:
  PaintsWhile(QWidget* widget, std::function<bool()> condition)
      : condition_(std::move(condition)) {
    // The widget does not own the filter. Qt drops a filter object that is destroyed, so a
    // PaintsWhile on the stack may go before its widget does.
    widget->installEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && condition_()) ++count;
    // False lets the event go on to the widget; true would swallow the paint being counted.
    return false;
  }

 private:
  std::function<bool()> condition_;
};

class HtxViewerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown still runs, with cwd_ empty.
    if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no zip tool";
    cwd_ = std::filesystem::current_path();
    ::setenv("MIMKELV_APPDIR", tmp_.File("app").c_str(), 1);
    const std::string pages = tmp_.File("pages");
    std::filesystem::create_directories(pages);
    WriteFile(pages + "/index.html",
              "<html><head><title>Start</title></head><body>"
              "<a href=\"a.htm\">a</a> <img src=\"pic.gif\"></body></html>");
    WriteFile(pages + "/a.htm", "<HTML><HEAD><TITLE>My trip</TITLE></HEAD><BODY>one</BODY>");
    // The line breaks inside this title must be gone in the contents list, which expects "Picture
    // two" on one row.
    WriteFile(pages + "/B.HTM", "<html><head><title>\nPicture two\n</title></head>two");
    WriteFile(pages + "/pic.gif", "GIF89a");
    // Lengths here are 15 to a pixel. The first line is the width, 9000 / 15 = 600; the third is
    // the top, 300 / 15 = 20; the fourth is the left edge, 450 / 15 = 30. ReadTheBook checks these
    // three against the window frame.
    WriteFile(pages + "/index.r29", "9000\r\n6000\r\n300\r\n450\r\n");
    const std::string books = tmp_.File("books");
    std::filesystem::create_directories(books);
    book_ = books + "/book.htx";
    // Zipping from inside the folder stores bare file names, so the items unpack straight into the
    // work folder. A failure here is fatal and the test body does not run.
    ASSERT_EQ(std::system(("cd '" + pages + "' && zip -q '" + book_ + "' *").c_str()), 0);
  }
  void TearDown() override {
    // Leaves the folder a test may have moved into before tmp_ is destroyed.
    if (!cwd_.empty()) std::filesystem::current_path(cwd_);
  }

  // Pages forward and back, the contents, and the close.
  void ReadTheBook(Application& app, const std::string& work_dir) {
    // The book is extracted by a job: the viewer comes when it is over.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.htx().viewer() && app.htx().viewer()->isVisible(); },
        testing::kHangGuardMs));
    HtxViewerWindow* viewer = app.htx().viewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->isVisible());
    auto* counter = viewer->findChild<QLabel*>(htx_controls::kCounter);
    // Five files went in but three are pages: a.htm, B.HTM and index.html, in that order with
    // letter case ignored. The picture and index.r29 are not counted.
    EXPECT_EQ(counter->text(), "Page 1 of 3");
    EXPECT_EQ(viewer->windowTitle(), "My trip");
    EXPECT_FALSE(viewer->findChild<QPushButton*>(htx_controls::kSizeButton)->isVisible());
    // The book's own place and size.
    EXPECT_EQ(viewer->frameGeometry().width(), 600);
    EXPECT_EQ(viewer->frameGeometry().x(), 30);
    EXPECT_EQ(viewer->frameGeometry().y(), 20);
    const auto button = [viewer](int i) {
      return viewer->findChild<QPushButton*>(QString::fromStdString(htx_controls::ButtonName(i)));
    };
    button(3)->click();
    EXPECT_EQ(counter->text(), "Page 2 of 3");
    button(3)->click();
    EXPECT_EQ(counter->text(), "Page 3 of 3");
    EXPECT_EQ(viewer->windowTitle(), "Start");
    // Forward on the last page stays there and does not wrap to the first.
    button(3)->click();
    EXPECT_EQ(counter->text(), "Page 3 of 3");
    button(2)->click();
    EXPECT_EQ(counter->text(), "Page 2 of 3");
    // The pages seen so far are 1, 2, 3, 2, so going back in the history gives 3, where one page
    // back would give 1.
    button(0)->click();  // back in the history
    EXPECT_EQ(counter->text(), "Page 3 of 3");
    // "&First page" on F2.
    QAction* first = viewer->findChild<QAction*>("mnuFirstPage");
    EXPECT_EQ(first->shortcut(), QKeySequence(Qt::Key_F2));
    first->trigger();
    EXPECT_EQ(counter->text(), "Page 1 of 3");

    auto* names = viewer->findChild<QListWidget*>(htx_controls::kFileNames);
    auto* titles = viewer->findChild<QListWidget*>(htx_controls::kTitles);
    // "Getting subject listings - Please wait" is painted before the titles come (on the screen:
    // a window that is not yet exposed paints nothing).
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    // The counter must be in place before the click, because the waiting label is painted only
    // while the titles are still hidden.
    PaintsWhile waiting(viewer->findChild<QLabel*>(htx_controls::kPleaseWait),
                        [titles] { return titles->isHidden(); });
    viewer->findChild<QPushButton*>(htx_controls::kContents)->click();
    ASSERT_TRUE(QTest::qWaitFor([titles] { return !titles->isHidden(); }, testing::kHangGuardMs));
    EXPECT_GT(waiting.count, 0);
    ASSERT_EQ(names->count(), 3);
    EXPECT_EQ(names->item(0)->text(), "a.htm");
    // Title rows start with two spaces and follow the order of the file names, so row 2 is
    // index.html, the third page.
    EXPECT_EQ(titles->item(0)->text(), "  My trip");
    EXPECT_EQ(titles->item(1)->text(), "  Picture two");
    EXPECT_EQ(titles->item(2)->text(), "  Start");
    EXPECT_TRUE(viewer->findChild<QWidget*>(htx_controls::kContentsPanel)->isVisible());
    // Item views take mouse events on their viewport, and visualItemRect gives viewport
    // coordinates, so no mapping is needed.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      titles->visualItemRect(titles->item(2)).center());
    EXPECT_EQ(counter->text(), "Page 3 of 3");
    EXPECT_FALSE(viewer->findChild<QWidget*>(htx_controls::kContentsPanel)->isVisible());

    // Del closes the viewer; every extracted file goes, the book stays.
    viewer->activateWindow();
    QAction* exit = viewer->findChild<QAction*>("mnuExit");
    EXPECT_EQ(exit->shortcut(), QKeySequence(Qt::Key_Delete));
    exit->trigger();
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_TRUE(app.window().isVisible());
    // The list leaves out pic.gif: in the command line test a user's file of that name lies in the
    // work folder and has to stay. The main window test checks for it itself.
    for (const char* n : {"index.html", "a.htm", "B.HTM", "index.r29"})
      EXPECT_FALSE(std::filesystem::exists(work_dir + "/" + n)) << n;
  }

  // Declared first so that it is built before the other members and destroyed after them.
  testing::QtAppGuard qt_;
  testing::TempDir tmp_;
  std::filesystem::path cwd_;
  std::string book_;
};

TEST_F(HtxViewerWindowTest, ABookOpensFromTheCommandLineAndLeavesNothingBehind) {
  // A file of the user's beside the book, named like one of its items, is never touched.
  WriteFile(tmp_.File("books/pic.gif"), "mine");
  Application app;
  StartupInput input;
  input.command_tail = "/un " + book_;
  input.launch_dir = tmp_.path();
  app.Start(input);
  ReadTheBook(app, tmp_.File("books"));
  // Comparing the whole set catches both a leftover item and a lost file. The content check after
  // it is needed too, since an overwritten pic.gif would keep its name.
  EXPECT_EQ(Names(tmp_.File("books")), (std::set<std::string>{"book.htx", "pic.gif"}));
  EXPECT_EQ(testing::ReadFile(tmp_.File("books/pic.gif")), "mine");
}

TEST_F(HtxViewerWindowTest, ABookOpensFromTheMainWindow) {
  Application app;
  StartupInput input;
  input.launch_dir = tmp_.path();
  app.Start(input);
  app.state().SelectedDir = tmp_.File("books");
  app.state().SelectedName = "book.htx";
  // With the work folder set to TempDir the items are extracted there, so the book's own folder
  // must hold nothing but the book afterwards.
  app.state().WorkDir = app.state().TempDir;
  app.OpenArchiveStep();
  ReadTheBook(app, app.state().TempDir);
  EXPECT_FALSE(std::filesystem::exists(app.state().TempDir + "/pic.gif"));
  EXPECT_EQ(Names(tmp_.File("books")), (std::set<std::string>{"book.htx"}));
}

TEST_F(HtxViewerWindowTest, ABooksTinyOrOffScreenPlaceStillShowsEveryControl) {
  const std::string pages = tmp_.File("pages");
  // At 15 to a pixel this asks for a window of no size, about 1333 pixels above and to the left of
  // the screen's corner.
  WriteFile(pages + "/index.r29", "5\r\n5\r\n-20000\r\n-20000\r\n");
  // The zip tool adds to an archive that already exists, so the old book goes first.
  std::filesystem::remove(book_);
  ASSERT_EQ(std::system(("cd '" + pages + "' && zip -q '" + book_ + "' *").c_str()), 0);
  Application app;
  StartupInput input;
  input.command_tail = "/un " + book_;
  input.launch_dir = tmp_.path();
  app.Start(input);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return app.htx().viewer() && app.htx().viewer()->isVisible(); },
      testing::kHangGuardMs));
  HtxViewerWindow* viewer = app.htx().viewer();
  const QRect inside = viewer->centralWidget()->rect();
  // A widget's geometry is in its parent's coordinates, so this comparison holds for direct
  // children of the central widget.
  for (const char* name : {htx_controls::kCounter, htx_controls::kContents})
    EXPECT_TRUE(inside.contains(viewer->findChild<QWidget*>(name)->geometry())) << name;
  for (int i = 0; i < 5; ++i) {
    const QWidget* b = viewer->findChild<QWidget*>(QString::fromStdString(htx_controls::ButtonName(i)));
    EXPECT_TRUE(inside.contains(b->geometry())) << i;
  }
  EXPECT_GT(viewer->findChild<QWidget*>(htx_controls::kBrowser)->height(), 0);
  EXPECT_GE(viewer->frameGeometry().x(), 0);
  EXPECT_GE(viewer->frameGeometry().y(), 0);
}

// Books made where names ignore case: a link and a picture spelled otherwise than the files.
TEST_F(HtxViewerWindowTest, LinksAndPicturesFindTheirFilesWhateverTheLetterCase) {
  const std::string pages = tmp_.File("mixed");
  std::filesystem::create_directories(pages);
  WriteFile(pages + "/A.HTM", "<html><head><title>First</title></head><body>"
                              "<a href=\"Second.htm\">on</a><img src=\"dot.GIF\"></body></html>");
  WriteFile(pages + "/second.HTM", "<html><head><title>Second</title></head><body>two</body>");
  // A 1 x 1 GIF.
  const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 1, 0, 1, 0, 0x80, 0, 0, 0, 0,
                               0, 0xff, 0xff, 0xff, 0x21, 0xf9, 4, 0, 0, 0, 0, 0, 0x2c, 0, 0, 0,
                               0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
  // The size is passed because the bytes contain zeros, and a string built from the pointer alone
  // would end at the first one.
  WriteFile(pages + "/DOT.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
  const std::string book = tmp_.File("books/mixed.htx");
  ASSERT_EQ(std::system(("cd '" + pages + "' && zip -q '" + book + "' *").c_str()), 0);
  Application app;
  StartupInput input;
  input.command_tail = "/un " + book;
  input.launch_dir = tmp_.path();
  app.Start(input);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return app.htx().viewer() && app.htx().viewer()->isVisible(); },
      testing::kHangGuardMs));
  HtxViewerWindow* viewer = app.htx().viewer();
  auto* browser = viewer->findChild<QTextBrowser*>(htx_controls::kBrowser);
  auto* counter = viewer->findChild<QLabel*>(htx_controls::kCounter);
  EXPECT_EQ(counter->text(), "Page 1 of 2");
  // The picture was found: the page's image resource is a real picture.
  const QVariant picture =
      browser->loadResource(QTextDocument::ImageResource, browser->source().resolved(QUrl("dot.GIF")));
  EXPECT_FALSE(picture.isNull());
  // Emitting the signal stands in for a click on the link, without having to find where the link
  // is drawn.
  emit browser->anchorClicked(QUrl("Second.htm"));
  EXPECT_EQ(counter->text(), "Page 2 of 2");
  EXPECT_EQ(viewer->windowTitle(), "Second");
}

TEST_F(HtxViewerWindowTest, SizingPassRecordsTheGeometryAndPacksItFromAWorkFolder) {
  Application app;
  StartupInput input;
  input.launch_dir = tmp_.path();
  app.Start(input);
  HtxBooks& books = app.htx();
  books.ResetViewerWidth();
  books.OpenSizingViewer(tmp_.File("pages/a.htm"));
  HtxViewerWindow* viewer = app.htx().viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->windowTitle(),
            "Move & resize this window as you wish it to appear when opening it.");
  EXPECT_TRUE(viewer->findChild<QPushButton*>(htx_controls::kSizeButton)->isVisible());
  EXPECT_FALSE(viewer->findChild<QPushButton*>(htx_controls::kLastPage)->isVisible());
  viewer->resize(500, 400);
  viewer->move(60, 90);
  // Lets the resize and move events arrive before the recorded width is read.
  QApplication::processEvents();
  // The recorded width is that of the frame, in the units of index.r29: a frame 500 pixels wide
  // gives 7500.
  EXPECT_EQ(books.ViewerWidth(), viewer->frameGeometry().width() * 15);
  const std::string geometry = books.WriteBookGeometry();
  // rfind with position 0 returns 0 only when the path starts with the pages folder, so this
  // checks that the geometry file is written elsewhere.
  EXPECT_NE(geometry.rfind(tmp_.File("pages"), 0), 0u);
  EXPECT_EQ(testing::ReadFile(geometry).substr(0, 4), std::to_string(books.ViewerWidth()).substr(0, 4));
  EXPECT_EQ(testing::ReadFile(tmp_.File("pages/index.r29")), "9000\r\n6000\r\n300\r\n450\r\n");
  viewer->findChild<QPushButton*>(htx_controls::kClose)->click();
  EXPECT_FALSE(viewer->isVisible());
  // Closing a sizing viewer, unlike closing a book, must leave the page on disk, as it is the
  // user's own file.
  EXPECT_TRUE(std::filesystem::exists(tmp_.File("pages/a.htm")));
}

}  // namespace
}  // namespace mimkelv
