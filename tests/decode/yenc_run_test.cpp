/*
 * Runs yEnc decodes from posting to file without a window, and checks the pieces under them: the
 * trailer parser and the CRC-32 code. DecodeRun gets fakes for the main window and the file list,
 * and a job runner that works on the test's own thread, so StartDecode has finished when it
 * returns. The decode tests compare the file written, the name listed and the status line. The CRC
 * tests set the fast form against the table form and check that partial sums fit together.
 */
#include <gtest/gtest.h>

#include "base/cpu_features.h"
#include "base/file_ops.h"
#include "platform/console_job_runner.h"
#include "yenc/crc32.h"
#include "decode/decode_fakes.h"
#include "decode/decode_run.h"
#include "decode/decode_texts.h"
#include "yenc/yenc_trailer.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_main_window_parts.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Eight digits with leading zeros, plus the closing null, fill the nine bytes: 0x2a gives
// "0000002a".
std::string Hex(std::uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// Builds a single-part posting. Both sizes are taken from data, but the CRC comes from the caller,
// so a test can declare a wrong one. Extra headers go before the Subject line and must bring their
// own line ends.
std::string Posting(const std::string& name, const std::string& data, const std::string& eol,
                    std::uint32_t crc, const std::string& headers = "") {
  return headers + "Subject: test" + eol + eol +
         "=ybegin line=128 size=" + std::to_string(data.size()) + " name=" + name + eol +
         testing::YencData(data, 128, eol) + "=yend size=" + std::to_string(data.size()) +
         " crc32=" + Hex(crc) + eol;
}

// One FakeDecodedFiles fills three of the run's roles, so the list, the strip and the busy state
// can all be read from view. state, view and main live through a whole test, and loops over cases
// must reset what they compare.
class YencRunTest : public ::testing::Test {
 protected:
  testing::CurrentDirGuard cwd;
  TempDir dir;
  AppState state;
  testing::FakeDialogs dialogs;
  testing::FakeShell shell;
  testing::FakeProgramControl program;
  testing::RecordingHandovers handovers;
  testing::FakeMainWindowParts main;
  testing::FakeDecodedFiles view;
  DecodeContext context{state, dialogs, shell, program, handovers};
  // The jobs run at once on the test's thread, their events delivered as they come.
  ConsoleJobRunner jobs;
  DecodeRun run{context, main, view, view, view, jobs};
};

TEST_F(YencRunTest, DecodesWithEitherLineEndListsAndChecksTheTrailer) {
  const std::string data = testing::Pattern(5000);
  const auto crc = Crc32(0, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  struct Case {
    std::string eol;
    std::uint32_t crc;
    std::string status;
  } cases[] = {
      {"\r\n", crc, "1 file decoded"},
      {"\n", crc, "1 file decoded"},
      {"\r\n", crc ^ 1, std::string(decode_texts::kCrcError) + "pic.bin"},
  };
  for (const Case& c : cases) {
    TempDir d;
    WriteFile(d.File("post.txt"), Posting("pic.bin", data, c.eol, c.crc));
    // Entries left from the case before would make the comparison of the list fail.
    view.entries.clear();
    main.status_line = "";
    run.StartDecode(d.File("post.txt"));
    EXPECT_EQ(ReadFile(d.File("pic.bin")), data);
    EXPECT_EQ(view.entries, std::vector<std::string>{"pic.bin"});
    EXPECT_EQ(main.status_line, c.status);
    // The label shows the posting's length, so it differs between the two line ends while the
    // decoded data stays the same.
    EXPECT_EQ(main.file_label, std::to_string(FileSize(d.File("post.txt"))));
    EXPECT_FALSE(view.strip_shown);
    EXPECT_FALSE(view.busy);
    ASSERT_FALSE(view.lefts.empty());
    EXPECT_LE(view.lefts.back(), 5055);
  }
}

// Half the declared 5000 bytes are there and no =yend line follows, so the shortfall can only be
// known from the size in =ybegin.
TEST_F(YencRunTest, APostingCutShortOfItsDeclaredSizeSaysSoOnTheStatusLine) {
  const std::string data = testing::Pattern(5000);
  const std::string half = data.substr(0, 2500);
  WriteFile(
      dir.File("post.txt"),
      "Subject: test\r\n\r\n=ybegin line=128 size=5000 name=pic.bin\r\n" + testing::YencData(half));
  main.status_line = "";
  run.StartDecode(dir.File("post.txt"));
  // The program keeps what there is under its name, as with a CRC error, and says so.
  EXPECT_EQ(ReadFile(dir.File("pic.bin")), half);
  EXPECT_EQ(view.entries, std::vector<std::string>{"pic.bin"});
  EXPECT_EQ(main.status_line, std::string(decode_texts::kSizeError) + "pic.bin");
}

// A file of the posting's name is the user's: the plain variant takes the free name, as MIME and
// UUE decodes do, and a posting named like its own target is never written over either.
TEST_F(YencRunTest, ThePlainVariantTakesAFreeNameAndListsIt) {
  const std::string data = "fresh";
  const std::uint32_t crc =
      Crc32(0, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // In the first case another file holds the name; in the second, with taken empty, the posting
  // itself does. Both times the result goes to report(2).bin.
  struct Case {
    std::string posting, taken, listed;
  } cases[] = {
      {"post.txt", "report.bin", "report(2).bin"},
      {"report.bin", "", "report(2).bin"},
  };
  for (const Case& c : cases) {
    TempDir d;
    if (!c.taken.empty()) WriteFile(d.File(c.taken), "stale");
    const std::string posting = Posting("report.bin", data, "\r\n", crc);
    WriteFile(d.File(c.posting), posting);
    view.entries.clear();
    run.StartDecode(d.File(c.posting));
    EXPECT_EQ(ReadFile(d.File(c.listed)), "fresh") << c.posting;
    if (!c.taken.empty()) {
      EXPECT_EQ(ReadFile(d.File(c.taken)), "stale");
    }
    // The posting is only read: its bytes must be the same after the run, even where it bears the
    // target's name.
    EXPECT_EQ(ReadFile(d.File(c.posting)), posting);
    EXPECT_EQ(view.entries, std::vector<std::string>{c.listed});
  }
}

// With the newsreader header the free name is formed with a letter, pic-a.jpg, where the plain
// variant would add a number in brackets.
TEST_F(YencRunTest, TheNewsreaderVariantNeverReplacesAFile) {
  WriteFile(dir.File("pic.jpg"), "mine");
  WriteFile(dir.File("post.txt"),
            Posting("pic.jpg", "theirs", "\r\n", 0, "X-Newsreader: Forte Agent 1.9\r\n"));
  run.StartDecode(dir.File("post.txt"));
  EXPECT_EQ(ReadFile(dir.File("pic.jpg")), "mine");
  EXPECT_EQ(ReadFile(dir.File("pic-a.jpg")), "theirs");
  EXPECT_EQ(view.entries, std::vector<std::string>{"pic-a.jpg"});
}

// yEnc adds 42 to each byte, so '.' (46) decodes to 4 and 'u' (117) to 75, which is 'K'. The line
// "..u" therefore gives three bytes if both dots count as data, and two if the first is taken as a
// dot doubled in transit.
TEST_F(YencRunTest, DoubledLineStartDotsFollowTheVariant) {
  struct Case {
    std::string headers, tail, decoded;
  } cases[] = {
      {"", "", "\x04\x04K"},
      {"X-Newsreader: Forte Agent 1.93/32.576\r\n", "", "\x04K"},
      {"User-Agent: Thoth/1.7\r\n", "", "\x04K"},
      {"", "&", "\x04K"},
  };
  for (const Case& c : cases) {
    TempDir d;
    // Set anew for each case, since state is shared: an "&" in the command tail drops the doubled
    // dot even without a newsreader header.
    state.CommandTail = c.tail;
    WriteFile(d.File("post.txt"),
              c.headers + "\r\n=ybegin line=128 size=2 name=d.bin\r\n..u\r\n=yend size=2\r\n");
    run.StartDecode(d.File("post.txt"));
    EXPECT_EQ(ReadFile(d.File("d.bin")), c.decoded) << c.headers << c.tail;
  }
}

// For one part of a larger file, pcrc32 covers that part and crc32 the whole, so pcrc32 is taken
// when both are there. A value that cannot be read leaves its field empty instead of 0.
TEST(YencTrailerTest, ParsesSizeAndTheRightChecksum) {
  struct Case {
    const char* line;
    std::optional<std::uint64_t> size;
    std::optional<std::uint32_t> crc;
  } cases[] = {
      {"=yend size=12 crc32=0000abcd", 12, 0xabcd},
      {"=yend size=12 part=2 pcrc32=DEADBEEF crc32=00000001", 12, 0xdeadbeef},
      {"=yend size=x crc32=zz", std::nullopt, std::nullopt},
      {"=yend", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const YencTrailer t = ParseYencTrailer(c.line);
    EXPECT_EQ(t.size, c.size) << c.line;
    EXPECT_EQ(t.crc, c.crc) << c.line;
  }
}

// 0xCBF43926 is the well-known check value of CRC-32 for these nine digits. Passing the first
// result back in as the start value must give the same sum, which lets data be summed block by
// block.
TEST(YencTrailerTest, CrcOfTheCheckString) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(0, reinterpret_cast<const unsigned char*>(check.data()), check.size()),
            0xCBF43926u);
  // In two calls as in one.
  const std::uint32_t first = Crc32(0, reinterpret_cast<const unsigned char*>(check.data()), 3);
  EXPECT_EQ(Crc32(first, reinterpret_cast<const unsigned char*>(check.data()) + 3, 6), 0xCBF43926u);
}

TEST(Crc32Test, TheFoldedFormGivesTheTablesValueAtEveryLengthAndOffset) {
  // Without the fold there would be nothing to compare with the tables, so the test is skipped
  // with the reason.
  if (!ClmulFoldMayRun()) {
    GTEST_SKIP() << "carry-less-multiply fold: "
                 << (CpuSupportsClmul() ? KernelChoiceNote() : "not supported");
  }
  // The 64 spare bytes leave room for the largest offset: 15 + 4096 is 4111, within the 4160 there
  // are.
  const std::string data = testing::Pattern(4096 + 64, 3);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  for (std::size_t offset : {0u, 1u, 7u, 15u}) {
    // Every length from 0 to 300 is tried, so short inputs and uneven ends are covered at each
    // alignment.
    for (std::size_t n = 0; n <= 300; ++n) {
      EXPECT_EQ(Crc32(0, bytes + offset, n), Crc32Tables(0, bytes + offset, n))
          << offset << " " << n;
    }
    // A start value other than 0 shows that the fold carries on an earlier sum correctly.
    EXPECT_EQ(Crc32(0x1234, bytes + offset, 4096), Crc32Tables(0x1234, bytes + offset, 4096));
  }
}

// Two pieces' CRCs give the CRC of the two joined, at every cut of the data.
TEST(Crc32Test, CombinedCrcsAreTheCrcOfTheJoinedPieces) {
  const std::string data = testing::Pattern(3000, 5);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const std::uint32_t whole = Crc32(0, bytes, data.size());
  // The cuts at 0 and 3000 leave one piece empty. The combining step needs the length of the
  // second piece as well as both sums.
  for (std::size_t cut : {0u, 1u, 2u, 7u, 8u, 255u, 256u, 1000u, 2999u, 3000u}) {
    const std::uint32_t a = Crc32(0, bytes, cut);
    const std::uint32_t b = Crc32(0, bytes + cut, data.size() - cut);
    EXPECT_EQ(Crc32Combine(a, b, data.size() - cut), whole) << cut;
  }
}

// The first "=yend" follows an x and so is not at a line start; the real one begins 14 bytes after
// it. With at two bytes below 1 MiB, the false one lies across that mark: its '=' is the last byte
// before and its 'y' the first after.
TEST(YencTrailerTest, FindsTheFirstLineStartTrailerAcrossBlockEnds) {
  TempDir dir;
  for (std::size_t at : {std::size_t{10}, (std::size_t{1} << 20) - 2, (std::size_t{1} << 20) + 1}) {
    std::string posting(at, 'a');
    posting += "x=yend size=1\n=yend size=" + std::to_string(at) + " crc32=0000002a\r\n";
    WriteFile(dir.File("p"), posting);
    const auto t = FindYencTrailer(dir.File("p"), 0);
    ASSERT_TRUE(t.has_value()) << at;
    EXPECT_EQ(t->size, at);
    EXPECT_EQ(t->crc, 0x2au);
  }
  // With only a trailer in mid-line, nothing may be found.
  WriteFile(dir.File("p"), "data x=yend size=1\r\n");
  EXPECT_FALSE(FindYencTrailer(dir.File("p"), 0).has_value());
}

}  // namespace
}  // namespace mimkelv
