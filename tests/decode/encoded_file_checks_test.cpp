/*
 * Checks what the inspection makes of a chosen file before it is decoded. InspectEncodedFile
 * returns an outcome: go on to decode, treat as yEnc, already handled, or program ended. On the
 * way it may rewrite the file in place or point state.DecodeSourcePath at a prepared copy, so the
 * tests compare the bytes on disk and the recorded dialogs as well as the outcome. RewrapTo76 is
 * also tested alone.
 */
#include "decode/encoded_file_checks.h"

#include <gtest/gtest.h>

#include "base/file_ops.h"
#include "base/text_files.h"
#include "decode/decode_fakes.h"
#include "decode/decode_texts.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::FakeProgramControl;
using testing::FakeShell;
using testing::ReadFile;
using testing::RecordingHandovers;
using testing::TempDir;
using testing::WriteFile;

class InspectionTest : public ::testing::Test {
 protected:
  // State and argument name the same file at the start; the inspection may then move
  // DecodeSourcePath to a copy.
  InspectOutcome Inspect(const std::string& name) {
    state.DecodeSourcePath = dir.File(name);
    return inspection.InspectEncodedFile(dir.File(name));
  }

  TempDir dir;
  AppState state;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeProgramControl program;
  RecordingHandovers handovers;
  DecodeContext context{state, dialogs, shell, program, handovers};
  EncodedFileInspection inspection{context};
};

struct JpegCase {
  const char* name;
  const char* taken;  // a file already there, or ""
  const char* opened;
};

class JpegTest : public InspectionTest, public ::testing::WithParamInterface<JpegCase> {};

// The file is itself a JPEG, beginning with FF D8 FF, so there is nothing to decode: it is opened
// under its final name and the program ends.
TEST_P(JpegTest, RenamesWithoutReplacingOpensAndEnds) {
  const JpegCase& c = GetParam();
  WriteFile(dir.File(c.name), "\xFF\xD8\xFF picture");
  if (*c.taken) WriteFile(dir.File(c.taken), "someone else's picture");
  EXPECT_EQ(Inspect(c.name), InspectOutcome::kEnded);
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0], dir.File(c.opened));
  EXPECT_EQ(ReadFile(dir.File(c.opened)), "\xFF\xD8\xFF picture");
  if (*c.taken) {
    EXPECT_EQ(ReadFile(dir.File(c.taken)), "someone else's picture");
  }
  EXPECT_EQ(program.ended_now, 1);
}

INSTANTIATE_TEST_SUITE_P(Names, JpegTest,
                         ::testing::Values(JpegCase{"photo.JPG", "", "photo.JPG"},
                                           JpegCase{"photo.jpeg", "", "photo.jpeg"},
                                           JpegCase{"photo", "", "photo.jpg"},
                                           JpegCase{"photo", "photo.jpg", "photo1.jpg"}));

TEST_F(InspectionTest, YencIsRecognisedWithinTheFirstFiftyFieldsOnly) {
  // With 49 lines before it, =ybegin is the 50th field and is still seen; with 50 it is the 51st
  // and is missed.
  for (int before : {49, 50}) {
    std::string text;
    for (int i = 0; i < before; ++i) text += "x\r\n";
    text += "=ybegin line=128 size=3 name=a.bin\r\n";
    WriteFile(dir.File("post.txt"), text);
    EXPECT_EQ(Inspect("post.txt") == InspectOutcome::kYenc, before == 49) << before;
  }
}

TEST_F(InspectionTest, BareDataOf76ColumnsGoesToTheNamingWindowUnchanged) {
  // FF D8 FF encodes to /9j/, so the picture type shows in the first characters even without
  // headers.
  const std::string data = testing::Base64Lines("\xFF\xD8\xFF" + testing::Pattern(400), 76);
  WriteFile(dir.File("data.mim"), data);
  EXPECT_EQ(Inspect("data.mim"), InspectOutcome::kHandled);
  EXPECT_EQ(handovers.hints, std::vector<std::string>{decode_texts::kJpgHint});
  EXPECT_EQ(ReadFile(dir.File("data.mim")), data);
}

TEST_F(InspectionTest, BareDataOf60ColumnsIsRewrappedTo76First) {
  // 506 bytes make 676 base64 characters: eleven lines of 60 and one of 16 before, eight of 76 and
  // one of 68 after. The last line may be short, so the loop below stops before it; joining the
  // lines shows that only the breaks moved.
  const std::string raw = "GIF89a" + testing::Pattern(500);
  WriteFile(dir.File("data.mim"), testing::Base64Lines(raw, 60));
  EXPECT_EQ(Inspect("data.mim"), InspectOutcome::kHandled);
  EXPECT_EQ(handovers.hints, std::vector<std::string>{decode_texts::kGifHint});
  const auto lines = ReadLines(dir.File("data.mim"));
  ASSERT_GE(lines.size(), 3u);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 76u) << i;
  std::string joined;
  for (const auto& l : lines) joined += l;
  EXPECT_EQ(joined, testing::Base64(raw));
}

// The data would decode to the name its own source file has, so the text goes to a copy under
// headers naming picture.jpg. As 1picture.jpg is taken, the copy becomes 1picture(2).jpg, and both
// earlier files keep their content.
TEST_F(InspectionTest, BareDataNamedLikeItsTargetIsDecodedFromACopy) {
  const std::string data = testing::Base64Lines(testing::Pattern(300), 76);
  WriteFile(dir.File("picture.jpg"), data);
  WriteFile(dir.File("1picture.jpg"), "an earlier copy");
  dialogs.answers = {Answer::kYes};
  EXPECT_EQ(Inspect("picture.jpg"), InspectOutcome::kDecode);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_NE(dialogs.questions[0].text.find("called 1picture.jpg and try"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("picture.jpg")), data);
  EXPECT_EQ(ReadFile(dir.File("1picture.jpg")), "an earlier copy");
  EXPECT_EQ(state.DecodeSourcePath, dir.File("1picture(2).jpg"));
  EXPECT_EQ(state.DecodeCopyName, "1picture(2).jpg");
  EXPECT_EQ(ReadFile(state.DecodeSourcePath),
            "Content-Type: application/octet-stream; name=\"picture.jpg\"\r\n"
            "Content-Transfer-Encoding: Base64\r\n"
            "Content-Disposition: attachment; filename=\"picture.jpg\"\r\n\r\n" +
                data);
}

TEST_F(InspectionTest, RefusingTheCopyEndsTheProgram) {
  WriteFile(dir.File("picture.jpg"), testing::Base64Lines(testing::Pattern(300), 76));
  dialogs.answers = {Answer::kNo};
  EXPECT_EQ(Inspect("picture.jpg"), InspectOutcome::kEnded);
  EXPECT_EQ(program.ended_now, 1);
  EXPECT_FALSE(FileExists(dir.File("1picture.jpg")));
}

TEST_F(InspectionTest, TrailingBlanksGoOnlyWhenTheFirstThreeLinesHaveThem) {
  // In the first case lines a, b and c all end in two blanks, so pairs are removed throughout: f
  // loses its pair, while the single blank after e stays. In the second case b has none, so
  // nothing changes. The <BR> case needs no such run of three lines, but the lower-case <br> is
  // kept.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a  \r\nb  \r\nc  \r\nd\r\ne \r\nf  \r\n", "a\r\nb\r\nc\r\nd\r\ne \r\nf\r\n"},
      {"a  \r\nb\r\nc  \r\nd  \r\n", "a  \r\nb\r\nc  \r\nd  \r\n"},
      {"x<BR>\r\ny\r\nz<br>\r\nw<BR>\r\n", "x\r\ny\r\nz<br>\r\nw\r\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir.File("m.mim"), c.in);
    EXPECT_EQ(Inspect("m.mim"), InspectOutcome::kDecode);
    EXPECT_EQ(ReadFile(dir.File("m.mim")), c.out) << c.in;
  }
}

std::string Part(const std::string& data_line) {
  return "Content-Type: image/gif; name=\"a,b.gif\"\r\nContent-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename=\"a,b.gif\"\r\n\r\n" +
         data_line + "\r\n" + data_line + "\r\n\r\n";
}

TEST_F(InspectionTest, ContentDispositionGoesWhenTwoPartsHaveSixtyCharacterLines) {
  const std::string line60(60, 'Q');
  for (int parts : {1, 2}) {
    // The comma checks that a line containing one comes through the rewrite in one piece.
    std::string text = "Subject: x, y\r\n";
    for (int i = 0; i < parts; ++i) text += Part(line60);
    WriteFile(dir.File("m.mim"), text);
    EXPECT_EQ(Inspect("m.mim"), InspectOutcome::kDecode);
    // Parts are counted, not lines, since each part has two lines of 60 characters. The count
    // restarts with each inspection; otherwise the second round would give 3.
    EXPECT_EQ(inspection.SixtyCharParts(), parts);
    const std::string out = ReadFile(dir.File("m.mim"));
    EXPECT_EQ(out.find("Content-Disposition") != std::string::npos, parts == 1);
    EXPECT_NE(out.find("Subject: x, y\r\n"), std::string::npos);
  }
}

TEST_F(InspectionTest, LongTransferEncodingLinesRaiseTheWarning) {
  for (std::size_t length : {70u, 71u}) {
    std::string header = "Content-Transfer-Encoding: base64; x=";
    // The fixed text has 37 characters, so 33 or 34 more bring the line to 70 or 71, the two sides
    // of the limit.
    header += std::string(length - header.size(), 'v');
    WriteFile(dir.File("m.mim"), header + "\r\n\r\nAAAA\r\n");
    dialogs.questions.clear();
    dialogs.messages.clear();
    dialogs.answers = {Answer::kNo};
    EXPECT_EQ(Inspect("m.mim"), InspectOutcome::kDecode);
    EXPECT_EQ(dialogs.questions.size(), length == 71 ? 1u : 0u) << length;
    if (length == 71) {
      EXPECT_EQ(dialogs.messages.at(0).text, header);
      EXPECT_EQ(dialogs.questions[0].text, decode_texts::kSuspiciousName);
    }
  }
  // m.mim still holds the 71-character line. A no let the decode go on; a yes ends the program.
  dialogs.answers = {Answer::kYes};
  EXPECT_EQ(Inspect("m.mim"), InspectOutcome::kEnded);
  EXPECT_EQ(program.ended_now, 1);
}

TEST(RewrapTest, FieldsLoseTwoTrailingBlanksAndJoinInto76) {
  TempDir dir;
  // The two blanks after a are dropped, but the single one after c stays, giving 50 + 100 + 11 =
  // 161 characters: two lines of 76 and one of 9.
  const std::string a(50, 'a'), b(100, 'b'), c(10, 'c');
  WriteFile(dir.File("f"), a + "  \r\n" + b + "\r\n" + c + " \r\n");
  ASSERT_TRUE(RewrapTo76(dir.File("f")));
  const std::string all = a + b + c + " ";
  EXPECT_EQ(ReadFile(dir.File("f")),
            all.substr(0, 76) + "\r\n" + all.substr(76, 76) + "\r\n" + all.substr(152) + "\r\n");
}

}  // namespace
}  // namespace mimkelv
