/*
 * Tests two rewrites of a file that would not decode: breaking lines at "<BR>", and putting a MIME
 * header above the data. The line writers are tried first, with exact bytes in and out and with
 * marks and lines that cross read blocks. The reformatters that wrap them are then run with fake
 * dialogs, to check the choice of target name, the messages and the end of the program.
 * Throughout, an existing file must not be overwritten and the source must stay unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "decode/reformat_lines.h"
#include "decode/reformatters.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::FakeProgramControl;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Longer than the 50 characters that mark the start of the data, so a line of this counts as data.
const std::string kData76(76, 'Q');

struct Case {
  const char* label;
  std::string in;
  std::string out;
};

// Each case holds a whole input file and the exact bytes expected from it.
class BrSplitTest : public ::testing::TestWithParam<Case> {};

TEST_P(BrSplitTest, WritesEachPieceAsALine) {
  TempDir dir;
  WriteFile(dir.File("in.mim"), GetParam().in);
  // Asserted, because without a written target the comparison below would say nothing.
  ASSERT_TRUE(WriteBrLinesSplit(dir.File("in.mim"), dir.File("new.mim")));
  EXPECT_EQ(ReadFile(dir.File("new.mim")), GetParam().out);
}

// Each mark ends a line, so "AAAA<BR>" gives AAAA and an empty line after it. LF, CRLF and a lone
// CR all come out as CRLF, and a last line without a break gets one. In the near misses a "<" that
// breaks off one match must be able to start the next: "a<B<BR>b" splits into "a<B" and "b".
INSTANTIATE_TEST_SUITE_P(
    Lines, BrSplitTest,
    ::testing::Values(Case{"three_pieces", "AAAA<BR>BBBB<BR>CC", "AAAA\r\nBBBB\r\nCC\r\n"},
                      Case{"trailing_br", "AAAA<BR>", "AAAA\r\n\r\n"},
                      Case{"trailing_br_then_break", "AAAA<BR>\r\nZ\r\n", "AAAA\r\n\r\nZ\r\n"},
                      Case{"no_br", "plain line\r\nnext\n", "plain line\r\nnext\r\n"},
                      Case{"lower_case_kept", "AAAA<br>BBBB", "AAAA<br>BBBB\r\n"},
                      Case{"near_misses", "a<B<BR>b<BR<BR>c<<BR>d", "a<B\r\nb<BR\r\nc<\r\nd\r\n"},
                      Case{"cut_br_at_end", "abc<BR", "abc<BR\r\n"},
                      Case{"bare_cr_and_empty_lines", "x\ry\n\nz", "x\r\ny\r\n\r\nz\r\n"},
                      Case{"empty_file", "", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BrSplit, FindsBrAcrossReadBlocks) {
  TempDir dir;
  // "<BR>" straddles the 64 KiB read block at several offsets.
  for (std::size_t shift = 0; shift < 4; ++shift) {
    // The head is 65535 to 65532 bytes long. At shift 0 just the "<" falls in the first block; at
    // shift 3 the whole mark fits and the block ends right behind it.
    const std::string head(65536 - 1 - shift, 'A');
    WriteFile(dir.File("in"), head + "<BR>B");
    const std::string out = dir.File("out" + std::to_string(shift));
    ASSERT_TRUE(WriteBrLinesSplit(dir.File("in"), out));
    EXPECT_EQ(ReadFile(out), head + "\r\nB\r\n") << shift;
  }
}

TEST(BrSplit, NeverReplacesAnExistingTarget) {
  TempDir dir;
  WriteFile(dir.File("in"), "A<BR>B");
  WriteFile(dir.File("new.mim"), "keep");
  // The return value is how a caller learns that nothing was written; the old content must still
  // be there.
  EXPECT_FALSE(WriteBrLinesSplit(dir.File("in"), dir.File("new.mim")));
  EXPECT_EQ(ReadFile(dir.File("new.mim")), "keep");
  EXPECT_FALSE(WriteBrLinesSplit(dir.File("missing"), dir.File("other")));
  // A source that cannot be read must not leave an empty target behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("other")));
}

// Spells the header out instead of calling MimeHeaderLines, so a slip there cannot hide in the
// expected text. It ends with the blank line that separates header and data.
std::string Header(const std::string& name) {
  return "Content-Type: application/octet-stream; name=\"" + name +
         "\"\r\nContent-Transfer-Encoding: Base64\r\nContent-Disposition: attachment; "
         "filename=\"" +
         name + "\"\r\n\r\n";
}

class MimeHeaderTest : public ::testing::TestWithParam<Case> {};

TEST_P(MimeHeaderTest, KeepsTheDataFromTheFirstLongLine) {
  TempDir dir;
  WriteFile(dir.File("in"), GetParam().in);
  ASSERT_TRUE(WriteWithMimeHeader(dir.File("in"), dir.File("new.mim"), "TEMP"));
  EXPECT_EQ(ReadFile(dir.File("new.mim")), Header("TEMP") + GetParam().out);
}

const std::string k50(50, 'x');
// One character over the limit, where k50 is right on it; together they pin the rule as longer
// than 50, not 50 or more.
const std::string k51(51, 'y');
// 50 two-byte characters: 100 bytes but not longer than 50 characters.
std::string Accented50() {
  std::string s;
  for (int i = 0; i < 50; ++i) s += "\xc3\xa9";
  return s;
}

// The search for a long line stops at the first one. After it even "ab" and an empty line are
// kept, as a last short Base64 line such as "QQ==" must be. A byte count would take the accented
// line, at 100 bytes, for data. With no long line the header is written alone and the call still
// succeeds.
INSTANTIATE_TEST_SUITE_P(
    Lines, MimeHeaderTest,
    ::testing::Values(Case{"short_headers_dropped",
                           "From: a@b\r\nSubject: x\r\n\r\n" + kData76 + "\r\n" + kData76 +
                               "\r\nQQ==\r\n",
                           kData76 + "\r\n" + kData76 + "\r\nQQ==\r\n"},
                      Case{"short_lines_after_data_kept", kData76 + "\nab\n\n" + kData76,
                           kData76 + "\r\nab\r\n\r\n" + kData76 + "\r\n"},
                      Case{"fifty_is_not_longer", k50 + "\r\n" + k51 + "\r\n", k51 + "\r\n"},
                      Case{"characters_not_bytes", Accented50() + "\r\n" + k51, k51 + "\r\n"},
                      Case{"no_long_line", "a\r\nb\r\n", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MimeHeader, NamesTheTarget) {
  const auto lines = MimeHeaderLines("holiday.jpg");
  // The fourth line is the empty one that closes the header, so a writer can put the data right
  // after these lines.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Content-Type: application/octet-stream; name=\"holiday.jpg\"");
  EXPECT_EQ(lines[1], "Content-Transfer-Encoding: Base64");
  EXPECT_EQ(lines[2], "Content-Disposition: attachment; filename=\"holiday.jpg\"");
  EXPECT_EQ(lines[3], "");
}

TEST(MimeHeader, LongFirstLineCrossingReadBlocks) {
  TempDir dir;
  // Three blocks of 64 KiB hold 196608 bytes, so this line runs into a fourth and its length has
  // to be carried from block to block.
  const std::string huge(200000, 'Z');
  WriteFile(dir.File("in"), "hdr\r\n" + huge + "\r\nend");
  ASSERT_TRUE(WriteWithMimeHeader(dir.File("in"), dir.File("out"), "n"));
  EXPECT_EQ(ReadFile(dir.File("out")), Header("n") + huge + "\r\nend\r\n");
}

// The reformatters as the assistant runs them.
struct Reformat {
  TempDir dir;
  FakeDialogs dialogs;
  FakeProgramControl program;
};

TEST(Reformatters, JoinBrLinesWritesNewMimeAndEnds) {
  Reformat r;
  const std::string source = r.dir.File("post.txt");
  WriteFile(source, "AAAA<BR>BBBB");
  JoinBrLines(source, r.dialogs, r.program);
  EXPECT_EQ(ReadFile(r.dir.File("new.mim")), "AAAA\r\nBBBB\r\n");
  EXPECT_EQ(ReadFile(source), "AAAA<BR>BBBB");
  // One message before the work and one after it; the first already names the target, so the name
  // is settled before writing.
  ASSERT_EQ(r.dialogs.messages.size(), 2u);
  EXPECT_EQ(
      r.dialogs.messages[0].text,
      "    This program will now attempt to reformat " + source +
          " and change the <br> symbols into normal line returns, and will save the file as " +
          r.dir.path() +
          "/new.mim. You can try decoding this file after the program finishes. This may "
          "take a few minutes or more if the file is very large. Usually it only takes less "
          "than a minute if the file is less than one megabyte.");
  EXPECT_EQ(r.dialogs.messages[1].text,
            "    This program has now finished its reformatting of the file. It would be called "
            "NEW.MIM and would be in the same directory as the file you were trying to decode, "
            "that directory is " +
                r.dir.path() +
                "/.  You can now rerun the program and try decoding this file after the program "
                "ends.");
  EXPECT_EQ(r.program.ended_now, 1);
}

TEST(Reformatters, AddMimeHeaderNamesTempAndSaysSo) {
  Reformat r;
  const std::string source = r.dir.File("data");
  WriteFile(source, "junk\r\n" + kData76 + "\r\n");
  AddMimeHeader(source, r.dialogs, r.program);
  EXPECT_EQ(ReadFile(r.dir.File("new.mim")), Header("TEMP") + kData76 + "\r\n");
  // One message more than JoinBrLines shows: the last explains the header that was added.
  ASSERT_EQ(r.dialogs.messages.size(), 3u);
  EXPECT_NE(r.dialogs.messages[0].text.find(
                " and change it to add a standard MIM header info at the top of the file. It will "
                "save the file as " +
                r.dir.path() + "/new.mim."),
            std::string::npos);
  EXPECT_EQ(r.dialogs.messages[2].text.rfind(
                "    Since the file previous did not decode without the header info", 0),
            0u);
  EXPECT_EQ(r.program.ended_now, 1);
}

TEST(Reformatters, RefusesAFileAlreadyCalledNewMim) {
  // The check ignores case, so both spellings are refused.
  for (const char* name : {"new.mim", "NEW.MIM"}) {
    Reformat r;
    const std::string source = r.dir.File(name);
    WriteFile(source, "A<BR>B");
    JoinBrLines(source, r.dialogs, r.program);
    // The refusal takes the place of the closing message. The opening one has been shown by then,
    // and the program still ends.
    ASSERT_EQ(r.dialogs.messages.size(), 2u) << name;
    EXPECT_EQ(r.dialogs.messages[1].text,
              "File name is already new.mim. File must be renamed in order to proceed. If you have "
              "done this action once before on this file, doing so again will not help.");
    EXPECT_EQ(ReadFile(source), "A<BR>B");
    EXPECT_EQ(r.program.ended_now, 1);
  }
}

TEST(Reformatters, AnOlderNewMimeIsKeptAndAFreeNameTaken) {
  Reformat r;
  WriteFile(r.dir.File("new.mim"), "older result");
  const std::string source = r.dir.File("post");
  WriteFile(source, "A<BR>B");
  JoinBrLines(source, r.dialogs, r.program);
  EXPECT_EQ(ReadFile(r.dir.File("new.mim")), "older result");
  EXPECT_EQ(ReadFile(r.dir.File("new(2).mim")), "A\r\nB\r\n");
  ASSERT_EQ(r.dialogs.messages.size(), 2u);
  EXPECT_NE(r.dialogs.messages[0].text.find(r.dir.File("new(2).mim")), std::string::npos);
  // The closing message gives the name in capitals, while the file and the first message have it
  // in lower case.
  EXPECT_NE(r.dialogs.messages[1].text.find("called NEW(2).MIM and"), std::string::npos);
}

TEST(Reformatters, AFailedWriteIsReportedNotCalledFinished) {
  Reformat r;
  // This source was never created, which makes the write fail.
  JoinBrLines(r.dir.File("gone"), r.dialogs, r.program);
  ASSERT_EQ(r.dialogs.messages.size(), 2u);
  EXPECT_EQ(r.dialogs.messages[1].text.find("    This program has now finished"),
            std::string::npos);
  // The failure message has to name the target, so the user knows which file was not made.
  EXPECT_NE(r.dialogs.messages[1].text.find(r.dir.File("new.mim")), std::string::npos);
  EXPECT_EQ(r.program.ended_now, 1);
}

}  // namespace
}  // namespace mimkelv
