/*
 * Checks the window that asks for a file's kind and name when a posting gives none. DecodeToolsUi
 * opens it, the tests click and type in the real widgets, and the fakes supply the typed name and
 * the answers. The outcome is read from the copy written beside the source file, from AppState and
 * from the count of program ends.
 */
#include "decode/ui/naming_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "decode/ui/decode_tools_ui.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "widgets/twips.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::FakeProgramControl;
using testing::FakeShell;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// tools is given state, the fakes and main, so it is declared after them. SetUp sets
// DecodeSourcePath before any test opens the window, and the copy is later written in that same
// folder.
struct NamingFixture : ::testing::Test {
  testing::QtAppGuard app;
  TempDir dir;
  AppState state;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeProgramControl program;
  QWidget main;
  DecodeToolsUi tools{state, dialogs, shell, program, &main, "/bin/true"};
  const std::string data = std::string(76, 'B');

  void SetUp() override {
    state.DecodeSourcePath = dir.File("data.mim");
    WriteFile(state.DecodeSourcePath, data + "\r\n" + data + "\r\n");
  }
  // Call this only after OpenNamingWindow, since the lookup starts from the window that call
  // makes.
  template <typename T>
  T* Child(const char* name) {
    return tools.naming()->findChild<T*>(name);
  }
};

TEST_F(NamingFixture, OpensAsTheLayoutPlacesItWithTheHint) {
  tools.OpenNamingWindow("It appears to be a Jpg file");
  NamingWindow* w = tools.naming();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  // The window is not modal, so OpenNamingWindow returns at once and the test can go on to work
  // its widgets.
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "File name not found");
  EXPECT_EQ(Child<QLabel>("Label3")->text(), "It appears to be a Jpg file");
  const struct {
    const char* name;
    const char* caption;
    int left;
    int top;
  } options[] = {{"Option1(1)", ".jpg", 240, 1920},
                 {"Option1(4)", ".pdf", 1080, 1920},
                 {"Option1(5)", ".htm", 1920, 1920},
                 {"Option1(2)", ".gif", 240, 2280},
                 {"Option1(3)", ".doc", 240, 2640}};
  for (const auto& o : options) {
    auto* option = Child<QRadioButton>(o.name);
    ASSERT_NE(option, nullptr) << o.name;
    EXPECT_EQ(option->text(), o.caption);
    EXPECT_EQ(option->pos(), QPoint(Px(o.left), Px(o.top))) << o.name;
  }
  EXPECT_EQ(Child<QWidget>("Frame1")->geometry(), TwipsRect(60, 120, 3135, 3255));
  EXPECT_EQ(Child<QPushButton>("Command3")->text(), "OK");
  EXPECT_EQ(Child<QPushButton>("Command4")->text(), "Cancel");
}

// With no option clicked and nothing typed, OK shows one message and neither closes the window nor
// ends the program.
TEST_F(NamingFixture, OkWithoutAKindKeepsTheWindow) {
  tools.OpenNamingWindow("");
  QTest::mouseClick(Child<QPushButton>("Command3"), Qt::LeftButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  ASSERT_NE(tools.naming(), nullptr);
  EXPECT_TRUE(tools.naming()->isVisible());
  EXPECT_EQ(program.ended_now, 0);
}

// A typed extension wins over the clicked option: .jpg is chosen, "pdf" is typed, and the copy is
// named report.pdf.
TEST_F(NamingFixture, TypedExtensionAndNameWriteTheCopyAndEnd) {
  tools.OpenNamingWindow("");
  QTest::mouseClick(Child<QRadioButton>("Option1(1)"), Qt::LeftButton);
  QTest::keyClicks(Child<QLineEdit>("Text1"), "pdf");
  // The name and the Yes are queued before OK is clicked, because the dialogs are answered while
  // the click is handled.
  dialogs.typed.push_back("report");
  dialogs.answers.push_back(Answer::kYes);
  QTest::mouseClick(Child<QPushButton>("Command3"), Qt::LeftButton);
  // rfind with position 0 can match only at the very start, so 0 means that the copy begins with
  // this header line. The copy's own name is the source's with a 1 in front: data.mim gives
  // 1data.mim.
  EXPECT_EQ(ReadFile(dir.File("1data.mim"))
                .rfind("Content-Type: application/octet-stream; name=\"report.pdf\"\r\n", 0),
            0u);
  EXPECT_EQ(state.DecodeCopyName, "1data.mim");
  EXPECT_EQ(program.ended_now, 1);
}

TEST_F(NamingFixture, AClickedOptionNamesTheKind) {
  tools.OpenNamingWindow("");
  auto* gif = Child<QRadioButton>("Option1(2)");
  // Clicks near the left edge at half height, where the round indicator is. The middle of a wide
  // radio button can lie past its caption, where a click does nothing.
  QTest::mouseClick(gif, Qt::LeftButton, {}, QPoint(6, gif->height() / 2));
  ASSERT_TRUE(gif->isChecked());
  dialogs.typed.push_back("logo");
  dialogs.answers.push_back(Answer::kYes);
  QTest::mouseClick(Child<QPushButton>("Command3"), Qt::LeftButton);
  EXPECT_EQ(ReadFile(dir.File("1data.mim"))
                .rfind("Content-Type: application/octet-stream; name=\"logo.gif\"\r\n", 0),
            0u);
}

// Cancel ends the program without a message, unlike OK with no kind chosen.
TEST_F(NamingFixture, CancelEndsAtOnce) {
  tools.OpenNamingWindow("");
  QTest::mouseClick(Child<QPushButton>("Command4"), Qt::LeftButton);
  EXPECT_EQ(program.ended_now, 1);
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace mimkelv
