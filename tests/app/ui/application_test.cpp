// The program as its wiring joins the subsystems: routes to parts not built yet, and the file
// chooser filling the main window's create panel.
#include "app/ui/application.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/app_texts.h"
#include "app/ui/main_window.h"
#include "chooser/ui/file_chooser_window.h"
#include "htx/ui/htx_ui.h"
#include "htx/ui/htx_viewer_window.h"
#include "htx/ui/picture_book_wizard_window.h"
#include "pictures/pics_format.h"
#include "pictures/thumbnail.h"
#include "pictures/ui/favorite_lists_window.h"
#include "pictures/ui/picture_viewer_ui.h"
#include "pictures/ui/picture_window.h"
#include "pictures/ui/preview_strip_window.h"
#include "pictures/ui/viewer_windows.h"
#include "widgets/directory_list.h"
#include "platform/qt/qt_picture_loader.h"
#include "widgets/twips.h"
#include "system/ui/registry_editor_window.h"
#include "support/hang_guard.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

// Runs the real Application with its windows and reaches widgets by object name. Members are built
// in declaration order, and Qt needs its application object before a widget exists, so qt_ must
// stay ahead of app_. Destruction runs the other way: app_ goes before tmp_ and qt_.
class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() : cwd_(std::filesystem::current_path()) {
    ::setenv("MIMKELV_APPDIR", tmp_.File("app").c_str(), 1);
    std::filesystem::create_directories(tmp_.File("app"));
    // app_ already exists when this body runs, so its directories are set in the state directly.
    app_.state().AppDir = tmp_.File("app");
    app_.state().AppParentDir = tmp_.path();
  }
  // Leaves the directory of tmp_ before that member is destroyed, as a test may have changed the
  // current directory.
  ~ApplicationTest() override { std::filesystem::current_path(cwd_); }

  // Runs action and returns the text of each message box it shows, closing each.
  std::vector<std::string> MessagesOf(const std::function<void()>& action) {
    std::vector<std::string> shown;
    // A message box blocks action in its own event loop, where this timer still fires: every 5 ms
    // it looks for an active modal box, keeps its text and accepts it, which lets action go on. An
    // empty result therefore means that no blocking message box came up. Modal windows of other
    // types are not closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown.push_back(box->text().toStdString());
        box->accept();
      }
    });
    closer.start(5);
    action();
    return shown;
  }
  // Looks through the whole tree below parent, so the window passed in matters: "Text2", for one,
  // names a box in the main window and another in the registry editor.
  template <typename T = QWidget>
  T* Child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(name);
    // ASSERT macros need a void function, so a missing child is recorded by name and null goes
    // back to the caller.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  testing::QtAppGuard qt_;
  testing::TempDir tmp_;
  std::filesystem::path cwd_;
  Application app_;
};

TEST_F(ApplicationTest, TheFavoriteListEntryOpensTheListsWindow) {
  QAction* action = app_.window().findChild<QAction*>("ofpl");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(MessagesOf([action] { action->trigger(); }).empty());
  ASSERT_NE(app_.pictures().ListsWindow(), nullptr);
  EXPECT_TRUE(app_.pictures().ListsWindow()->isVisible());
  EXPECT_EQ(app_.pictures().ListsWindow()->windowTitle(), "Favorite Picture Lists");
}

TEST_F(ApplicationTest, ThePictureChoicesOfTheCreatePanelOpenThePictureBookWizard) {
  // The encoding frame as the wizard's HTX mode shows it.
  Child<QRadioButton>(&app_.window(), "Opti(2)")->click();
  // The click on Opti(2) sets these captions, so they confirm that the panel is in HTX mode before
  // the choices are used.
  EXPECT_EQ(Child<QRadioButton>(&app_.window(), "Option2(1)")->text(),
            "Make a PICS file from pictures only");
  EXPECT_EQ(Child<QRadioButton>(&app_.window(), "Option2(2)")->text(),
            "Make an HTX file from pictures only");
  const struct {
    const char* choice;
    const char* caption;
  } cases[] = {{"Option2(1)", "PICS Multiple Picture File Maker"},
               {"Option2(2)", "HTX  Picture Book / Photo Album Maker"}};
  // The second choice is made without closing the wizard that the first one opened; the title must
  // follow the new choice all the same.
  for (const auto& c : cases) {
    EXPECT_TRUE(MessagesOf([&] { Child<QRadioButton>(&app_.window(), c.choice)->click(); }).empty());
    ASSERT_NE(app_.htx().wizard(), nullptr) << c.choice;
    EXPECT_EQ(app_.htx().wizard()->objectName(), "HtxWiz");
    EXPECT_EQ(app_.htx().wizard()->windowTitle(), c.caption);
    EXPECT_TRUE(app_.htx().wizard()->isVisible());
  }
}

TEST_F(ApplicationTest, ThePictureEntryOpensTheViewerFrameWithItsOpenWindow) {
  QAction* action = app_.window().findChild<QAction*>("mpics");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(MessagesOf([action] { action->trigger(); }).empty());
  ASSERT_NE(app_.pictures().Frame(), nullptr);
  EXPECT_EQ(app_.pictures().Frame()->objectName(), "frmMDI");
  ASSERT_NE(app_.pictures().OpenWindow(), nullptr);
}

// Both menu entries lead to one editor window. The ZIP entry fills it with the program's path and
// "ZIP"; the other shows an explanation and leaves the same boxes empty. Pointing the XDG
// directories into tmp_ keeps the test away from the user's own settings and lets the end check
// that neither directory was created.
TEST_F(ApplicationTest, TheHelpMenuOpensTheAssociationEditorForZipOrEmptyAfterItsExplanation) {
  ::setenv("XDG_DATA_HOME", tmp_.File("xdg-data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", tmp_.File("xdg-config").c_str(), 1);
  auto* zip = app_.window().findChild<QAction*>("mkzipdef");
  auto* other = app_.window().findChild<QAction*>("reged");
  ASSERT_TRUE(zip && other);

  EXPECT_TRUE(MessagesOf([zip] { zip->trigger(); }).empty());
  RegistryEditorWindow* regd = app_.registry_editor();
  ASSERT_NE(regd, nullptr);
  EXPECT_TRUE(regd->isVisible());
  EXPECT_EQ(regd->windowTitle(), "Simple Registry Defaults Editor");
  EXPECT_EQ(Child<QLineEdit>(regd, "Text1")->text(), QCoreApplication::applicationFilePath());
  EXPECT_EQ(Child<QLabel>(regd, "Label4")->text(), QCoreApplication::applicationFilePath());
  EXPECT_EQ(Child<QLineEdit>(regd, "Text2")->text(), "");
  EXPECT_EQ(Child<QLineEdit>(regd, "Text3")->text(), "ZIP");

  const auto shown = MessagesOf([other] { other->trigger(); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].starts_with("    This program comes with a little editor")) << shown[0];
  // The same window serves again, so what the ZIP entry put in its boxes has to be cleared.
  EXPECT_EQ(app_.registry_editor(), regd);
  for (const char* box : {"Text1", "Text2", "Text3"}) {
    EXPECT_EQ(Child<QLineEdit>(regd, box)->text(), "") << box;
  }
  EXPECT_FALSE(std::filesystem::exists(tmp_.File("xdg-data")));
  EXPECT_FALSE(std::filesystem::exists(tmp_.File("xdg-config")));
}

// Walks the create panel to the step where files are added, then lets the chooser hand its
// selection back to the main window. Two files go in, so List1 must hold two entries and Label12
// must read "2 files".
TEST_F(ApplicationTest, CopiedFilesAreCountedOnTheCreatePanel) {
  const std::string src = tmp_.File("src");
  std::filesystem::create_directory(src);
  for (const char* n : {"one.txt", "two.txt"}) testing::WriteFile(tmp_.File("src/") + n, n);
  MainWindow& main = app_.window();
  app_.dispatcher().RunMainOption(2);
  Child<QRadioButton>(&main, "Opti(1)")->click();
  auto* next = Child<QPushButton>(&main, "Command1");
  // This click leaves the directory step; the name typed after it is taken by the second click.
  next->click();
  Child<QLineEdit>(&main, "Text2")->setText("packed");
  next->click();
  Child<QPushButton>(&main, "cmdAddToList")->click();

  FileChooserWindow* chooser = app_.chooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), "Select files to copy into a new ZIP file");
  // Setting the path refills File1, so the count is read only after it.
  Child<DirectoryList>(chooser, "Dir1")->setPath(QString::fromStdString(src));
  auto* files = Child<QListWidget>(chooser, "File1");
  ASSERT_EQ(files->count(), 2);
  files->selectAll();
  EXPECT_TRUE(MessagesOf([chooser] { chooser->logic().ChooserSelect(); }).empty());

  EXPECT_EQ(Child<QListWidget>(&main, "List1")->count(), 2);
  auto* count = main.findChild<QLabel*>("Label12");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "2 files");
  EXPECT_EQ(count->x(), Px(210));
  // isVisibleTo asks whether the label would show along with the panel area, so the check does not
  // depend on the main window being on screen.
  EXPECT_TRUE(count->isVisibleTo(main.CreatePanelArea()));
  EXPECT_EQ(Child<QLabel>(&main, "Label4")->text().toStdString(),
            "Step Four - Copy files into the zip file and compress them.");
}

// Follows a PICS file from packing to viewing: the test writes it, picks it in the chooser, waits
// for the reading job, then compares the unpacked pictures and opens one from the strip.
TEST_F(ApplicationTest, APicsFileChosenInTheChooserOpensInTheViewer) {
  // A PICS file with thumbnails, as "pics pack --thumbnails" writes it, beside nothing else.
  const std::string photos = tmp_.File("photos");
  std::filesystem::create_directories(photos);
  app_.state().TempDir = tmp_.File("app/temp");
  std::filesystem::create_directories(app_.state().TempDir);
  // The two sizes differ in width and height, so the size of the window opened at the end tells
  // which picture it holds.
  const struct {
    const char* name;
    int width, height;
  } pictures[] = {{"beach.png", 120, 90}, {"hill.png", 60, 160}};
  std::vector<PicsWriteInput> inputs;
  for (const auto& p : pictures) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x80, 0xC0));
    const std::string path = tmp_.File(p.name);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    inputs.push_back({path, p.name});
  }
  // The thumbnail callback below holds this by reference, so it has to outlive the WritePicsFile
  // call.
  QtPictureLoader loader;
  const PicsWriteResult written = WritePicsFile(
      inputs, photos + "/trip.pics",
      [&loader](const std::vector<std::string>& paths) {
        return MakeThumbnailFields(loader, paths, nullptr);
      },
      nullptr);
  ASSERT_TRUE(written.ok) << written.error;

  // "Select/Open/View a file": the chooser, the PICS file picked in it, "Select".
  EXPECT_TRUE(MessagesOf([this] { app_.dispatcher().RunMainOption(1); }).empty());
  FileChooserWindow* chooser = app_.chooser();
  ASSERT_NE(chooser, nullptr);
  Child<DirectoryList>(chooser, "Dir1")->setPath(QString::fromStdString(photos));
  auto* files = Child<QListWidget>(chooser, "File1");
  const auto found = files->findItems("trip.pics", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  files->setCurrentItem(found[0]);
  // The file is read by a job; whatever it says comes before the job is over.
  EXPECT_TRUE(MessagesOf([&] {
                Child<QPushButton>(chooser, "Select")->click();
                // Waiting inside the action keeps the timer that closes boxes alive until the job
                // ends, and qWaitFor processes events meanwhile. A failed ASSERT leaves only the
                // lambda.
                ASSERT_TRUE(QTest::qWaitFor([&] { return !app_.pictures().logic().Reading(); },
                                            testing::kHangGuardMs));
              }).empty());

  // The viewer shows the file's thumbnails in its strip; the pictures are in TempDir as packed.
  PictureViewerUi& viewer = app_.pictures();
  ASSERT_NE(viewer.Frame(), nullptr);
  EXPECT_TRUE(viewer.Frame()->isVisible());
  EXPECT_EQ(app_.state().PreviewSource, 2);
  ASSERT_NE(viewer.Strip(), nullptr);
  // Compared byte for byte: a picture must come out of the PICS file exactly as it went in, with
  // no second encoding.
  for (const auto& p : pictures) {
    EXPECT_EQ(testing::ReadFile(app_.state().TempDir + "/" + p.name), testing::ReadFile(tmp_.File(p.name)))
        << p.name;
  }
  // A click on the second thumbnail opens that picture in a window of TempDir.
  viewer.StripSlotReleased(1, Qt::LeftButton, {});
  // Slots count from 0, so slot 1 is hill.png, which the 60 by 160 size below confirms.
  ASSERT_EQ(viewer.PictureWindows().size(), 1u);
  PictureWindow* window = viewer.PictureWindows()[0];
  EXPECT_EQ(window->windowTitle(), "hill.png");
  EXPECT_EQ(window->directory(), app_.state().TempDir);
  EXPECT_EQ(window->view().reference_width(), 60);
  EXPECT_EQ(window->view().reference_height(), 160);
}

}  // namespace
}  // namespace mimkelv
