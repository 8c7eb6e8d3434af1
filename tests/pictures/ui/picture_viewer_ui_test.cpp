// The viewer's windows as the user meets them: the frame, the open window, picture windows with
// their menus, view and popup, the copy window and the PICS writer with its progress.
#include "pictures/ui/picture_viewer_ui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QLabel>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <optional>
#include <functional>
#include <thread>
#include <chrono>
#include <atomic>

#include "chooser/recent_directories.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "pictures/pics_fixtures.h"
#include "pictures/pics_texts.h"
#include "pictures/pictures_controls.h"
#include "pictures/thumbnail.h"
#include "pictures/ui/favorite_lists_window.h"
#include "pictures/ui/picture_window.h"
#include "pictures/ui/preview_strip_window.h"
#include "pictures/picture_view.h"
#include "widgets/twips.h"
#include "pictures/ui/thumbnail_pool.h"
#include "pictures/ui/viewer_windows.h"
#include "platform/qt/qt_job_runner.h"
#include "widgets/directory_list.h"
#include "platform/qt/qt_picture_loader.h"
#include "support/hang_guard.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

namespace t = pics_texts;
using testing::ReadFile;
using testing::WriteFile;

// Counts the Show and Hide calls and keeps each bar and percent pair in the order it came in, so a
// test can check the last value reported and that the panel was put away once the work was over.
struct RecordingPanel : ProgressPanel {
  void Show(bool) override { ++shown; }
  void SetBar(int bar, int percent) override { bars.push_back({bar, percent}); }
  void Hide() override { ++hidden; }
  int shown = 0, hidden = 0;
  std::vector<std::pair<int, int>> bars;
};

// A picture of one colour as the bytes of a 24-bit BMP file. The same width and height give the
// same bytes, so tests compare a file read back from disk with a fresh Bmp(w, h).
std::string Bmp(int w, int h) {
  // The cast comes before the multiplication, so the pixel count is worked out as a size_t and not
  // as an int.
  return EncodeBmp24(Picture{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xFF336699u)});
}

// A viewer on fakes for dialogs and shell, but with the real job runner and picture loader, so the
// decoding and the background jobs are the real ones. The files lie in a temporary directory: two
// pictures that open, and a .jpg that cannot be decoded.
class ViewerUiTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, ui_ included. The viewer is therefore handed state_
  // before AppDir and TempDir are filled in, and the tests rely on it reading them when they are
  // needed. The working directory is saved because some tests change it.
  ViewerUiTest() : cwd_(std::filesystem::current_path()) {
    state_.AppDir = tmp_.path();
    state_.TempDir = tmp_.File("temp");
    std::filesystem::create_directory(state_.TempDir);
    std::filesystem::create_directory(tmp_.File("pics"));
    // 1000 pixels wide, so that at 100% it is wider than the 600 pixel window of the scroll test.
    WriteFile(tmp_.File("pics/wide.bmp"), Bmp(1000, 300));
    WriteFile(tmp_.File("pics/small.bmp"), Bmp(40, 30));
    WriteFile(tmp_.File("pics/broken.jpg"), "not a picture");
  }
  // Some tests move the process into a directory under tmp_. This body runs before the members are
  // destroyed, so the process has left that directory by the time tmp_ goes.
  ~ViewerUiTest() override { std::filesystem::current_path(cwd_); }

  // Opens a file from pics as the open window would, handing over the directory as well. The
  // result is the last entry of PictureWindows(), so the newest window has to be at the back. It
  // is null when there is no window, hence the ASSERT_NE in the tests before w is used.
  PictureWindow* Open(const std::string& name) {
    const bool ok = ui_.OpenPictureWindow(tmp_.File("pics/" + name), name, tmp_.File("pics"),
                                          PictureOrigin::kOpenWindow);
    EXPECT_TRUE(ok) << name;
    auto windows = ui_.PictureWindows();
    return windows.empty() ? nullptr : windows.back();
  }
  // The recent directory at the front of the list kept in AppDir, or an empty string if none has
  // been recorded.
  std::string ReadLinesFirst() {
    const auto lines = ReadRecentDirectories(state_.AppDir);
    return lines.empty() ? std::string() : lines.front();
  }
  // Searches the menus depth first: an action is compared itself, then its submenu is gone
  // through, then its next sibling. The text must match exactly, including any "&", and the first
  // match wins. The result is null when nothing matches, so a caller that triggers it at once
  // relies on the entry being there.
  QAction* Entry(const QList<QAction*>& actions, const char* text) {
    for (QAction* a : actions) {
      if (a->text() == QString::fromUtf8(text)) return a;
      if (a->menu())
        if (QAction* found = Entry(a->menu()->actions(), text)) return found;
    }
    return nullptr;
  }

  // Declared first, so it is built before the members below and destroyed after them: Qt widgets
  // need the application object for as long as they live.
  testing::QtAppGuard qt_;
  testing::TempDir tmp_;
  std::filesystem::path cwd_;
  AppState state_;
  testing::FakeDialogs dialogs_;
  testing::FakeShell shell_;
  RecordingPanel panel_;
  QtPictureLoader loader_;
  QtJobRunner jobs_;
  // Declared last because it is given the members above. It is built when they exist and destroyed
  // before they go.
  PictureViewerUi ui_{state_, dialogs_, shell_, jobs_, panel_, loader_};
};

// Until the job that done tells of is over.
bool WaitFor(const std::function<bool()>& done) {
  // qWaitFor keeps the event loop running between its checks, so results that a worker posts to
  // the interface thread can arrive. After kHangGuardMs it gives up and returns false, which is
  // why the callers assert on it.
  return QTest::qWaitFor(done, testing::kHangGuardMs);
}

// Follows one open window from its first showing to the opened picture: where it starts, what its
// file list holds, what a picture that cannot be decoded does and what a good one does.
TEST_F(ViewerUiTest, TheFrameAndTheOpenWindow) {
  ui_.OpenPictures();
  PictureViewerFrame* frame = ui_.Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->objectName(), pictures_controls::kFrame);
  EXPECT_EQ(frame->windowTitle(), t::kFrameCaption);
  EXPECT_EQ(frame->Area()->background().color(), QColor(0x68, 0x8D, 0xB3));
  OpenPicturesWindow* open = ui_.OpenWindow();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->windowTitle(), t::kOpenCaption);
  EXPECT_TRUE(frame->menuBar()->actions().isEmpty());  // no menus while the open window is active
  // The entry moved to AppDir's "new zip or htx files" only if it exists; here it does not.
  std::filesystem::create_directory(tmp_.File(t::kNewFilesDir));
  // A second call while the window is up keeps that window and moves it to the new directory: the
  // pointer taken before is still the one checked below.
  ui_.OpenPictures();
  EXPECT_EQ(open->Directory().toStdString(), tmp_.File(t::kNewFilesDir));

  open->findChild<DirectoryList*>(pictures_controls::kOpenDirList)
      ->setPath(QString::fromStdString(tmp_.File("pics")));
  auto* files = open->findChild<QListWidget*>(pictures_controls::kOpenFileList);
  QStringList names;
  for (int i = 0; i < files->count(); ++i) names << files->item(i)->text();
  // The order matters further down, where row 0 is taken as broken.jpg and row 1 as small.bmp.
  EXPECT_EQ(names, (QStringList{"broken.jpg", "small.bmp", "wide.bmp"}));

  // A picture that cannot be decoded is named and leaves no window.
  files->setCurrentRow(0);
  open->findChild<QPushButton*>(pictures_controls::kOpenOpen)->click();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, std::string(t::kCannotOpenPicture) + "broken.jpg");
  EXPECT_TRUE(ui_.PictureWindows().empty());
  // A good one opens a window, closes the open window and records the directory.
  files->setCurrentRow(1);
  open->findChild<QPushButton*>(pictures_controls::kOpenOpen)->click();
  ASSERT_EQ(ui_.PictureWindows().size(), 1u);
  EXPECT_EQ(ui_.PictureWindows()[0]->windowTitle(), "small.bmp");
  // The window goes away through posted events, so they are delivered before OpenWindow() is
  // expected to be null. The pointers open and files are not to be used after this.
  testing::DeliverPostedEvents();
  EXPECT_EQ(ui_.OpenWindow(), nullptr);
  EXPECT_EQ(ReadLinesFirst(), tmp_.File("pics"));
}

// A picture taller than the screen, opened from the strip, is as high as the screen allows
// (less 1300 twips), whatever the size of the frame around the windows.
TEST_F(ViewerUiTest, ATallPictureFromTheStripIsSizedByTheScreen) {
  // 4000 pixels high, meant to be more than the screen has, so that the height limit applies.
  WriteFile(tmp_.File("pics/tall.bmp"), Bmp(60, 4000));
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // This first picture also brings up the frame, which the resize below needs. Only the second
  // picture is measured.
  ASSERT_TRUE(ui_.OpenPictureWindow(tmp_.File("pics/small.bmp"), "small.bmp", tmp_.File("pics"),
                                    PictureOrigin::kPreviewStrip));
  // The user makes the frame smaller than the screen.
  ui_.Frame()->resize(screen->geometry().width() / 2, screen->geometry().height() / 2);
  testing::DeliverPostedEvents();
  ASSERT_TRUE(ui_.OpenPictureWindow(tmp_.File("pics/tall.bmp"), "tall.bmp", tmp_.File("pics"),
                                    PictureOrigin::kPreviewStrip));
  PictureWindow* w = ui_.PictureWindows().back();
  // The sum is done in twips, 15 to a pixel, and then turned back into pixels. On a screen 800
  // pixels high that is 12000 - 1300 = 10700 twips, less kFrameHeightTwips. The frame, now half
  // the screen's height, has no part in it.
  EXPECT_EQ(w->height(), Px(Twips(screen->geometry().height()) - 1300 - kFrameHeightTwips));
  // Larger than the screen, it is first shown whole, in its own shape.
  EXPECT_LE(w->view().display_height() * 15, w->view().area_height());
  // The width follows from the shape 60 x 4000: shown 600 pixels high, the picture would be 9
  // wide. One pixel is allowed for rounding.
  EXPECT_NEAR(w->view().display_width(), 60.0 * w->view().display_height() / 4000, 1);
}

// Key F fits the picture to the window; Ctrl + wheel goes through the zoom levels.
TEST_F(ViewerUiTest, FitAndTheWheelsZoomLevels) {
  PictureWindow* w = Open("small.bmp");  // 40 x 30
  ASSERT_NE(w, nullptr);
  // Sends a wheel turn with Ctrl held. Qt counts the angle in eighths of a degree, so 120 is one
  // notch of 15 degrees. sendEvent handles the event before it returns, so the view can be checked
  // on the next line.
  const auto wheel = [w](int eighths) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, eighths), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  };
  // One notch goes one level up, from 100% to 120%: 40 pixels become 48.
  wheel(120);
  EXPECT_EQ(w->view().display_width(), 48);  // 120%
  wheel(60);
  EXPECT_EQ(w->view().display_width(), 48);  // half a notch waits for the other half
  // The two halves add up to one notch and so to one level. A turn that was dropped, or that took
  // a step of its own, would give another width here.
  wheel(60);
  EXPECT_EQ(w->view().display_width(), 50);  // 125%
  // Two notches in one event go two levels down, from 125% past 120% to 100%.
  wheel(-240);
  EXPECT_EQ(w->view().display_width(), 40);  // 100%
  wheel(-120);
  EXPECT_EQ(w->view().display_width(), 30);  // 75%
  QTest::keyClick(w, Qt::Key_F);
  // The view gives its area in twips. Divided by 15 it can be compared with the display size,
  // which is in pixels.
  const int area_w = w->view().area_width() / 15, area_h = w->view().area_height() / 15;
  // Only the side that limits the fit meets the area exactly. Which one that is depends on the
  // shape of the window, so either will do.
  EXPECT_TRUE(w->view().display_width() == area_w || w->view().display_height() == area_h)
      << w->view().display_width() << "x" << w->view().display_height() << " in " << area_w
      << "x" << area_h;
  // The other side keeps the 40 to 30 shape, within one pixel of rounding. If both sides were
  // simply stretched to the area, this would fail.
  EXPECT_NEAR(w->view().display_width(), 40.0 * w->view().display_height() / 30, 1);
}

// F11 shows the picture alone on the whole screen, fitted; Esc comes back as it was.
TEST_F(ViewerUiTest, FullScreenAndBack) {
  PictureWindow* w = Open("small.bmp");
  ASSERT_NE(w, nullptr);
  // The picture window is the widget inside an MDI subwindow. Position and maximized state belong
  // to that subwindow, so those are checked there and not on w.
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr);
  // Taken before F11, to be compared after Esc: the old place and size must both come back, not
  // just the normal state.
  const QRect before = sub->geometry();
  QTest::keyClick(w, Qt::Key_F11);
  // Posted events left by the switch are delivered first, so that the sizes checked below are the
  // final ones.
  testing::DeliverPostedEvents();
  EXPECT_TRUE(w->full_screen());
  EXPECT_TRUE(ui_.Frame()->isFullScreen());
  EXPECT_TRUE(sub->isMaximized());
  // The same check as for key F, here against the full-screen area: one side has to fill it.
  const int area_w = w->view().area_width() / 15, area_h = w->view().area_height() / 15;
  EXPECT_TRUE(w->view().display_width() == area_w || w->view().display_height() == area_h);
  QTest::keyClick(w, Qt::Key_Escape);
  testing::DeliverPostedEvents();
  EXPECT_FALSE(w->full_screen());
  EXPECT_FALSE(ui_.Frame()->isFullScreen());
  EXPECT_FALSE(sub->isMaximized());
  EXPECT_EQ(sub->geometry(), before);
}

TEST_F(ViewerUiTest, PictureWindowMenusAndTheirStates) {
  PictureWindow* w = Open("small.bmp");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->number(), 1);
  // Opening a file that is already shown makes another window with the next number; the first one
  // is not reused.
  EXPECT_EQ(Open("small.bmp")->number(), 2);
  QMenuBar* bar = ui_.Frame()->menuBar();
  QStringList tops;
  for (QAction* a : bar->actions()) tops << a->text();
  // The captions are compared letter for letter and in order, so a change to any of them in the
  // menu has to be made here too.
  EXPECT_EQ(tops, (QStringList{"&File", "Zoom In", "Zoom Out", "Zoom Level", "Favorites", "Adust",
                               "Window", "Help"}));
  // These entries are in the menus but greyed out. The loop asks for both: a missing entry fails
  // as well as an enabled one.
  for (const char* text : {t::kShrink, t::kEnlarge, t::kPrint, t::kAutopanOnOff, t::kSlideshowOnOff,
                           t::kToolbarOnOff, t::kAutopanProperties, t::kSlideshowSpeed, t::kRotate90,
                           t::kRotateAny, t::kGammaUp, t::kGammaDown, t::kMoreBrightness,
                           t::kLessBrightness, t::kMoreContrast, t::kLessContrast}) {
    QAction* a = Entry(bar->actions(), text);
    // Has to be an ASSERT: Entry returns null for a text it does not find, and the next line uses
    // the pointer.
    ASSERT_NE(a, nullptr) << text;
    EXPECT_FALSE(a->isEnabled()) << text;
  }
  // A window just opened starts with the scroll bars on and in normal mode.
  QAction* scroll = Entry(bar->actions(), t::kScrollbarsOnOff);
  EXPECT_TRUE(scroll->isChecked());
  EXPECT_TRUE(Entry(bar->actions(), t::kNormalMode)->isChecked());
  // Enabled here because Open passes a directory.
  EXPECT_TRUE(Entry(bar->actions(), t::kAddToFavorites)->isEnabled());
  // The popup's zoom levels are the menu's 19, in order.
  QMenu* levels = nullptr;
  // Keeps the last action that has a submenu, so the zoom levels must stay the popup's last
  // submenu for this to find them.
  for (QAction* a : w->Popup()->actions())
    if (a->menu()) levels = a->menu();
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->actions().size(), 19);
  // The index counts from 0: this is the fifteenth level.
  EXPECT_EQ(levels->actions()[14]->text(), "200% (3 to 1)");
  // The recent-directories submenu: 15 entries, "-", the clear entry.
  QMenu* recent = w->findChild<QMenu*>(pictures_controls::kRecentMenu);
  // 15 entries, the separator and the clear entry make 17, which puts the clear entry at index 16.
  ASSERT_EQ(recent->actions().size(), 17);
  EXPECT_EQ(recent->actions()[16]->text(), t::kClearRecentDirs);
  // "Why some menu items are blocked out ...": three messages.
  Entry(bar->actions(), t::kWhyBlocked)->trigger();
  // The count starts from nothing, so it also shows that opening the two windows brought up no
  // message.
  EXPECT_EQ(dialogs_.messages.size(), 3u);
  Entry(bar->actions(), t::kHelpFor)->trigger();
  EXPECT_EQ(shell_.help.size(), 1u);
}

TEST_F(ViewerUiTest, ViewZoomScrollStretchAndFlip) {
  PictureWindow* w = Open("wide.bmp");
  ASSERT_NE(w, nullptr);
  // On a screen narrower than the picture it opened fitted to its window: the natural size.
  Entry(ui_.Frame()->menuBar()->actions(), "100% (1 to 1)")->trigger();
  QWidget* sub = w->parentWidget();
  // The subwindow's size less the picture window's is what the border and title bar take. Adding
  // 600 x 400 to that gives the picture window itself exactly that size, whatever the style's
  // border is.
  sub->resize(sub->size() - w->size() + QSize(600, 400));
  testing::DeliverPostedEvents();
  auto* hbar = w->findChild<QScrollBar*>(pictures_controls::kHScroll);
  EXPECT_TRUE(hbar->isVisible());
  EXPECT_EQ(hbar->minimum(), 0);
  // The range is the part of the picture that does not fit: 1000 - 600 = 400.
  EXPECT_EQ(hbar->maximum(), 400);
  hbar->setValue(400);
  // At the far right the picture's left edge lies 400 pixels outside the window, so the offset is
  // negative.
  EXPECT_EQ(w->view().offset_left(), -400);
  QMenuBar* bar = ui_.Frame()->menuBar();
  Entry(bar->actions(), "50% (1 to 5)")->trigger();
  EXPECT_EQ(w->view().display_width(), 500);
  // 500 pixels fit into the 600 of the window, so there is nothing left to scroll and the bar
  // goes.
  EXPECT_FALSE(hbar->isVisible());
  Entry(bar->actions(), "Zoom In")->trigger();
  EXPECT_EQ(w->view().display_width(), 550);
  Entry(bar->actions(), t::kAlwaysStretch)->trigger();
  EXPECT_TRUE(w->view().stretch());
  // In stretch mode the width comes from the window, 600, and no longer from the zoom reached
  // before.
  EXPECT_EQ(w->view().display_width(), 600);
  EXPECT_TRUE(Entry(bar->actions(), t::kAlwaysStretch)->isChecked());
  // Leaving stretch mode sizes the window to the natural size.
  Entry(bar->actions(), t::kNormalMode)->trigger();
  testing::DeliverPostedEvents();
  EXPECT_FALSE(w->view().stretch());
  // The whole window takes the picture's 1000 x 300, in place of the 600 x 400 it was given above.
  EXPECT_EQ(w->size(), QSize(1000, 300));
  Entry(bar->actions(), t::kFlipHorizontally)->trigger();
  EXPECT_TRUE(w->view().mirrored_horizontally());
  // A double-click on the picture closes the window.
  QTest::mouseDClick(w->findChild<QWidget*>(pictures_controls::kPictureArea), Qt::LeftButton);
  // The window closes through posted events. After this w must not be used.
  testing::DeliverPostedEvents();
  EXPECT_TRUE(ui_.PictureWindows().empty());
}

TEST_F(ViewerUiTest, APicsFileOpensIntoTempDirAndTheFrameClosingDeletesIt) {
  WriteFile(tmp_.File("two.pics"),
            testing::AbcFile({{"a.bmp", Bmp(4, 4)}, {"b.bmp", Bmp(5, 5)}}));
  // Left in TempDir beforehand to show that opening a PICS file clears out what was there before.
  WriteFile(state_.TempDir + "/stale.jpg", "x");
  ui_.OpenPicsFile(tmp_.File("two.pics"));
  // The file is read as a job and OpenPicsFile returns before it is over. The files in TempDir and
  // PreviewSource are checked only once the reading has ended.
  ASSERT_TRUE(WaitFor([&] { return !ui_.logic().Reading(); }));
  // The value while the strip shows a PICS file. It is back at 0 once the frame has closed.
  EXPECT_EQ(state_.PreviewSource, 2);
  EXPECT_FALSE(std::filesystem::exists(state_.TempDir + "/stale.jpg"));
  // The stored picture comes out byte for byte as it went in.
  EXPECT_EQ(ReadFile(state_.TempDir + "/b.bmp"), Bmp(5, 5));
  // The strip lists the stored thumbnails (this file's are filler: their slots stay empty);
  // a click on one opens its full picture.
  ASSERT_NE(ui_.Strip(), nullptr);
  // First the pool finishes its work, then the posted results reach the slots. Without both steps
  // the slot would be empty merely because nothing had arrived yet, and the check below would
  // prove nothing.
  ui_.Strip()->thumbnails().WaitForDone();
  testing::DeliverPostedEvents();
  EXPECT_TRUE(ui_.Strip()->Slot(1)->pixmap().isNull());
  ui_.StripSlotReleased(2, Qt::LeftButton, {});  // below the two thumbnails
  EXPECT_TRUE(ui_.PictureWindows().empty());
  ui_.StripSlotReleased(1, Qt::LeftButton, {});
  // Slot 1 is the second picture, b.bmp: slots count from 0.
  ASSERT_EQ(ui_.PictureWindows().size(), 1u);
  EXPECT_EQ(ui_.PictureWindows()[0]->windowTitle(), "b.bmp");
  // One more window on a file in TempDir, so that the frame closes while pictures from that
  // directory are still open.
  ASSERT_TRUE(ui_.OpenPictureWindow(state_.TempDir + "/a.bmp", "a.bmp", state_.TempDir,
                                    PictureOrigin::kPreviewStrip));
  ui_.Frame()->close();
  testing::DeliverPostedEvents();
  EXPECT_EQ(state_.PreviewSource, 0);
  // The directory itself stays; only its contents are deleted. If TempDir were gone, is_empty
  // would throw.
  EXPECT_TRUE(std::filesystem::is_empty(state_.TempDir));
}

TEST_F(ViewerUiTest, SaveAsCopyThroughTheCopyWindow) {
  PictureWindow* w = Open("small.bmp");
  ASSERT_NE(w, nullptr);
  std::filesystem::create_directory(tmp_.File("out"));
  Entry(ui_.Frame()->menuBar()->actions(), t::kSaveAsCopy)->trigger();
  auto* copy = ui_.Frame()->findChild<CopyPictureWindow*>(pictures_controls::kCopyWindow);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->windowTitle(), t::kCopyCaption);
  copy->SetTargetDirectory(QString::fromStdString(tmp_.File("out")));
  // The copy is made within the click, so the file can be read on the next line with no waiting.
  copy->findChild<QPushButton*>(pictures_controls::kCopyHere)->click();
  // The copy has the bytes of the source file; the picture is not encoded anew in another form.
  EXPECT_EQ(ReadFile(tmp_.File("out/small.bmp")), Bmp(40, 30));
}

// The real loader, whose thumbnails wait until the event loop has run: a writer that blocked
// the interface thread would never let them through.
class LoaderHeldForTheEventLoop : public PictureLoader {
 public:
  // Keeps only a reference, so the real loader must outlive this object.
  explicit LoaderHeldForTheEventLoop(PictureLoader& real) : real_(real) {}
  std::optional<PictureSize> NaturalSize(const std::string& path) override {
    return real_.NaturalSize(path);
  }
  // Waits in steps of a millisecond until loop_ran is set. Called on the interface thread, it
  // would hold up the very timer that sets the flag. The wait therefore ends after about
  // kHangGuardMs, notes held_out and goes on with the real loader, so that the test fails with a
  // message and does not hang.
  std::optional<Picture> ScaledCopy(const std::string& path, int width, int height) override {
    for (int waited = 0; !loop_ran && waited < testing::kHangGuardMs; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!loop_ran) held_out = true;
    return real_.ScaledCopy(path, width, height);
  }
  bool WriteBmp24(const Picture& picture, const std::string& path) override {
    return real_.WriteBmp24(picture, path);
  }
  // Atomic because two threads share the flags: the timer sets loop_ran on the interface thread,
  // while ScaledCopy reads it and sets held_out on the worker's.
  std::atomic<bool> loop_ran{false};
  std::atomic<bool> held_out{false};

 private:
  PictureLoader& real_;
};

// Writes two pictures with a loader that stands still until the event loop has turned. The writing
// can only end in time if it does not run on the interface thread.
TEST_F(ViewerUiTest, WritingAPicsFileReportsProgressAndStaysResponsive) {
  std::vector<PicsWriteInput> inputs = {{tmp_.File("pics/wide.bmp"), "wide.bmp"},
                                        {tmp_.File("pics/small.bmp"), "small.bmp"}};
  // Declared before the viewer that uses it, so it is destroyed after that viewer.
  LoaderHeldForTheEventLoop loader(loader_);
  // A viewer of its own, because the fixture's already has the plain loader. It shares state_, the
  // dialogs and panel_, so the checks below read the fixture's fakes.
  PictureViewerUi ui{state_, dialogs_, shell_, jobs_, panel_, loader};
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { loader.loop_ran = true; });
  // With an interval of 0 the timer fires as soon as the event loop runs, and not before. That
  // makes loop_ran proof that the loop has turned.
  timer.start(0);
  std::optional<PicsWriteResult> r;
  // The callback writes to the local r, so the test must not end normally before the job has
  // called it; the wait below sees to that.
  ui.WritePicsFileWithProgress(inputs, tmp_.File("out.pics"), true,
                               [&](const PicsWriteResult& written) { r = written; });
  // The call comes back with the work still going on. The end is reported later, when the event
  // loop runs.
  EXPECT_TRUE(ui.WritingPicsFile());
  ASSERT_TRUE(WaitFor([&] { return r.has_value(); }));
  EXPECT_FALSE(ui.WritingPicsFile());
  ASSERT_TRUE(r->ok) << r->error;
  // Checked besides the result, since a held-up loader still delivers its picture in the end and
  // the file would come out right all the same.
  EXPECT_FALSE(loader.held_out) << "the event loop did not run while the worker wrote";
  // The warning comes first and the message that all is done comes last. Only these two ends are
  // checked.
  EXPECT_EQ(dialogs_.messages.front().text, t::kThumbnailWarning);
  EXPECT_EQ(dialogs_.messages.back().text, t::kDone);
  EXPECT_EQ(panel_.hidden, 1);
  ASSERT_FALSE(panel_.bars.empty());
  // The last report has to be bar 1 at 100 percent, so the panel is not put away on a half-filled
  // bar.
  EXPECT_EQ(panel_.bars.back(), std::make_pair(1, 100));
  const std::string bytes = ReadFile(tmp_.File("out.pics"));
  EXPECT_EQ(bytes.substr(12, 3), "abc");
  // A BMP file begins with "BM", so one must start at byte 333 of the file. If the file were
  // shorter than that, substr would throw.
  EXPECT_EQ(bytes.substr(33 + 300, 2), "BM");
}

// One long pass over the strip with 30 files: paging, clicks past the end, deleting with No and
// then Yes, switching tabs and going behind the picture windows. The steps build on each other:
// the counts after the deletion hold only because exactly one file has gone.
TEST_F(ViewerUiTest, TheStripPagesADirectoryAndDeletesOnlyOnYes) {
  std::filesystem::create_directory(tmp_.File("many"));
  // The numbers are padded to two digits, so the order by name is the order by number and p29.bmp
  // comes last.
  for (int i = 0; i < 30; ++i)
    WriteFile(tmp_.File("many/p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bmp"),
              Bmp(8, 6));
  // The strip takes the current directory when it is made, so this has to come before the list is
  // opened.
  std::filesystem::current_path(tmp_.File("many"));
  ui_.OpenFavoritesList("default");  // the strip, made on the current directory
  ui_.ChooseStripTab(false);
  PreviewStripWindow* strip = ui_.Strip();
  ASSERT_NE(strip, nullptr);
  // 1455 / 15 = 97. The width is that of the subwindow around the strip, not of the strip itself.
  EXPECT_EQ(strip->parentWidget()->width(), 97);  // 1455 twips
  auto* bar = strip->findChild<QScrollBar*>(pictures_controls::kStripScroll);
  // How many items fit depends on the strip's height, so everything below is worked out from p and
  // not from a fixed number.
  const int p = strip->page_size();
  EXPECT_FALSE(bar->isHidden());
  // The bar's value is the index of the item in the top slot. With 8 slots the last value would be
  // 22, and slots 0 to 7 would then show items 22 to 29.
  EXPECT_EQ(bar->maximum(), 30 - p);
  bar->setValue(30 - p);
  strip->thumbnails().WaitForDone();
  testing::DeliverPostedEvents();
  EXPECT_FALSE(strip->Slot(p - 1)->pixmap().isNull());
  // The slot after the page's last one stays empty, so no item is drawn past the end.
  EXPECT_TRUE(strip->Slot(p)->pixmap().isNull());
  // Below the last item nothing opens.
  ui_.StripSlotReleased(p, Qt::LeftButton, {});
  EXPECT_TRUE(ui_.PictureWindows().empty());
  // The right button on the last item, then No and Yes to the delete question.
  ui_.StripSlotReleased(p - 1, Qt::RightButton, {});
  // Top item 30 - p and slot p - 1 add up to item 29, the last file.
  EXPECT_EQ(ui_.CurrentStripItem(), tmp_.File("many/p29.bmp"));
  // Removing from a list makes no sense for a directory's files, so the entry is greyed out on the
  // Files tab.
  EXPECT_FALSE(
      strip->RightMenu()->findChild<QAction*>(pictures_controls::kStripRemove)->isEnabled());
  strip->RightMenu()->close();
  // The answers are used up in order: the first DeleteCurrentFile gets No and must leave the file
  // alone, the second gets Yes.
  dialogs_.answers = {Answer::kNo, Answer::kYes};
  ui_.DeleteCurrentFile();
  EXPECT_TRUE(std::filesystem::exists(tmp_.File("many/p29.bmp")));
  // Yes moves it to the desktop's trash (here the test's own), where it can be restored.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // Copied into a string because the pointer from getenv may no longer be good once setenv has
  // changed the variable.
  const std::string saved = data_home ? data_home : "";
  ::setenv("XDG_DATA_HOME", tmp_.File("share").c_str(), 1);
  ui_.DeleteCurrentFile();
  // Put back as it was. A variable that was not set is removed again and not left behind as an
  // empty one.
  if (data_home) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  EXPECT_FALSE(std::filesystem::exists(tmp_.File("many/p29.bmp")));
  // The desktop's trash keeps the file under files and a .trashinfo record under info. The record
  // is needed to restore it, so both are checked.
  EXPECT_TRUE(std::filesystem::exists(tmp_.File("share/Trash/files/p29.bmp")));
  EXPECT_TRUE(std::filesystem::exists(tmp_.File("share/Trash/info/p29.bmp.trashinfo")));
  EXPECT_EQ(dialogs_.questions.back().title, t::kDeleteToTrashTitle);
  ASSERT_EQ(dialogs_.questions.size(), 2u);
  EXPECT_EQ(dialogs_.questions[0].text,
            "Are you sure you wish to delete the file called " + tmp_.File("many/p29.bmp") +
                "? If you do you will not be able to bring it back.");
  EXPECT_EQ(dialogs_.last_icon, Icon::kCritical);
  // No is the preset answer, so pressing Enter without reading deletes nothing.
  EXPECT_EQ(dialogs_.last_default, Answer::kNo);
  // One file fewer makes the range one shorter: the strip has read the directory again after the
  // deletion.
  EXPECT_EQ(bar->maximum(), 29 - p);
  // A tab switch puts the value back to 0.
  ui_.ChooseStripTab(true);
  ui_.ChooseStripTab(false);
  EXPECT_EQ(bar->value(), 0);
  // One second after activation the strip lies behind the picture windows.
  ui_.StripSlotReleased(0, Qt::LeftButton, {});
  ASSERT_EQ(ui_.PictureWindows().size(), 1u);
  // Called directly, so the test does not depend on a window system handing out activation.
  strip->Activated();
  EXPECT_TRUE(strip->behind_timer().isActive());
  // Has to be checked before the timer is started again below, since start(0) replaces the
  // interval.
  EXPECT_EQ(strip->behind_timer().interval(), 1000);
  // The second itself is not waited for: the timer goes off now.
  QSignalSpy went_off(&strip->behind_timer(), &QTimer::timeout);
  strip->behind_timer().start(0);
  ASSERT_TRUE(went_off.wait(testing::kHangGuardMs));
  // Stacking order lists the subwindows from the bottom up, so the front of the list is the one
  // behind all the others.
  const auto order = ui_.Frame()->Area()->subWindowList(QMdiArea::StackingOrder);
  ASSERT_FALSE(order.isEmpty());
  EXPECT_EQ(order.front()->widget(), strip);
}

TEST_F(ViewerUiTest, AFavoriteListOpensFromTheListsWindowAndRemovesEntries) {
  // Three paths and a blank line. One of the paths, gone.bmp, names a file that does not exist.
  WriteFile(tmp_.File("trip.fpl"), tmp_.File("pics/wide.bmp") + "\r\n" + tmp_.File("gone.bmp") +
                                       "\r\n\r\n" + tmp_.File("pics/small.bmp") + "\r\n");
  ui_.ShowFavoriteListsWindow();
  FavoriteListsWindow* lists = ui_.ListsWindow();
  ASSERT_NE(lists, nullptr);
  auto* list = lists->findChild<QListWidget*>(pictures_controls::kListsList);
  ASSERT_EQ(list->count(), 1);
  // An item view takes its mouse events in the viewport, so the click goes there, to the middle of
  // the first row.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  // The blank line is not counted, but the missing file is: the number comes from the list's text
  // and not from what is on the disk.
  EXPECT_EQ(lists->findChild<QLabel*>(pictures_controls::kListsCount)->text(),
            "3 pictures on the list");
  // A single click already makes the list the current one; the double-click below is what opens
  // it.
  EXPECT_EQ(state_.FavoritesListPath, tmp_.File("trip.fpl"));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                     list->visualItemRect(list->item(0)).center());
  testing::DeliverPostedEvents();
  EXPECT_EQ(ui_.ListsWindow(), nullptr);
  ASSERT_NE(ui_.Strip(), nullptr);
  EXPECT_TRUE(ui_.Strip()->FavoritesTab());
  // A window from the favorites view has no directory: it cannot add itself.
  ui_.StripSlotReleased(1, Qt::LeftButton, {});
  // Slot 1 opens a window although the list's second line is the missing file, so that line takes
  // up no slot and the click lands on small.bmp.
  ASSERT_EQ(ui_.PictureWindows().size(), 1u);
  EXPECT_TRUE(ui_.PictureWindows()[0]->directory().empty());
  ui_.StripSlotReleased(0, Qt::RightButton, {});
  ui_.Strip()->RightMenu()->close();
  ui_.RemoveCurrentFromFavorites();
  // Only the line of wide.bmp goes. The missing file and the blank line stay as they were, so
  // slots and lines of the file must not be taken for the same index.
  EXPECT_EQ(ReadFile(tmp_.File("trip.fpl")),
            tmp_.File("gone.bmp") + "\r\n\r\n" + tmp_.File("pics/small.bmp") + "\r\n");
  // Create and the count's empty list.
  ui_.ShowFavoriteListsWindow();
  // Laid ready before the click, because the button asks for the name while click() is still
  // running.
  dialogs_.typed = {std::string("beach")};
  ui_.ListsWindow()->findChild<QPushButton*>(pictures_controls::kListsCreate)->click();
  EXPECT_EQ(ui_.ListsWindow()->findChild<QListWidget*>(pictures_controls::kListsList)->count(), 2);
}

TEST_F(ViewerUiTest, TheListsWindowCopiesTheListAndShowsOnlyTheFaceItOpens) {
  std::filesystem::create_directory(tmp_.File("out"));
  // Different bytes from the picture of the same name, so that it can be told afterwards whether
  // the file was replaced.
  WriteFile(tmp_.File("out/small.bmp"), "there before");
  WriteFile(tmp_.File("trip.fpl"),
            tmp_.File("pics/wide.bmp") + "\r\n" + tmp_.File("pics/small.bmp") + "\r\n");
  state_.FavoritesListPath = tmp_.File("trip.fpl");
  ui_.ShowCopyFavoritesWindow();
  FavoriteListsWindow* lists = ui_.ListsWindow();
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->windowTitle(), t::kCopyFavoritesCaption);
  // isVisibleTo asks whether the widget would be seen if the window were, so hidden parts are told
  // apart from a hidden window. A name that is not found is reported too; otherwise the checks for
  // hidden parts would pass on a missing widget.
  const auto shown = [&](const char* name) {
    QWidget* w = lists->findChild<QWidget*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w && w->isVisibleTo(lists);
  };
  for (const char* name : {pictures_controls::kListsDirList, pictures_controls::kListsDriveList,
                           pictures_controls::kListsFileList, pictures_controls::kListsNewDirectory,
                           pictures_controls::kListsCopyFiles, pictures_controls::kListsCopyCancel})
    EXPECT_TRUE(shown(name)) << name;
  for (const char* name : {pictures_controls::kListsPanel, pictures_controls::kListsWaitText,
                           pictures_controls::kListsOverallBar})
    EXPECT_FALSE(shown(name)) << name;
  EXPECT_EQ(lists->findChild<QPushButton*>(pictures_controls::kListsNewDirectory)->text(),
            "Create a new directory here");
  EXPECT_EQ(lists->findChild<QPushButton*>(pictures_controls::kListsCopyFiles)->text(),
            "Copy files to this directory");

  // A new directory: the lists move into it; then back to the target.
  lists->SetCopyDirectory(QString::fromStdString(tmp_.File("out")));
  dialogs_.typed = {std::string("sub")};
  lists->findChild<QPushButton*>(pictures_controls::kListsNewDirectory)->click();
  // The typed name is made under the directory shown, out, and the window moves into it at once.
  EXPECT_EQ(lists->CopyDirectory().toStdString(), tmp_.File("out/sub"));
  lists->SetCopyDirectory(QString::fromStdString(tmp_.File("out")));
  auto* files = lists->findChild<QListWidget*>(pictures_controls::kListsFileList);
  // The directory now holds sub as well, but the list shows files only.
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->item(0)->text(), "small.bmp");

  // No to the file that was there: it stays, the other is copied, the window closes.
  dialogs_.answers = {Answer::kNo};
  lists->findChild<QPushButton*>(pictures_controls::kListsCopyFiles)->click();
  // The copying runs on after the click, so the results are checked only once CopyingFavorites()
  // is false.
  ASSERT_TRUE(WaitFor([&] { return !ui_.CopyingFavorites(); }));
  // Only small.bmp was there before, so wide.bmp is copied without a question.
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].text,
            tmp_.File("out/small.bmp") + " was already in this directory before the copy. Replace it?");
  EXPECT_EQ(ReadFile(tmp_.File("out/small.bmp")), "there before");
  EXPECT_EQ(ReadFile(tmp_.File("out/wide.bmp")), ReadFile(tmp_.File("pics/wide.bmp")));
  EXPECT_TRUE(dialogs_.messages.empty());
  testing::DeliverPostedEvents();
  EXPECT_EQ(ui_.ListsWindow(), nullptr);
}

// The lists window's buttons of one face share one font size, the size its longest caption needs.
TEST_F(ViewerUiTest, TheListsWindowsButtonsShareOneFontSize) {
  ui_.ShowFavoriteListsWindow();
  ASSERT_NE(ui_.ListsWindow(), nullptr);
  const char* const face[] = {pictures_controls::kListsCreate, pictures_controls::kListsDelete, pictures_controls::kListsEdit, pictures_controls::kListsHelp,
                              pictures_controls::kListsCancel};
  // The first button gives the size that the others are compared with. No point size is fixed
  // here, as it depends on the font in use.
  const double size = ui_.ListsWindow()->findChild<QPushButton*>(face[0])->font().pointSizeF();
  for (const char* name : face) {
    auto* button = ui_.ListsWindow()->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->font().pointSizeF(), size) << name;
    // The caption must fit in the button's width less 12 pixels, measured in the font the button
    // really has.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 12) << name;
  }
}

TEST_F(ViewerUiTest, TheProgressFaceIsTheListsWindowsThird) {
  // Built without a panel, unlike the fixture's viewer, so the progress is shown in its own lists
  // window.
  PictureViewerUi own(state_, dialogs_, shell_, jobs_, loader_);
  ProgressPanel& progress = own.SavPicProgress();
  // With false only the overall bar is shown; Show(true) further down adds the file bar.
  progress.Show(false);
  FavoriteListsWindow* lists = own.ListsWindow();
  ASSERT_NE(lists, nullptr);
  EXPECT_TRUE(lists->isVisible());
  auto* wait = lists->findChild<QLabel*>(pictures_controls::kListsWaitText);
  EXPECT_TRUE(wait->isVisibleTo(lists));
  EXPECT_EQ(wait->text(), "Please wait, wrting files to the disk");
  EXPECT_TRUE(lists->findChild<QWidget*>(pictures_controls::kListsOverallBar)->isVisibleTo(lists));
  EXPECT_FALSE(lists->findChild<QWidget*>(pictures_controls::kListsFileBar)->isVisibleTo(lists));
  EXPECT_FALSE(lists->findChild<QWidget*>(pictures_controls::kListsPanel)->isVisibleTo(lists));
  progress.Show(true);
  progress.SetBar(1, 40);
  EXPECT_TRUE(lists->findChild<QWidget*>(pictures_controls::kListsFileBar)->isVisibleTo(lists));
  // Bar 1 is the file's, so its 40 appears in the file's label.
  EXPECT_EQ(lists->findChild<QLabel*>(pictures_controls::kListsFilePercent)->text(), "40%");
  progress.Hide();
  EXPECT_FALSE(lists->isVisible());
  // The list role afterwards shows none of it.
  own.ShowFavoriteListsWindow();
  // Hide only hid the window. The same one is used again, which is why its progress parts have to
  // be hidden explicitly when it goes back to the lists.
  EXPECT_EQ(own.ListsWindow(), lists);
  EXPECT_EQ(lists->windowTitle(), t::kListsCaption);
  EXPECT_FALSE(wait->isVisibleTo(lists));
  EXPECT_TRUE(lists->findChild<QWidget*>(pictures_controls::kListsPanel)->isVisibleTo(lists));
}

// Writes a PICS file and opens it again in the same viewer, so the thumbnails in the strip are
// those that the writer stored.
TEST_F(ViewerUiTest, ThePicsViewShowsTheStoredThumbnailsAsTheyAre) {
  std::vector<PicsWriteInput> inputs = {{tmp_.File("pics/wide.bmp"), "wide.bmp"},
                                        {tmp_.File("pics/small.bmp"), "small.bmp"}};
  std::optional<PicsWriteResult> written;
  ui_.WritePicsFileWithProgress(inputs, tmp_.File("thumbs.pics"), true,
                                [&](const PicsWriteResult& w) { written = w; });
  // The two jobs must follow each other: the file may be opened only once it has been written in
  // full.
  ASSERT_TRUE(WaitFor([&] { return written.has_value(); }));
  ASSERT_TRUE(written->ok);
  ui_.OpenPicsFile(tmp_.File("thumbs.pics"));
  ASSERT_TRUE(WaitFor([&] { return !ui_.logic().Reading(); }));
  ASSERT_EQ(state_.PreviewSource, 2);
  ASSERT_NE(ui_.Strip(), nullptr);
  ui_.Strip()->thumbnails().WaitForDone();
  testing::DeliverPostedEvents();
  // 81 x 61, as stored: not scaled to the slot's 80 pixels.
  EXPECT_EQ(ui_.Strip()->Slot(0)->pixmap().size(), QSize(81, 61));
  // One picture is 1000 x 300 and the other 40 x 30, yet both thumbnails have the same stored
  // size.
  EXPECT_EQ(ui_.Strip()->Slot(1)->pixmap().size(), QSize(81, 61));
}

TEST_F(ViewerUiTest, TheSelectedTabHasABorderAndAnOpaqueCyanBackground) {
  // The strip starts on the current directory; pics is set before the strip is made.
  std::filesystem::current_path(tmp_.File("pics"));
  ui_.OpenFavoritesList("default");
  PreviewStripWindow* strip = ui_.Strip();
  ASSERT_NE(strip, nullptr);
  auto* files = strip->findChild<QLabel*>(pictures_controls::kFilesLabel);
  auto* favorites = strip->findChild<QLabel*>(pictures_controls::kFavoritesLabel);
  EXPECT_EQ(files->text(), "Files");
  EXPECT_EQ(favorites->text(), "Favorites");
  // Going there, back and there again shows that a tab gives up its marking when left and gets it
  // again when chosen anew.
  for (bool favorites_tab : {true, false, true}) {
    ui_.ChooseStripTab(favorites_tab);
    QLabel* on = favorites_tab ? favorites : files;
    QLabel* off = favorites_tab ? files : favorites;
    // A label paints its background colour only with this switched on. The colour in the palette
    // alone would not be seen.
    EXPECT_TRUE(on->autoFillBackground());
    EXPECT_EQ(on->palette().color(QPalette::Window), QColor(0x00, 0xFF, 0xFF));
    EXPECT_EQ(on->frameShape(), QFrame::Box);
    EXPECT_FALSE(off->autoFillBackground());
    EXPECT_EQ(off->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(on->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The text shows whole in the tab's width.
    EXPECT_LE(QFontMetrics(on->font()).horizontalAdvance(on->text()), on->width());
    // The check marks in the strip's menu follow the tab, although the tab was not chosen through
    // the menu.
    EXPECT_EQ(strip->findChild<QAction*>(pictures_controls::kStripShowFavorites)->isChecked(),
              favorites_tab);
    EXPECT_EQ(strip->findChild<QAction*>(pictures_controls::kStripShowFiles)->isChecked(),
              !favorites_tab);
  }
}

}  // namespace
}  // namespace mimkelv
