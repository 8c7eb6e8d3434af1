/*
 * Runs the real chooser window, with fakes behind it, by setting it up, clicking its controls and
 * reading the widgets back. A test fills a ChooserSetup and calls Open, which may be called again
 * on the same window with other settings. Widgets are found by object name, and a click travels
 * through the window to the shared state, the host or the files kept in the program's directory.
 * The recent directories and the shortcuts come from such files, so a test writes them before it
 * opens or builds the window that shows them.
 */
#include "chooser/ui/file_chooser_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <filesystem>

#include "base/path_rules.h"
#include "base/text_files.h"
#include "chooser/chooser_modes.h"
#include "chooser/directory_shortcuts.h"
#include "chooser/recent_directories.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "fakes/fake_main_window_parts.h"
#include "fakes/fake_shell.h"
#include "platform/qt/qt_job_runner.h"
#include "widgets/directory_list.h"
#include "widgets/twips.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::TempDir;
using testing::WriteFile;

class Host : public ChooserHost {
 public:
  MainWindowParts& MainParts() override { return main; }
  int PickedFileCount() override { return 0; }
  void ShowPickedFileCount(const std::string&) override {}
  // The counter is raised before the comparison, so the answer is true from the first call on and
  // the window never meets a failed display.
  bool ShowSelectedFile() override { return ++shown > 0; }
  bool ShowMergedFile() override { return ++shown > 0; }
  void ResetMainOptions() override {}
  void ShowMainWindow() override {}
  testing::FakeMainWindowParts main;
  int shown = 0;
};

class Routes : public ChooserRoutes {
 public:
  void ReadPicsFile(const std::string& p) override { calls.push_back("pics " + p); }
  void AddChosenFiles(const std::vector<std::string>& names, const std::string& dir) override {
    calls.push_back("add " + std::to_string(names.size()) + " " + dir);
  }
  void ScanPageLinks(const std::string& p) override { calls.push_back("scan " + p); }
  void AddPickedFiles(const std::string& dir, const std::vector<std::string>& names) override {
    calls.push_back("picked " + std::to_string(names.size()) + " " + dir);
  }
  void EncodeWithLibrary(const std::string& p, int kind) override {
    calls.push_back("encode " + std::to_string(kind) + " " + p);
  }
  void YencEncodeFile(const std::string& p) override { calls.push_back("yenc " + p); }
  std::vector<std::string> calls;
};

// These tests turn to the merge page but start no merge, so nothing has to be recorded.
class NoProgress : public ProgressPanel {
 public:
  void Show(bool) override {}
  void SetBar(int, int) override {}
  void Hide() override {}
};

class FileChooserWindowTest : public ::testing::Test {
 protected:
  FileChooserWindowTest() {
    state_.AppDir = app_.path();
    state_.TempDir = app_.File("temp");
    state_.Edition = 2;
    for (const char* f : {"b.mim", "a.htm", "c.HTML", "d.txt"}) WriteFile(files_.File(f), "x");
    std::filesystem::create_directories(files_.File("sub"));
  }
  // A missing name or another type of widget records a failure with the name and still returns
  // null. EXPECT is used because a fatal ASSERT can only stand in a function that returns void.
  template <typename T = QWidget>
  T* Child(const char* name) {
    T* w = window_.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QStringList Files() {
    QStringList names;
    auto* list = Child<QListWidget>("File1");
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }

  // Qt widgets need an application object, so the guard is declared before the window and outlives
  // it.
  testing::QtAppGuard qt_;
  TempDir app_, files_;
  AppState state_;
  Host host_;
  Routes routes_;
  testing::FakeDialogs dialogs_;
  testing::FakeShell shell_;
  testing::FakeProgramControl program_;
  NoProgress progress_;
  QtJobRunner jobs_;
  FileChooserWindow window_{state_, host_, routes_, dialogs_, shell_, program_, progress_, jobs_};
};

TEST_F(FileChooserWindowTest, OpensInTheCallersModeAndListsByPattern) {
  ChooserSetup setup;
  setup.mode = ChooserMode::kOpen;
  setup.caption = kCaptionDecode;
  setup.dir = files_.path();
  setup.dir_height_extra = 100;
  setup.show_images = true;
  setup.panel_background = Rgb{255, 192, 128};
  window_.Open(setup);
  EXPECT_EQ(window_.windowTitle(), "Select a file to decode");
  EXPECT_EQ(window_.size(), QSize(Px(7335), Px(5760)));
  EXPECT_EQ(Files(), (QStringList{"a.htm", "b.mim", "c.HTML", "d.txt"}));
  // dir_height_extra is in twips, so it goes through Px before it is compared with pixels: Dir1 is
  // taller than File1 by Px(100).
  EXPECT_EQ(Child("Dir1")->height(), Child("File1")->height() + Px(100));
  EXPECT_FALSE(Child("Image1")->isHidden());
  EXPECT_EQ(Child("Picture1")->palette().color(QPalette::Window), QColor(255, 192, 128));
  EXPECT_TRUE(Child("List2")->isHidden());
  EXPECT_TRUE(Child("Command10")->isHidden()) << "no yEnc merge in this edition";
  EXPECT_TRUE(Child("Picture4")->isHidden());

  setup.mode = ChooserMode::kCopy;
  setup.caption = kCaptionCopyHtx;
  setup.pattern = "*.htm;*.html";
  setup.dir_height_extra = 0;
  setup.hide_shortcuts = true;
  // Opening the same window again must replace the earlier settings: the list is filtered, with
  // c.HTML matching "*.html" in spite of its case, List2 appears and the shortcuts go. Clicking
  // Option2 then brings back b.mim and d.txt, which makes 4 files.
  window_.Open(setup);
  EXPECT_EQ(Files(), (QStringList{"a.htm", "c.HTML"}));
  EXPECT_FALSE(Child("List2")->isHidden());
  EXPECT_TRUE(Child("Picture2")->isHidden());
  // Qt takes a click on a radio button only over its indicator and caption, so the point is near
  // the left edge and not in the middle.
  QTest::mouseClick(Child<QRadioButton>("Option2"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Files().size(), 4);
}

// The link-finder panel's captions show whole (in a smaller font where they must).
TEST_F(FileChooserWindowTest, TheLinkPanelsCaptionsShowWhole) {
  for (const char* name : {"Option1", "Option2"}) {
    auto* r = Child<QRadioButton>(name);
    const int indicator = r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 8;
    EXPECT_LE(r->fontMetrics().horizontalAdvance(r->text()), r->width() - indicator) << name;
  }
  for (const char* name : {"Label3", "Label4"}) {
    auto* l = Child<QLabel>(name);
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << name;
  }
  auto* definitions = Child<QPushButton>("Command6");
  // Lays the caption out with wrapping in the button's width less 8 pixels. The height of 100000
  // is no real limit, so the result is the height the text needs.
  const QRect need = definitions->fontMetrics().boundingRect(
      QRect(0, 0, definitions->width() - 8, 100000), Qt::TextWordWrap, definitions->text());
  EXPECT_LE(need.height(), definitions->height() - 2);
}

TEST_F(FileChooserWindowTest, SelectingAFileHandsItToTheMainWindow) {
  ChooserSetup setup;
  setup.mode = ChooserMode::kOpen;
  setup.caption = kCaptionDecode;
  setup.dir = files_.path();
  window_.Open(setup);
  auto* list = Child<QListWidget>("File1");
  // The names are listed in the order a.htm, b.mim, c.HTML, d.txt, so row 1 is b.mim.
  list->setCurrentRow(1);
  QTest::mouseClick(Child("Select"), Qt::LeftButton);
  EXPECT_EQ(state_.SelectedName, "b.mim");
  EXPECT_EQ(state_.SelectedDir, files_.path());
  EXPECT_EQ(host_.main.file_label, files_.File("b.mim"));
  EXPECT_EQ(host_.shown, 1);
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(ReadRecentDirectories(app_.path()).front(), files_.path());
}

TEST_F(FileChooserWindowTest, TabsAndTheRecentDirectoriesPage) {
  WriteLinesCrLf(RecentDirectoriesPath(app_.path()), {files_.File("sub")});
  ChooserSetup setup;
  setup.mode = ChooserMode::kOpen;
  setup.caption = kCaptionDecode;
  setup.dir = files_.path();
  setup.show_images = true;
  window_.Open(setup);
  auto* tab = Child<QLabel>("Image1");
  // The tab of the page in front is drawn white, the others grey.
  auto front = [](QLabel* l, int twips_x) {
    // Reads one pixel of the tab picture, at a distance in twips from its left edge: 300 lies on
    // the first tab and 2700 on the second.
    return l->pixmap().toImage().pixelColor(Px(twips_x), l->height() / 2 + 8) == Qt::white;
  };
  EXPECT_TRUE(front(tab, 300));
  EXPECT_FALSE(front(tab, 2700));
  QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(Px(3000), 10));
  EXPECT_FALSE(Child("Picture4")->isHidden()) << "merge page over the chooser page";
  EXPECT_FALSE(front(tab, 300));
  EXPECT_TRUE(front(tab, 2700));
  QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(Px(1000), 10));
  EXPECT_TRUE(Child("Picture4")->isHidden());
  EXPECT_TRUE(front(tab, 300));

  QTest::mouseClick(Child<QLabel>("Image2"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(Child("Picture1")->isHidden());
  auto* recent = Child<QListWidget>("List8");
  // There is one row, though the window was opened in files_: opening a directory does not put it
  // on the list, while selecting a file in it does.
  ASSERT_EQ(recent->count(), 1);
  EXPECT_TRUE(Child("Option3")->isEnabled());
  // An item view gets its mouse events through its viewport, and visualItemRect gives the row in
  // the viewport's coordinates.
  QTest::mouseClick(recent->viewport(), Qt::LeftButton, {},
                    recent->visualItemRect(recent->item(0)).center());
  QApplication::processEvents();
  EXPECT_EQ(Child<DirectoryList>("Dir1")->path().toStdString(), files_.File("sub"));
  EXPECT_FALSE(Child("Picture1")->isHidden());

  QTest::mouseClick(Child<QLabel>("Image2"), Qt::LeftButton, {}, QPoint(10, 10));
  // Option3 empties the list and deletes its file. It ends up unchecked and disabled, as there is
  // nothing left to clear.
  QTest::mouseClick(Child<QRadioButton>("Option3"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(recent->count(), 0);
  EXPECT_FALSE(Child("Option3")->isEnabled());
  EXPECT_FALSE(Child<QRadioButton>("Option3")->isChecked());
  EXPECT_FALSE(std::filesystem::exists(RecentDirectoriesPath(app_.path())));
}

TEST_F(FileChooserWindowTest, TheSetUpsSeparatorLinesAreShown) {
  ChooserSetup setup;
  setup.mode = ChooserMode::kOpen;
  setup.caption = kCaptionDecode;
  setup.dir = files_.path();
  setup.lines_shown = {"Line1", "Line2"};
  window_.Open(setup);
  // isVisibleTo tells whether the line would show if the window did, and takes the parents in
  // between into account, so a line on a hidden panel would fail here.
  EXPECT_TRUE(Child("Line1")->isVisibleTo(&window_));
  EXPECT_TRUE(Child("Line2")->isVisibleTo(&window_));
  EXPECT_FALSE(Child("Line6")->isVisibleTo(&window_));
  setup.lines_shown.clear();
  window_.Open(setup);
  EXPECT_FALSE(Child("Line1")->isVisibleTo(&window_));
}

TEST_F(FileChooserWindowTest, ShortcutsLeadToTheirDirectories) {
  MakeDirectoryShortcut(app_.path(), files_.File("sub"), "Sub folder");
  // The fixture's window_ was built before the shortcut was made, and even before AppDir was set,
  // so a second window is built here to pick it up.
  FileChooserWindow window(state_, host_, routes_, dialogs_, shell_, program_, progress_, jobs_);
  ChooserSetup setup;
  setup.mode = ChooserMode::kOpen;
  setup.caption = kCaptionDecode;
  setup.dir = files_.path();
  window.Open(setup);
  auto* names = window.findChild<QListWidget*>("List1");
  ASSERT_EQ(names->count(), 1);
  EXPECT_EQ(names->item(0)->text(), "Sub folder");
  QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                    names->visualItemRect(names->item(0)).center());
  EXPECT_EQ(window.findChild<DirectoryList*>("Dir1")->path().toStdString(), files_.File("sub"));
}

}  // namespace
}  // namespace mimkelv
