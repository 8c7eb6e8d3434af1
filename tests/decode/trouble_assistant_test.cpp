/*
 * Drives the trouble assistant without a real window: a fake form holds the state of the controls,
 * and fake dialogs, shell and program control record what is asked of them. Tests set an option or
 * a text, call the handler a click would reach, then read the form and the records. The tests that
 * reformat a mail also write a source file and look for new.mim beside it. One fixture object is
 * one session, so message counts add up until a new one is made.
 */
#include "decode/trouble_assistant.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "decode/trouble_controls.h"
#include "decode/trouble_texts.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::FakeFormView;
using testing::FakeProgramControl;
using testing::FakeShell;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct PracticeCase {
  const char* label;
  std::string text;
  bool corrected;
};

class PracticeTest : public ::testing::TestWithParam<PracticeCase> {};

TEST_P(PracticeTest, CorrectedWhenContentTypeImageStartsTheFirstOrSecondLine) {
  EXPECT_EQ(PracticeTextCorrected(GetParam().text), GetParam().corrected);
}

// An empty first line is accepted, so "\r\nContent-Type: ..." passes, but a second empty line
// pushes the header to line three and fails. A boundary line left above the header fails although
// the header is on line two, so what precedes it must be empty. The type matters too: text/plain
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, PracticeTest,
    ::testing::Values(
        PracticeCase{"first_line", "Content-Type: image/jpeg;\r\n\tname=\"a.jpg\"", true},
        PracticeCase{"second_line_crlf", "\r\nContent-Type: image/jpeg;", true},
        PracticeCase{"second_line_lf", "\nContent-Type: image/jpeg;", true},
        PracticeCase{"boundary_left", "------=_NextPart\r\nContent-Type: image/jpeg;", false},
        PracticeCase{"two_empty_lines", "\r\n\r\nContent-Type: image/jpeg;", false},
        PracticeCase{"untouched", trouble_texts::kPracticeText, false},
        PracticeCase{"other_type", "Content-Type: text/plain", false},
        PracticeCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.label); });

// Ties the sample text to the checker: cutting the sample at its image header, as the tutorial
// asks the user to do, must give a text that passes. If the sample were reworded so that this
// header changed, the exercise could no longer be solved.
TEST(PracticeText, TheSampleIsCorrectedByDeletingAboveContentType) {
  const std::string sample = trouble_texts::kPracticeText;
  const auto at = sample.find("Content-Type: image/jpeg;");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(PracticeTextCorrected(sample.substr(at)));
  EXPECT_EQ(sample.find("\r\n", sample.rfind("(and then")), std::string::npos);
}

// The assistant is built from the members above it, so it has to stay last in the declaration
// order. The source path is set before Load, and its file name holds a space on purpose, to show
// that the path is not split when it is handed to a tool.
struct Assistant {
  TempDir dir;
  AppState state;
  FakeFormView form{trouble_controls::kAll};
  FakeDialogs dialogs;
  FakeShell shell;
  FakeProgramControl program;
  TroubleAssistant assistant{state, form, dialogs, shell, program, "/opt/mk/bin/qpkelv"};
  Assistant() {
    state.DecodeSourcePath = dir.File("my mail.mim");
    assistant.Load();
  }
};

TEST(TroubleAssistant, LoadSetsTheEditionTextsAndHidesTheExtras) {
  Assistant a;
  EXPECT_EQ(a.form.Text("Form3"), "MIM Kelvora 2003");
  // rfind with start position 0 can match at index 0 or not at all, so a result of 0 means "starts
  // with". The tests use it to check the opening of long messages without repeating them whole.
  EXPECT_EQ(a.form.Text("Label1").rfind(
                "MIM Kelvora is having trouble decoding this file. It may not be an encoded file, "
                "it may have lines at the top of the message which are preventing decoding, or it "
                "may be a quoted printable encoded file.",
                0),
            0u);
  EXPECT_FALSE(a.form.Visible("File"));
  EXPECT_FALSE(a.form.Visible("Frame1"));
  EXPECT_FALSE(a.form.Visible("Frame2"));
  EXPECT_EQ(a.form.Left("Frame1"), 120);
  EXPECT_EQ(a.form.Top("Frame2"), 120);
  // This option starts disabled and becomes available once the file has been loaded into the text
  // editor, which a later test checks.
  EXPECT_FALSE(a.form.Get("Option1(4)").enabled);
  EXPECT_EQ(a.form.Text("Text1"), trouble_texts::kPracticeText);

  // Load runs a second time on the same form, so it must replace the texts of the first edition
  // rather than rely on a fresh form.
  a.state.Edition = 1;
  a.assistant.Load();
  EXPECT_EQ(a.form.Text("Form3"), "Kelvora Pro 2003");
  EXPECT_EQ(a.form.Text("Label1").rfind("Kelvora Pro is having trouble decoding this file.", 0),
            0u);
}

TEST(TroubleAssistant, ToolsGetTheFileAsOneArgumentAndOptionsCanBeChosenAgain) {
  Assistant a;
  // The fake does not click, so the test checks the option itself. The handler has to clear it
  // again; a radio button left checked would give no new change when the user picks it a second
  // time.
  a.form.At("Option1(1)").checked = true;
  a.assistant.CheckQuotedPrintable();
  ASSERT_EQ(a.shell.started.size(), 1u);
  EXPECT_EQ(a.shell.started[0].program, "/opt/mk/bin/qpkelv");
  // The vector must hold exactly one element, the whole path with its space.
  EXPECT_EQ(a.shell.started[0].args, std::vector<std::string>{a.dir.File("my mail.mim")});
  EXPECT_FALSE(a.form.Checked("Option1(1)"));

  a.shell.start_result = false;  // a tool that cannot start is ignored
  a.assistant.CheckQuotedPrintable();
  EXPECT_TRUE(a.dialogs.messages.empty());

  a.form.At("Option1(3)").checked = true;
  a.assistant.LoadIntoTextEditor();
  // The editor is reached through a separate shell call, not as a started program, so it has its
  // own record.
  EXPECT_EQ(a.shell.edited, std::vector<std::string>{a.dir.File("my mail.mim")});
  EXPECT_TRUE(a.form.Get("Option1(4)").enabled);
  EXPECT_FALSE(a.form.Checked("Option1(3)"));
  EXPECT_EQ(a.program.ended_now, 0);
}

TEST(TroubleAssistant, TutorialShowsTheMenuAndSaveChecksThePractice) {
  Assistant a;
  a.assistant.ShowTutorial();
  EXPECT_TRUE(a.form.Visible("File"));
  EXPECT_TRUE(a.form.Visible("Frame1"));

  // The practice text is still untouched here. Save therefore gives two messages, the praise for
  // the right menu item and then the verdict on the text, and the tutorial stays open for another
  // try.
  a.assistant.FileMenu(TutorialMenuItem::kSave);
  ASSERT_EQ(a.dialogs.messages.size(), 2u);
  EXPECT_EQ(
      a.dialogs.messages[0].text.rfind("   Very good, this is what you are supposed to click.", 0),
      0u);
  EXPECT_EQ(a.dialogs.messages[1].text,
            "You did not delete all the lines just above the first line that says Content-Type:, "
            "try doing that now for practice.");
  EXPECT_TRUE(a.form.Visible("Frame1"));

  // With one empty line above the header the text now passes. The count goes from 2 to 3, so this
  // save adds a single message, and then both the tutorial frame and its menu disappear.
  a.form.At("Text1").text = "\r\nContent-Type: image/jpeg;\r\n";
  a.assistant.FileMenu(TutorialMenuItem::kSave);
  EXPECT_EQ(a.dialogs.messages.size(), 3u);
  EXPECT_FALSE(a.form.Visible("Frame1"));
  EXPECT_FALSE(a.form.Visible("File"));
}

TEST(TroubleAssistant, TheOtherMenuItemsOnlyExplain) {
  const struct {
    TutorialMenuItem item;
    const char* text;
  } cases[] = {
      {TutorialMenuItem::kOpen,
       "   No, clicking this would open a new file, you want to save changes in an existing file."},
      {TutorialMenuItem::kSaveAs,
       "   Clicking this could work, but it would be much easier to click Save, try that now."},
      {TutorialMenuItem::kPrint,
       "   No, clicking this would print the file, this has nothing to do with saving changes to "
       "an existing file."},
      {TutorialMenuItem::kEnd, trouble_texts::kEndAnswer},
  };
  // A fresh assistant for each item keeps the message count at 1, whatever the items before it
  // showed. The frame must remain visible, since a wrong choice explains itself and lets the user
  // go on.
  for (const auto& c : cases) {
    Assistant a;
    a.assistant.ShowTutorial();
    a.assistant.FileMenu(c.item);
    ASSERT_EQ(a.dialogs.messages.size(), 1u);
    EXPECT_EQ(a.dialogs.messages[0].text, c.text);
    EXPECT_TRUE(a.form.Visible("Frame1"));
  }
}

TEST(TroubleAssistant, CancelOnTheMainPageEndsAtOnce) {
  Assistant a;
  a.assistant.Cancel();
  EXPECT_EQ(a.program.ended_now, 1);
}

// The three messages come one after the other in a single call, and the program ends once after
// them. The first and last are checked by their opening words, which also fixes their order.
TEST(TroubleAssistant, SawBinaryExplainsThreeTimesAndEnds) {
  Assistant a;
  a.assistant.SawBinary();
  ASSERT_EQ(a.dialogs.messages.size(), 3u);
  EXPECT_EQ(a.dialogs.messages[0].text.rfind(
                "    If this is what you saw, boxes and or weird characters, the file was most "
                "likely a binary file,",
                0),
            0u);
  EXPECT_EQ(a.dialogs.messages[2].text.rfind(
                "    If the file does have a period toward the end of the files name, and will not "
                "run",
                0),
            0u);
  EXPECT_EQ(a.program.ended_now, 1);
}

TEST(TroubleAssistant, ReformatChoicesAskWithNoAsDefault) {
  // Answer No (the default): nothing is written and the window stays.
  for (int choice : {7, 8}) {
    Assistant a;
    // The file would give either reformatter something to work on, so a missing new.mim shows that
    // the answer stopped the run.
    WriteFile(a.state.DecodeSourcePath, std::string(76, 'A') + "<BR>B");
    a.form.At("Option1(" + std::to_string(choice) + ")").checked = true;
    choice == 7 ? a.assistant.SawBareData() : a.assistant.SawBrLines();
    EXPECT_FALSE(a.form.Checked("Option1(" + std::to_string(choice) + ")"));
    ASSERT_EQ(a.dialogs.questions.size(), 1u);
    EXPECT_EQ(a.dialogs.questions[0].title, "Was this what you saw?");
    EXPECT_EQ(a.dialogs.questions[0].text.rfind(
                  "    Answer this question based on the previous Window's message. If you did not "
                  "read it or are unsure, click NO now.",
                  0),
              0u);
    EXPECT_EQ(a.dialogs.last_default, Answer::kNo);
    EXPECT_EQ(a.dialogs.last_icon, Icon::kQuestion);
    EXPECT_FALSE(std::filesystem::exists(a.dir.File("new.mim")));
    EXPECT_EQ(a.program.ended_now, 0);
  }
}

TEST(TroubleAssistant, YesRunsTheMatchingReformatter) {
  Assistant a;
  // Each <BR> becomes CR LF and the last piece gets one as well, so "AAAA<BR>BBBB" gives two
  // complete lines.
  WriteFile(a.state.DecodeSourcePath, "AAAA<BR>BBBB");
  a.dialogs.answers.push_back(Answer::kYes);
  a.assistant.SawBrLines();
  EXPECT_EQ(ReadFile(a.dir.File("new.mim")), "AAAA\r\nBBBB\r\n");
  EXPECT_EQ(a.program.ended_now, 1);

  // Bare data has no header to name it, so the reformatter puts one in front with the name TEMP. A
  // second assistant is needed because the first has already ended its program.
  Assistant b;
  WriteFile(b.state.DecodeSourcePath, std::string(60, 'A') + "\r\n");
  b.dialogs.answers.push_back(Answer::kYes);
  b.assistant.SawBareData();
  EXPECT_EQ(ReadFile(b.dir.File("new.mim"))
                .rfind("Content-Type: application/octet-stream; name=\"TEMP\"\r\n", 0),
            0u);
  EXPECT_EQ(b.program.ended_now, 1);
}

TEST(TroubleAssistant, NoneMatchesEndsAndCancelReturnsToTheMainPage) {
  Assistant a;
  a.assistant.SawNoneOfThese();
  ASSERT_EQ(a.dialogs.messages.size(), 1u);
  EXPECT_EQ(a.program.ended_now, 1);

  Assistant b;
  b.assistant.ShowOtherOptions();
  EXPECT_TRUE(b.form.Visible("Frame2"));
  // Both options are checked by hand so that the cancel has something to clear. Cancelling here
  // goes back to the main page, unlike Cancel on the main page, which ends the program.
  b.form.At("Option1(4)").checked = true;
  b.form.At("Option1(10)").checked = true;
  b.assistant.CancelOtherOptions();
  EXPECT_FALSE(b.form.Visible("Frame2"));
  EXPECT_FALSE(b.form.Checked("Option1(4)"));
  EXPECT_FALSE(b.form.Checked("Option1(10)"));
  EXPECT_EQ(b.program.ended_now, 0);
}

}  // namespace
}  // namespace mimkelv
