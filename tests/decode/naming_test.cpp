/*
 * Drives NamingOk with fakes in place of the dialogs, the form and the program's end, and a real
 * temporary directory for the files. The form gives an extension, the input box a name and the
 * question a yes or no; on yes a copy with a MIME header is written beside the source. The state
 * then points at that copy. Each path is judged by what was shown, what is on disk and whether the
 * program was ended.
 */
#include "decode/naming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "decode/naming_controls.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::FakeFormView;
using testing::FakeProgramControl;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Entry i - 1 is the label of control "Option1(i)", so the order here decides which extension a
// checked number means: 5 gives ".htm".
const char* const kKinds[] = {".jpg", ".gif", ".doc", ".pdf", ".htm"};

// Builds the form as the user left it. A checked of 0 matches no option, which stands for a form
// where nothing was selected.
FakeFormView Form(int checked, const std::string& typed) {
  FakeFormView form{naming_controls::kAll};
  for (int i = 1; i <= 5; ++i) {
    auto& option = form.At("Option1(" + std::to_string(i) + ")");
    option.text = kKinds[i - 1];
    option.checked = i == checked;
  }
  form.At("Text1").text = typed;
  return form;
}

struct ExtCase {
  int checked;
  const char* typed;
  const char* ext;
};

class ExtensionTest : public ::testing::TestWithParam<ExtCase> {};

TEST_P(ExtensionTest, TypedWinsAndGetsItsDot) {
  EXPECT_EQ(ChosenExtension(Form(GetParam().checked, GetParam().typed)), GetParam().ext);
}

// A typed extension beats the checked option: option 1 with "pdf" typed gives ".pdf", not ".jpg".
// A dot is put in front when it is not there yet, so "pdf" and ".pdf" end alike, and inner dots
// stay, as in ".tar.gz".
INSTANTIATE_TEST_SUITE_P(Rules, ExtensionTest,
                         ::testing::Values(ExtCase{1, "", ".jpg"}, ExtCase{5, "", ".htm"},
                                           ExtCase{2, "", ".gif"}, ExtCase{0, "pdf", ".pdf"},
                                           ExtCase{0, ".pdf", ".pdf"}, ExtCase{1, "pdf", ".pdf"},
                                           ExtCase{3, "tar.gz", ".tar.gz"}, ExtCase{0, "", ""}));

// Member order matters: dir is built first, because the constructor places the source file in it,
// and it is destroyed last.
struct Naming {
  TempDir dir;
  AppState state;
  FakeDialogs dialogs;
  FakeProgramControl program;
  std::string source;
  const std::string data = std::string(76, 'A');
  Naming() {
    source = dir.File("data.mim");
    // The first line is short so that a test can see it dropped from the copy; the two
    // 76-character lines are the data that must survive.
    WriteFile(source, "short\r\n" + data + "\r\n" + data + "\r\n");
    state.DecodeSourcePath = source;
  }
};

TEST(NamingOk, NothingChosenRemindsAndStays) {
  Naming n;
  // True goes with a program that has not been ended; the paths that finish return false and end
  // it once.
  EXPECT_TRUE(NamingOk(n.state, Form(0, ""), n.dialogs, n.program));
  ASSERT_EQ(n.dialogs.messages.size(), 1u);
  EXPECT_EQ(n.dialogs.messages[0].text,
            "   You have not said what type of file to call it. Select an option above or type a 3 "
            "letter extension for what type of file you think it is for me to call it after "
            "decoding it.");
  EXPECT_TRUE(n.dialogs.inputs.empty());
  EXPECT_EQ(n.program.ended_now, 0);
}

TEST(NamingOk, JpgAndHolidayWriteACopyNamingHolidayJpg) {
  Naming n;
  // Replies are queued before the call: typed feeds the input box, answers feeds the yes/no
  // question.
  n.dialogs.typed.push_back("holiday");
  n.dialogs.answers.push_back(Answer::kYes);
  EXPECT_FALSE(NamingOk(n.state, Form(1, ""), n.dialogs, n.program));
  ASSERT_EQ(n.dialogs.inputs.size(), 1u);
  EXPECT_EQ(n.dialogs.inputs[0].text,
            "What would you like to call this file? NOTE: You don't have to type the extension, I "
            "will add the .jpg to the file's name for you.");
  EXPECT_EQ(n.dialogs.inputs[0].title, "Name for the file?");
  ASSERT_EQ(n.dialogs.questions.size(), 1u);
  EXPECT_NE(n.dialogs.questions[0].text.find("create a new file of it called 1data.mim and try"),
            std::string::npos);
  // The copy opens with the new header and its blank line, then goes straight to the long lines;
  // "short" is gone.
  EXPECT_EQ(ReadFile(n.dir.File("1data.mim")),
            "Content-Type: application/octet-stream; name=\"holiday.jpg\"\r\n"
            "Content-Transfer-Encoding: Base64\r\n"
            "Content-Disposition: attachment; filename=\"holiday.jpg\"\r\n\r\n" +
                n.data + "\r\n" + n.data + "\r\n");
  // The source must stay byte for byte as it was, since the user is offered a new file and not a
  // change to the old one.
  EXPECT_EQ(ReadFile(n.source), "short\r\n" + n.data + "\r\n" + n.data + "\r\n");
  EXPECT_EQ(n.state.DecodeSourcePath, n.dir.File("1data.mim"));
  EXPECT_EQ(n.state.DecodeCopyName, "1data.mim");
  ASSERT_EQ(n.dialogs.messages.size(), 1u);
  EXPECT_EQ(n.dialogs.messages[0].text,
            "   You can now restart the program and choose the 1data.mim file to decode instead of "
            "the data.mim file and it should decode for you.");
  EXPECT_EQ(n.program.ended_now, 1);
}

TEST(NamingOk, EmptyOrCancelledNameEndsWithoutACopy) {
  for (const std::optional<std::string>& typed :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    // A fresh fixture for each round, so that a file or an ended_now count from the first cannot
    // affect the second.
    Naming n;
    n.dialogs.typed.push_back(typed);
    EXPECT_FALSE(NamingOk(n.state, Form(2, ""), n.dialogs, n.program));
    EXPECT_TRUE(n.dialogs.questions.empty());
    EXPECT_FALSE(std::filesystem::exists(n.dir.File("1data.mim")));
    EXPECT_EQ(n.program.ended_now, 1);
  }
}

TEST(NamingOk, NoToTheCopyQuestionEndsWithoutACopy) {
  Naming n;
  n.dialogs.typed.push_back("x");
  n.dialogs.answers.push_back(Answer::kNo);
  EXPECT_FALSE(NamingOk(n.state, Form(0, "pdf"), n.dialogs, n.program));
  EXPECT_FALSE(std::filesystem::exists(n.dir.File("1data.mim")));
  // After a no the state still names the source; it moves on to the copy when one has been
  // written.
  EXPECT_EQ(n.state.DecodeSourcePath, n.source);
  EXPECT_EQ(n.program.ended_now, 1);
}

TEST(NamingOk, AnExistingCopyIsKeptAndAFreeNameUsed) {
  Naming n;
  WriteFile(n.dir.File("1data.mim"), "earlier");
  n.dialogs.typed.push_back("report");
  n.dialogs.answers.push_back(Answer::kYes);
  NamingOk(n.state, Form(0, ".pdf"), n.dialogs, n.program);
  EXPECT_EQ(ReadFile(n.dir.File("1data.mim")), "earlier");
  const std::string copy = ReadFile(n.dir.File("1data(2).mim"));
  EXPECT_EQ(copy.rfind("Content-Type: application/octet-stream; name=\"report.pdf\"", 0), 0u);
  // The question already shows the free name, so the search for one has to come before the user is
  // asked.
  EXPECT_NE(n.dialogs.questions[0].text.find("called 1data(2).mim and"), std::string::npos);
  EXPECT_EQ(n.state.DecodeCopyName, "1data(2).mim");
}

TEST(NamingOk, ATypedNameCannotBreakTheHeaderOrLeaveTheDirectory) {
  Naming n;
  // The name goes into both a quoted header value and the form's idea of a file name, so the path
  // part and the quote must go: this input comes out as "ab.jpg".
  n.dialogs.typed.push_back("../a\"b");
  n.dialogs.answers.push_back(Answer::kYes);
  NamingOk(n.state, Form(1, ""), n.dialogs, n.program);
  const std::string copy = ReadFile(n.dir.File("1data.mim"));
  // rfind with position 0 can match at the start alone, which makes this a prefix test.
  EXPECT_EQ(copy.rfind("Content-Type: application/octet-stream; name=\"ab.jpg\"\r\n", 0), 0u);
}

}  // namespace
}  // namespace mimkelv
