// A picture window's keys: the arrows and Page Up/Down page through the window's directory with
// the neighbours read ahead; Ctrl+D adds the shown picture to the current favorite list.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "pictures/pics_texts.h"
#include "pictures/pictures_controls.h"
#include "pictures/thumbnail.h"
#include "pictures/ui/picture_read_ahead.h"
#include "pictures/ui/picture_viewer_ui.h"
#include "pictures/ui/picture_window.h"
#include "platform/qt/qt_job_runner.h"
#include "platform/qt/qt_picture_loader.h"
#include "support/hang_guard.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {
using testing::ReadFile;
using testing::WriteFile;

struct NoPanel : ProgressPanel {
  void Show(bool) override {}
  void SetBar(int, int) override {}
  void Hide() override {}
};

std::string Bmp(int w, int h) {
  return EncodeBmp24(
      Picture{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xFF336699u)});
}

class PagingTest : public ::testing::Test {
 protected:
  PagingTest() : cwd_(std::filesystem::current_path()) {
    state_.AppDir = tmp_.path();
    state_.TempDir = tmp_.File("temp");
    state_.FavoritesListPath = tmp_.File("default.fpl");
    std::filesystem::create_directory(state_.TempDir);
    std::filesystem::create_directory(dir_);
    // Widths tell the pictures apart; c.jpg cannot be decoded and is stepped over.
    WriteFile(dir_ + "/a.bmp", Bmp(10, 8));
    WriteFile(dir_ + "/B.bmp", Bmp(20, 8));
    WriteFile(dir_ + "/c.jpg", "not a picture");
    WriteFile(dir_ + "/d.bmp", Bmp(40, 8));
    WriteFile(dir_ + "/notes.txt", "x");
  }
  ~PagingTest() override { std::filesystem::current_path(cwd_); }

  PictureWindow* Open(const std::string& name, const std::string& directory) {
    EXPECT_TRUE(
        ui_.OpenPictureWindow(dir_ + "/" + name, name, directory, PictureOrigin::kOpenWindow));
    auto windows = ui_.PictureWindows();
    return windows.empty() ? nullptr : windows.back();
  }
  QWidget* Area(PictureWindow* w) {
    return w->findChild<QWidget*>(pictures_controls::kPictureArea);
  }
  bool ReadAhead(const std::string& name) {
    return QTest::qWaitFor(
        [&] { return ui_.read_ahead().Ready(QString::fromStdString(dir_ + "/" + name)); },
        testing::kHangGuardMs);
  }

  testing::QtAppGuard qt_;
  testing::TempDir tmp_;
  std::string dir_ = tmp_.File("pics");
  std::filesystem::path cwd_;
  AppState state_;
  testing::FakeDialogs dialogs_;
  testing::FakeShell shell_;
  NoPanel panel_;
  QtPictureLoader loader_;
  QtJobRunner jobs_;
  PictureViewerUi ui_{state_, dialogs_, shell_, jobs_, panel_, loader_};
};

TEST_F(PagingTest, ArrowsAndPageKeysStepThroughTheDirectoryAndStopAtItsEnds) {
  PictureWindow* w = Open("B.bmp", dir_);
  ASSERT_NE(w, nullptr);
  const QSize size = w->size();
  // Both neighbours are read while B.bmp is looked at.
  EXPECT_TRUE(ReadAhead("a.bmp"));
  EXPECT_TRUE(ReadAhead("c.jpg"));
  const struct {
    Qt::Key key;
    const char* caption;
    int width;  // of the picture then shown
  } steps[] = {
      {Qt::Key_Right, "d.bmp", 40},  // c.jpg cannot be decoded: stepped over
      {Qt::Key_Right, "d.bmp", 40},  // the last picture: no further
      {Qt::Key_PageUp, "B.bmp", 20},   {Qt::Key_Left, "a.bmp", 10},
      {Qt::Key_Left, "a.bmp", 10},  // the first picture: no further back
      {Qt::Key_PageDown, "B.bmp", 20},
  };
  for (const auto& s : steps) {
    QTest::keyClick(Area(w), s.key);
    EXPECT_EQ(w->windowTitle().toStdString(), s.caption);
    EXPECT_EQ(w->view().reference_width(), s.width) << s.caption;
  }
  // The window keeps its size; the neighbours of the picture now shown are read ahead.
  EXPECT_EQ(w->size(), size);
  EXPECT_TRUE(ReadAhead("a.bmp"));
  EXPECT_EQ(ui_.PictureWindows().size(), 1u);
}

TEST_F(PagingTest, APagedWindowKeepsStretchModeAndTheScrollBarSwitch) {
  PictureWindow* w = Open("a.bmp", dir_);
  ASSERT_NE(w, nullptr);
  w->ToggleStretchMode();
  w->ToggleScrollBars();
  QTest::keyClick(Area(w), Qt::Key_Right);
  EXPECT_EQ(w->windowTitle(), "B.bmp");
  EXPECT_TRUE(w->view().stretch());
  EXPECT_FALSE(w->view().scroll_bars_on());
  EXPECT_EQ(w->view().reference_width(), 20);
}

TEST_F(PagingTest, CtrlDAddsTheShownPictureToTheCurrentList) {
  PictureWindow* w = Open("a.bmp", dir_);
  ASSERT_NE(w, nullptr);
  QTest::keyClick(Area(w), Qt::Key_D, Qt::ControlModifier);
  QTest::keyClick(Area(w), Qt::Key_Right);
  QTest::keyClick(Area(w), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(ReadFile(state_.FavoritesListPath), dir_ + "/a.bmp\r\n" + dir_ + "/B.bmp\r\n");
  EXPECT_TRUE(dialogs_.messages.empty());
  // Once more: the list already has it.
  QTest::keyClick(Area(w), Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, dir_ + "/B.bmp" + pics_texts::kAlreadyOnList);
}

TEST_F(PagingTest, AWindowWithoutADirectoryNeitherPagesNorAdds) {
  // As a window opened from the favorites view.
  PictureWindow* w = Open("B.bmp", "");
  ASSERT_NE(w, nullptr);
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) QTest::keyClick(Area(w), key);
  QTest::keyClick(Area(w), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(w->windowTitle(), "B.bmp");
  EXPECT_FALSE(std::filesystem::exists(state_.FavoritesListPath));
}

}  // namespace
}  // namespace mimkelv
