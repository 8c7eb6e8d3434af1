/*
 * Runs the Qt back ends against the real toolkit: pictures written to a temporary folder and read
 * back, controls driven through their object names, and a program started with one awkward
 * argument. The tests call EnsureQtApp before they touch Qt, as widgets need an application
 * object. That call also installs the message handler that turns a critical Qt message into a test
 * failure.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QThread>

#include "base/file_ops.h"
#include "widgets/qt_form_view.h"
#include "platform/qt/qt_picture_loader.h"
#include "platform/qt/qt_shell.h"
#include "support/hang_guard.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

TEST(QtPictureLoaderTest, WritesReadsAndMirrors) {
  testing::EnsureQtApp();
  testing::TempDir tmp;
  QtPictureLoader loader;
  // Two rows of three 0xAARRGGBB pixels: red, green, blue, then black, white, grey. Alpha is FF
  // throughout because 24 bits per pixel keep none, and three pixels make 9 bytes, which BMP pads
  // to 12 per row.
  Picture p{3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0xFF808080}};
  const std::string path = tmp.File("p.bmp");
  ASSERT_TRUE(loader.WriteBmp24(p, path));
  EXPECT_EQ(loader.NaturalSize(path), (PictureSize{3, 2}));
  const auto same = loader.ScaledCopy(path, 3, 2);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->pixels, p.pixels);
  // A negative width mirrors left to right: red, green, blue comes back as blue, green, red.
  const auto mirrored = loader.ScaledCopy(path, -3, 2);
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->pixels[0], 0xFF0000FFu);
  EXPECT_EQ(mirrored->pixels[2], 0xFFFF0000u);
  EXPECT_FALSE(loader.NaturalSize(tmp.File("none.bmp")));
  // Two by two needs four pixels and one is given.
  EXPECT_FALSE(loader.WriteBmp24(Picture{2, 2, {1}}, tmp.File("bad.bmp")));
  EXPECT_FALSE(FileExists(tmp.File("bad.bmp")));
}

TEST(QtFormViewTest, NamedControlsMenusAndExclusiveOptions) {
  testing::EnsureQtApp();
  QMainWindow w;
  w.setObjectName("swit");
  // The view exists before the controls and their names, so a list gathered in its constructor
  // would miss them.
  QtFormView view(&w);
  auto* panel = new QWidget(&w);
  w.setCentralWidget(panel);
  auto* a = new QRadioButton("a", panel);
  a->setObjectName("Opt(1)");
  auto* b = new QRadioButton("b", panel);
  b->setObjectName("Opt(2)");
  auto* label = new QLabel(panel);
  label->setObjectName("Label3");
  QMenu* menu = w.menuBar()->addMenu("XP");
  menu->setObjectName("xpmen");
  QAction* item = menu->addAction("item");
  item->setObjectName("xpth");
  item->setCheckable(true);

  view.SetText("swit", "Caption");
  EXPECT_EQ(w.windowTitle(), "Caption");
  view.SetText("Label3", "/x/a.mim");
  EXPECT_EQ(view.Text("Label3"), "/x/a.mim");
  // Radio buttons with one parent exclude each other, so checking the second clears the first.
  view.SetChecked("Opt(1)", true);
  view.SetChecked("Opt(2)", true);
  EXPECT_FALSE(a->isChecked());
  // Qt ignores a plain setChecked(false) on the checked button of an exclusive group.
  view.SetChecked("Opt(2)", false);  // an exclusive button can still be cleared
  EXPECT_FALSE(b->isChecked());
  view.SetVisible("xpmen", false);
  EXPECT_FALSE(menu->menuAction()->isVisible());
  EXPECT_FALSE(view.Visible("xpmen"));
  view.SetChecked("xpth", true);
  EXPECT_TRUE(view.Checked("xpth"));
  // Fifteen view units make a pixel: 150 / 15 = 10 and 300 / 15 = 20.
  view.Move("Label3", 150, 300);
  EXPECT_EQ(label->pos(), QPoint(10, 20));
  EXPECT_EQ(view.Left("Label3"), 150);
  view.SetForeColor("Label3", Rgb{1, 2, 3});
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(1, 2, 3));
#ifdef QT_NO_DEBUG
  testing::CriticalMessages reported;
  EXPECT_EQ(view.Text("no such control"), "");
  view.SetText("no such control", "ignored");
  EXPECT_EQ(reported.messages,
            std::vector<std::string>(2, "window swit has no control named no such control"));
#else
  // A debug build (the sanitizers') stops at the unknown name.
  EXPECT_DEATH(view.Text("no such control"), "unknown control name");
#endif
}

TEST(QtShellTest, ProgramArgumentsPassWholeWithoutAShell) {
  testing::EnsureQtApp();
  testing::TempDir tmp;
  QtShell shell;
  // A shell would split this at the space and touch a file named "a".
  const std::string target = tmp.File("a b; touch c");
  ASSERT_TRUE(shell.StartProgram("/usr/bin/touch", {target}));
  // The program runs detached: its file is all there is to wait for.
  QElapsedTimer t;
  t.start();
  while (!FileExists(target) && t.elapsed() < testing::kHangGuardMs) QThread::msleep(10);
  EXPECT_TRUE(FileExists(target));
  EXPECT_FALSE(FileExists(tmp.File("c")));
  EXPECT_FALSE(FileExists(tmp.File("a")));
  EXPECT_FALSE(shell.StartProgram(tmp.File("no such program"), {}));
  std::string help;
  shell.SetHelpViewer([&](const std::string& f) { help = f; });
  shell.OpenHelp("mimkelv.hlp");
  EXPECT_EQ(help, "mimkelv.hlp");
}

}  // namespace
}  // namespace mimkelv
