/*
 * Opens files in the real text editor window, types into it with simulated keys and triggers its
 * menu actions by object name, then compares the bytes on disk. Fake dialogs supply the answers to
 * the save question, and a chooser set by the test replaces the file dialog. The tests hold the
 * editor to two rules: bytes the user did not touch come back unchanged, and changes are not
 * dropped without asking.
 */
#include "decode/ui/text_editor_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include "decode/ui/decode_tools_ui.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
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

struct EditorFixture : ::testing::Test {
  testing::QtAppGuard app;
  TempDir dir;
  AppState state;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeProgramControl program;
  QWidget main;
  DecodeToolsUi tools{state, dialogs, shell, program, &main, "/bin/true"};

  // Returns the tools object's current editor, which is null when no window was opened. The file
  // is written first, so its content is what the editor loads.
  TextEditorWindow* Open(const std::string& name, const std::string& content) {
    WriteFile(dir.File(name), content);
    tools.OpenTextEditor(dir.File(name));
    return tools.editor();
  }
  // Keys go to the text widget, not the window. After opening, the cursor is at the start, so
  // typed text lands in front unless a test moves it to the end.
  static void Type(TextEditorWindow* w, const char* text) { QTest::keyClicks(w->editor(), text); }
};

TEST_F(EditorFixture, SaveKeepsCrLfAndLatin1Bytes) {
  TextEditorWindow* w = Open("mail.mim", "caf\xe9\r\nline two\r\n");
  ASSERT_NE(w, nullptr);
  // The Latin-1 byte E9 is shown as é and each CR LF as one line end. On saving both must turn
  // back, and the x typed after the last break gets no break of its own.
  EXPECT_EQ(w->editor()->toPlainText(), QString::fromUtf8("caf\xc3\xa9\nline two\n"));
  w->editor()->moveCursor(QTextCursor::End);
  Type(w, "x");
  EXPECT_TRUE(w->Modified());
  w->findChild<QAction*>("FileSave")->trigger();
  EXPECT_EQ(ReadFile(dir.File("mail.mim")), "caf\xe9\r\nline two\r\nx");
  EXPECT_FALSE(w->Modified());
}

// Qt's plain text call gives a no-break space back as an ordinary space, so a save built on that
// alone would lose the A0 byte. The literal is split after \xa0 because the following b is a hex
// digit and would be read as part of the escape.
TEST_F(EditorFixture, AnEditKeepsMixedLineEndsAndNoBreakSpaces) {
  // Lone CR and LF among CR LF, a no-break space (Latin-1 0xA0) and a form feed.
  const std::string before =
      "Subject: a\xa0"
      "b\r\nline\rnext\n\x0c"
      "page\r\nend";
  TextEditorWindow* w = Open("mixed.txt", before);
  w->editor()->moveCursor(QTextCursor::End);
  Type(w, "!");
  w->findChild<QAction*>("FileSave")->trigger();
  EXPECT_EQ(ReadFile(dir.File("mixed.txt")), before + "!");
}

TEST_F(EditorFixture, ABinaryFileOpensReadOnlyWithAMessage) {
  // One text line, then binary data with NUL bytes.
  std::string bytes = "begin 644 data.bin\r\n";
  // Since 37 is odd, i * 37 % 256 runs through all 256 byte values before it repeats. The data
  // thus holds NUL, other control bytes and bytes above 7F.
  for (int i = 0; i < 2000; ++i) bytes.push_back(static_cast<char>(i * 37 % 256));
  TextEditorWindow* w = Open("data.bin", bytes);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            dir.File("data.bin") +
                " holds binary data, not text. It is shown read-only, so that saving cannot "
                "change it.");
  EXPECT_TRUE(w->editor()->isReadOnly());
  EXPECT_FALSE(w->findChild<QAction*>("FileSave")->isEnabled());
  EXPECT_FALSE(w->findChild<QAction*>("FileSaveAs")->isEnabled());
  Type(w, "x");
  EXPECT_FALSE(w->Modified());
  // Save is called directly as well, because a disabled menu action alone would not stop other
  // callers from writing.
  EXPECT_FALSE(w->Save());
  EXPECT_EQ(ReadFile(dir.File("data.bin")), bytes);
}

TEST_F(EditorFixture, AsksBeforeLosingChanges) {
  TextEditorWindow* w = Open("a.txt", "one\n");
  Type(w, "zz");
  // Cancel keeps the window and the text; No drops the changes.
  dialogs.answers.push_back(Answer::kCancel);
  EXPECT_FALSE(w->close());
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(ReadFile(dir.File("a.txt")), "one\n");
  dialogs.answers.push_back(Answer::kNo);
  w->findChild<QAction*>("FileEnd")->trigger();
  EXPECT_FALSE(w->isVisible());
  // The closed window is deleted later through an event, and no event loop runs here to deliver
  // it. Sending it by hand destroys the window, after which the tools object reports no editor and
  // w must not be used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(tools.editor(), nullptr);
  EXPECT_EQ(ReadFile(dir.File("a.txt")), "one\n");
}

TEST_F(EditorFixture, YesSavesBeforeOpeningAnother) {
  TextEditorWindow* w = Open("a.txt", "one\n");
  WriteFile(dir.File("b.txt"), "two\n");
  Type(w, "A");
  // The chooser's first argument tells saving from opening. The same window goes on with b.txt,
  // but a.txt must be saved first, or the typed A would be lost.
  w->SetPathChooser([&](bool save, const std::string&) -> std::optional<std::string> {
    EXPECT_FALSE(save);
    return dir.File("b.txt");
  });
  dialogs.answers.push_back(Answer::kYes);
  w->findChild<QAction*>("FileOpen")->trigger();
  EXPECT_EQ(ReadFile(dir.File("a.txt")), "Aone\n");
  EXPECT_EQ(w->path(), dir.File("b.txt"));
  EXPECT_EQ(w->editor()->toPlainText(), "two\n");
}

TEST_F(EditorFixture, SaveAsWritesTheChosenFileAndKeepsTheOld) {
  TextEditorWindow* w = Open("a.txt", "one\n");
  Type(w, "B");
  w->SetPathChooser([&](bool save, const std::string& start) -> std::optional<std::string> {
    EXPECT_TRUE(save);
    // The dialog is offered the folder of the current file as its starting place.
    EXPECT_EQ(start, dir.path());
    return dir.File("copy.txt");
  });
  w->findChild<QAction*>("FileSaveAs")->trigger();
  EXPECT_EQ(ReadFile(dir.File("copy.txt")), "Bone\n");
  EXPECT_EQ(ReadFile(dir.File("a.txt")), "one\n");
  EXPECT_EQ(w->path(), dir.File("copy.txt"));
}

TEST_F(EditorFixture, AFailedSaveSaysSoAndKeepsTheChanges) {
  TextEditorWindow* w = Open("a.txt", "one\n");
  Type(w, "C");
  w->SetPathChooser([&](bool, const std::string&) -> std::optional<std::string> {
    // The folder in this path does not exist, so the write fails. The window must keep its old
    // path and stay modified; otherwise a later close would drop the text without asking.
    return dir.File("no such dir/x.txt");
  });
  w->findChild<QAction*>("FileSaveAs")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(w->path(), dir.File("a.txt"));
}

TEST_F(EditorFixture, AFileThatCannotBeReadOpensNoWindow) {
  // A directory exists but cannot be read as a file, so this reaches the unreadable case, not the
  // missing one.
  tools.OpenTextEditor(dir.path());  // a directory
  EXPECT_EQ(tools.editor(), nullptr);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, dir.path() + " could not be read.");
}

}  // namespace
}  // namespace mimkelv
