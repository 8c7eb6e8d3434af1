/*
 * Works through the trouble assistant as a user would: the main page, the tutorial with its
 * practice text and menu bar, and the frame of other options. DecodeToolsUi opens the window in
 * SetUp, clicks go to the real radio buttons, and the results are read from the fakes, the files
 * and what is visible. A small shell script takes the place of the quoted-printable tool, so a
 * real process is started and waited for.
 */
#include "decode/ui/trouble_assistant_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "decode/trouble_texts.h"
#include "decode/ui/decode_tools_ui.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "support/hang_guard.h"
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

// The order of the members matters: tool is written into dir, and tools is given the path, so dir,
// tool and tools must be declared in that order.
struct AssistantFixture : ::testing::Test {
  testing::QtAppGuard app;
  TempDir dir;
  AppState state;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeProgramControl program;
  QWidget main;
  // A stand-in for the quoted-printable tool that says what it was given.
  std::string tool = MakeTool(dir.File("qp tool"));
  DecodeToolsUi tools{state, dialogs, shell, program, &main, tool};

  static std::string MakeTool(const std::string& path) {
    WriteFile(path, "#!/bin/sh\necho \"decoded $1\"\n");
    // A newly written file is not executable, and the script could not be started without this.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  void SetUp() override {
    state.DecodeSourcePath = dir.File("post.mim");
    WriteFile(state.DecodeSourcePath, "AAAA<BR>BBBB");
    tools.OpenTroubleAssistant();
  }
  template <typename T>
  T* Child(const char* name) {
    return tools.assistant()->findChild<T*>(name);
  }
  // On the indicator: a radio button takes clicks on its indicator and caption only.
  void Click(const char* option) {
    QRadioButton* b = Child<QRadioButton>(option);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  }
  // Long captions are broken over lines to fit the window, so the breaks are turned back into
  // blanks before comparing with the texts.
  QString Plain(const char* option) {
    return Child<QRadioButton>(option)->text().replace('\n', ' ');
  }
};

TEST_F(AssistantFixture, OpensOnTheMainPage) {
  TroubleAssistantWindow* w = tools.assistant();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "MIM Kelvora 2003");
  EXPECT_FALSE(w->menuBar()->isVisible());
  EXPECT_FALSE(Child<QWidget>("Frame1")->isVisible());
  EXPECT_FALSE(Child<QWidget>("Frame2")->isVisible());
  EXPECT_EQ(Plain("Option1(1)"), trouble_texts::kCheckQuotedPrintable);
  EXPECT_EQ(Plain("Option1(4)"), trouble_texts::kOtherOptions);
  // Option1(4) is off at first and comes on once Option1(3) has opened the file for editing. Tests
  // that need the other options therefore click 3 before 4.
  EXPECT_FALSE(Child<QRadioButton>("Option1(4)")->isEnabled());
  EXPECT_EQ(Plain("Option1(8)"), trouble_texts::kSawBrLines);
  // 14 line ends make 15 lines of text.
  EXPECT_EQ(Child<QPlainTextEdit>("Text1")->toPlainText().count('\n'), 14);
}

TEST_F(AssistantFixture, ToolsStartOnTheFileAndTheOptionCanBeChosenAgain) {
  Click("Option1(1)");
  // The option clears itself after the click. A radio button that stayed checked would not report
  // a second choice.
  EXPECT_FALSE(Child<QRadioButton>("Option1(1)")->isChecked());
  Click("Option1(1)");
  // The tool runs without blocking; what it printed is shown when it ends.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages.size() >= 2; }, testing::kHangGuardMs));
  ASSERT_EQ(dialogs.messages.size(), 2u);
  // The script echoes its first argument, so this shows that the tool was given the full path of
  // the source file.
  EXPECT_EQ(dialogs.messages[1].text, "decoded " + state.DecodeSourcePath);
  // The tool does not go through the shell's start call, so the fake has nothing on record.
  EXPECT_TRUE(shell.started.empty());
  Click("Option1(3)");
  EXPECT_EQ(shell.edited, std::vector<std::string>{state.DecodeSourcePath});
  EXPECT_TRUE(Child<QRadioButton>("Option1(4)")->isEnabled());
}

TEST_F(AssistantFixture, TutorialPracticeIsCheckedOnSave) {
  Click("Option1(2)");
  EXPECT_TRUE(Child<QWidget>("Frame1")->isVisible());
  EXPECT_TRUE(tools.assistant()->menuBar()->isVisible());
  auto* save = Child<QAction>("FileSave");
  // The first save is made with the practice text untouched, so it is refused and the tutorial
  // stays open for another try.
  save->trigger();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, trouble_texts::kNotAllDeleted);

  // The user deletes everything above the Content-Type line.
  auto* practice = Child<QPlainTextEdit>("Text1");
  QTextCursor cursor = practice->document()->find("Content-Type: image/jpeg;");
  ASSERT_FALSE(cursor.isNull());
  // Puts the cursor at the start of the match and then stretches the selection back to position 0.
  // That removes everything above the Content-Type line and leaves the line itself whole.
  cursor.setPosition(cursor.selectionStart());
  cursor.setPosition(0, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  save->trigger();
  // The second save adds one more message, and this time the tutorial closes.
  EXPECT_EQ(dialogs.messages.size(), 3u);
  EXPECT_FALSE(Child<QWidget>("Frame1")->isVisible());
  EXPECT_FALSE(tools.assistant()->menuBar()->isVisible());
}

TEST_F(AssistantFixture, ChoiceEightWithYesWritesNewMimeAndEnds) {
  Click("Option1(3)");
  Click("Option1(4)");
  EXPECT_TRUE(Child<QWidget>("Frame2")->isVisible());
  dialogs.answers.push_back(Answer::kYes);
  Click("Option1(8)");
  // Each <BR> becomes a line end and the last line gets one too, so AAAA<BR>BBBB comes out as two
  // complete lines.
  EXPECT_EQ(ReadFile(dir.File("new.mim")), "AAAA\r\nBBBB\r\n");
  EXPECT_EQ(program.ended_now, 1);
}

// The two cancels differ: Option1(10) only leaves the frame and goes back to the page, while
// Command1 on the page ends the program.
TEST_F(AssistantFixture, CancelOfTheFrameReturnsAndCancelOfThePageEnds) {
  Click("Option1(3)");
  Click("Option1(4)");
  Click("Option1(10)");
  EXPECT_FALSE(Child<QWidget>("Frame2")->isVisible());
  EXPECT_EQ(program.ended_now, 0);
  QTest::mouseClick(Child<QPushButton>("Command1"), Qt::LeftButton);
  EXPECT_EQ(program.ended_now, 1);
}

}  // namespace
}  // namespace mimkelv
