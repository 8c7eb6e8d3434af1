/*
 * Works the real editor window with fake dialogs and a temporary desktop, finding controls by
 * object name and using clicks, typed keys and emitted signals. It checks the layout, what the
 * picker lists, and a whole pass from browsing to binding. Each test opens the window first,
 * because Qt reports a child as visible only while its parents are shown.
 */
#include "system/ui/registry_editor_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "fakes/fake_dialogs.h"
#include "widgets/directory_list.h"
#include "widgets/twips.h"
#include "support/qt_app.h"
#include "system/association.h"
#include "system/xdg_fixture.h"

namespace mimkelv {
namespace {

// Reports false, yet the full pass below still expects the "Yea" message.
bool NoUpdate(const std::string&) { return false; }

struct RegistryEditorWindowTest : ::testing::Test {
  // Stands first because Qt widgets need an application object. Members are destroyed in reverse
  // order, so the window is gone before the guard, the desk and the dialogs.
  testing::QtAppGuard app;
  testing::XdgDesk desk;
  testing::FakeDialogs dialogs;
  RegistryEditorWindow window{dialogs, desk.dirs, NoUpdate};

  template <typename T = QWidget>
  T* Child(const char* name) {
    T* w = window.findChild<T*>(name);
    // Records a failure but does not leave the function, so a null pointer still reaches the
    // caller. The layout loop therefore asserts on the result again before using it.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QStringList Files() {
    QStringList out;
    auto* list = Child<QListWidget>("File1");
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
};

TEST_F(RegistryEditorWindowTest, EveryControlStandsWhereTheLayoutPutsIt) {
  window.OpenEmpty();
  EXPECT_EQ(window.windowTitle(), "Simple Registry Defaults Editor");
  // Expected sizes go through the same Px conversion as the layout, so the tables can keep the
  // layout's own units.
  EXPECT_EQ(window.width(), Px(6765));
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(224, 224, 224));
  const struct {
    const char* name;
    const char* text;  // nullptr: a box
    int left, top;
  } cases[] = {
      {"Label1", "Name of program to set in registry to set as default for certain types of files:",
       120, 120},
      {"Text1", nullptr, 240, 360},
      {"Command1", "Browse", 4680, 380},
      {"Label3", "Name of icon to show for files types to be opened with program mentioned above",
       120, 760},
      {"Label5", "Note: leave blank if you wish to use the programs own icon", 600, 960},
      {"Text2", nullptr, 240, 1200},
      {"Command2", "Browse", 4680, 1225},
      {"Label6", "Type of files to open into the program above by double clicking on them", 120,
       1560},
      {"Text3", nullptr, 240, 1800},
      {"Label7",
       "Type the extension on the left or browse to find a file of the type you wish to set to "
       "the program above to automatically open with them with",
       1440, 1800},
      {"Command3", "Browse", 5160, 1920},
      {"Command4", "Set into registry", 1080, 2520},
      {"Command5", "End", 3600, 2520},
  };
  for (const auto& c : cases) {
    QWidget* w = Child(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pos(), QPoint(Px(c.left), Px(c.top))) << c.name;
    // The cast gives null for any other widget type, so the boxes, whose text is nullptr in the
    // table, reach neither text comparison.
    if (auto* label = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(label->text(), c.text) << c.name;
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(button->text(), c.text) << c.name;
    }
  }
  EXPECT_EQ(Child("Text1")->width(), Px(4335));
  EXPECT_EQ(Child("Text2")->width(), Px(4335));
  EXPECT_EQ(Child("Text3")->size(), QSize(Px(975), Px(480)));
  EXPECT_DOUBLE_EQ(Child("Text3")->font().pointSizeF(), 13.5);
  EXPECT_TRUE(Child<QLineEdit>("Text1")->isReadOnly());
  EXPECT_TRUE(Child<QLineEdit>("Text2")->isReadOnly());
  EXPECT_FALSE(Child<QLineEdit>("Text3")->isReadOnly());
  // isHidden asks about the widget's own state. A negated isVisible would also hold if only a
  // parent were hidden.
  EXPECT_TRUE(Child("Label4")->isHidden());
  EXPECT_TRUE(Child("Frame1")->isHidden());
  EXPECT_EQ(Child("Frame1")->pos(), QPoint(0, Px(120)));
  EXPECT_EQ(Child<QLabel>("Label2")->text(), "Choose");
  EXPECT_EQ(Child("Label2")->pos(), QPoint(Px(2640), Px(1800)));
}

TEST_F(RegistryEditorWindowTest, ThePickerListsWhatEachBrowseButtonLooksFor) {
  const std::string dir = desk.tmp.File("pick");
  // Program sets the execute bits and Write does not, so "viewer" is the only file here that the
  // program filter accepts.
  desk.Program("pick/viewer");
  for (const char* f : {"pick/a.ico", "pick/b.png", "pick/c.svg", "pick/notes.txt", "pick/README"}) {
    desk.Write(f, "x");
  }
  window.OpenEmpty();
  // The folder is set once, before any browsing. Each button click must therefore refill the list
  // for its own mode without a change of folder.
  Child<DirectoryList>("Dir1")->setPath(QString::fromStdString(dir));
  const struct {
    const char* button;
    const char* heading;
    // The order ignores case: "README" stands between "notes.txt" and "viewer", where a plain byte
    // comparison would put it first.
    QStringList files;
  } cases[] = {
      {"Command1", "Choose a program", {"viewer"}},
      {"Command2", "Choose an icon", {"a.ico", "b.png", "c.svg"}},
      {"Command3", "Select a file type", {"a.ico", "b.png", "c.svg", "notes.txt", "README", "viewer"}},
  };
  for (const auto& c : cases) {
    Child<QPushButton>(c.button)->click();
    EXPECT_TRUE(Child("Frame1")->isVisible()) << c.button;
    EXPECT_EQ(Child<QLabel>("Label2")->text(), c.heading);
    EXPECT_EQ(Files(), c.files) << c.button;
    // Closes the picker, so the next round's visibility check depends on its own button.
    Child<QPushButton>("Command7")->click();
    EXPECT_FALSE(Child("Frame1")->isVisible()) << c.button;
  }
}

TEST_F(RegistryEditorWindowTest, PickAProgramTypeAnExtensionAndSetIt) {
  // The desk's constructor already put view.exe in this folder, which is why the list is expected
  // to hold one entry.
  const std::string dir = desk.tmp.File("tools");
  window.OpenEmpty();
  Child<QPushButton>("Command1")->click();
  Child<DirectoryList>("Dir1")->setPath(QString::fromStdString(dir));
  auto* files = Child<QListWidget>("File1");
  // Stops the test on an empty list, where item(0) would be null.
  ASSERT_EQ(files->count(), 1);
  files->setCurrentRow(0);
  // Activating the entry selects it, as "Select" does.
  emit files->itemActivated(files->item(0));
  EXPECT_FALSE(Child("Frame1")->isVisible());
  EXPECT_EQ(Child<QLineEdit>("Text1")->text().toStdString(), desk.program);
  // This hidden label carries the class name from the picker to the binding.
  EXPECT_EQ(Child<QLabel>("Label4")->text(), "view.exe");

  Child<QLineEdit>("Text3")->setText(".txt");
  // The question is asked during the click, so its answer has to be queued first.
  dialogs.answers = {Answer::kYes};
  Child<QPushButton>("Command4")->click();
  EXPECT_EQ(Child<QLineEdit>("Text3")->text(), "txt");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Yea");
  // The entry's file name is built around the class name: "view.exe" gives
  // "mimkelv-view.exe.desktop".
  EXPECT_EQ(FindDesktopEntry(desk.dirs, "mimkelv-view.exe.desktop")->exec,
            (std::vector<std::string>{desk.program, "%f"}));
  EXPECT_TRUE(Child<QLabel>("Label8")->text().startsWith(
      ".txt files (text/plain) open with view.exe"));

  Child<QPushButton>("Command5")->click();
  EXPECT_FALSE(window.isVisible());
}

// The default line follows the extension box as the user types, before anything is set.
TEST_F(RegistryEditorWindowTest, TheDefaultLineFollowsTheTypedExtension) {
  window.OpenForZip(desk.program, desk.tmp.path());
  auto* line = Child<QLabel>("Label8");
  EXPECT_NE(line->text().indexOf(".zip files (application/zip)"), -1) << line->text().toStdString();
  auto* extension = Child<QLineEdit>("Text3");
  // With the old text selected, the first key replaces "ZIP" instead of adding to it.
  extension->selectAll();
  // Sends real key events, one for each character, so the line is tested against typing and not
  // against a text set by code.
  QTest::keyClicks(extension, ".KVX");
  EXPECT_EQ(line->text().indexOf(".zip"), -1) << line->text().toStdString();
  // Case is ignored because the line may show the extension in small letters.
  EXPECT_NE(line->text().indexOf("KVX", 0, Qt::CaseInsensitive), -1) << line->text().toStdString();
}

// A file name with a line break shows as one line in the picker and is still the file chosen.
TEST_F(RegistryEditorWindowTest, APickedNameWithALineBreakShowsAsOneLine) {
  const std::string program = desk.Program("odd/two\nlines");
  window.OpenEmpty();
  Child<QPushButton>("Command1")->click();
  Child<DirectoryList>("Dir1")->setPath(QString::fromStdString(desk.tmp.File("odd")));
  auto* files = Child<QListWidget>("File1");
  ASSERT_EQ(files->count(), 1);
  // The line break is replaced for display only. The full path checked below holds the real name,
  // so the choice cannot be read back from the shown text.
  EXPECT_EQ(files->item(0)->text(), "two?lines");
  files->setCurrentRow(0);
  emit files->itemActivated(files->item(0));
  EXPECT_EQ(Child<QLineEdit>("Text1")->text().toStdString(), program);
}

}  // namespace
}  // namespace mimkelv
