/*
 * Checks how posted parts are joined into one text: UUE and MIME parts, and yEnc parts with the
 * helpers that number and order them. The merge tests write parts into a temporary directory, pass
 * their names in a chosen order, then compare the status and the bytes of the output. yEnc parts
 * go by their part numbers, while the others keep the list order unless they are pieces of one
 * message/partial message. Calls within a test share its directory, so files of an earlier step
 * are still there for the next.
 */
#include "encode/merge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Builds a whole post: headers, an empty line, =ybegin, =ypart, the data, =yend and a signature
// line. The size, begin and end figures are fixed and don't follow the data's real length. Five
// line ends come before the data, so its offset depends on eol.
std::string Part(int k, int total, const std::string& data, const std::string& eol = "\r\n") {
  return "From: poster" + eol + "Subject: cat.jpg (" + std::to_string(k) + "/" +
         std::to_string(total) + ")" + eol + eol + "=ybegin part=" + std::to_string(k) +
         " total=" + std::to_string(total) + " line=128 size=9 name=cat.jpg" + eol +
         "=ypart begin=1 end=3" + eol + data + eol + "=yend size=3 part=" + std::to_string(k) +
         eol + "-- " + eol;
}

TEST(MergeTest, UueAndMimePartsJoinInListOrderWithCrLf) {
  TempDir t;
  // No line end closes this file; the merge has to add one, or the next part would run on from
  // line b2.
  WriteFile(t.File("b"), "line b1\nline b2");
  WriteFile(t.File("a"), "line a1\r\nline a2\r\n");
  // A lone CR also ends a line, so this file comes out as two lines.
  WriteFile(t.File("c"), "old\rmac\r\n");
  std::vector<std::pair<std::size_t, std::size_t>> steps;
  const auto r = MergeUueMime(t.path(), {"b", "a", "b", "c"}, [&](std::size_t i, std::size_t n) {
    steps.push_back({i, n});
  });
  ASSERT_EQ(r.status, MergeStatus::kMerged);
  EXPECT_EQ(r.output, t.File("merged.txt"));
  EXPECT_EQ(ReadFile(r.output),
            "line b1\r\nline b2\r\nline a1\r\nline a2\r\nline b1\r\nline b2\r\nold\r\nmac\r\n");
  EXPECT_EQ(steps.size(), 4u);
  // The callback gets a zero-based index and the total, so the last of four names reports 3 and 4;
  // the repeated b counts as a step of its own.
  EXPECT_EQ(steps.back(), (std::pair<std::size_t, std::size_t>{3, 4}));
}

TEST(MergeTest, LaterPartsJoinWithTheirBodiesOnly) {
  TempDir t;
  // The block holds a folded line and ends in an empty line. Both must be understood for all of it
  // to be dropped from a later part.
  const std::string headers =
      "From: anna@example.org\r\nNewsgroups: alt.binaries.pictures\r\nSubject: x (2/2)\r\n"
      " folded on\r\n\r\n";
  WriteFile(t.File("p1"),
            "From: anna@example.org\r\nSubject: x (1/2)\r\n\r\nbegin 644 x\r\nM1\r\n");
  WriteFile(t.File("p2"), headers + "M2\r\nend\r\n");
  // A part that begins with its data keeps every line, a header-like first line included.
  WriteFile(t.File("p3"), "Name: not followed by an empty line\r\nM3\r\n");
  const auto r = MergeUueMime(t.path(), {"p1", "p2", "p3"}, nullptr);
  ASSERT_EQ(r.status, MergeStatus::kMerged);
  EXPECT_EQ(ReadFile(r.output),
            "From: anna@example.org\r\nSubject: x (1/2)\r\n\r\nbegin 644 x\r\nM1\r\n"
            "M2\r\nend\r\nName: not followed by an empty line\r\nM3\r\n");
}

// The parts of a message/partial message join by their numbers, whatever the list order, each
// with its body only; a list with another message among them keeps the list order.
TEST(MergeTest, MessagePartialPartsJoinByTheirNumbers) {
  auto part = [](const std::string& id, int k, const std::string& body) {
    return "Subject: x (" + std::to_string(k) + "/3)\r\nContent-Type: message/partial;\r\n id=\"" +
           id + "\"; number=" + std::to_string(k) + "; total=3\r\n\r\n" + body;
  };
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string merged;
  };
  // With one id, p3, p1, p2 are sorted to 1, 2, 3 and even the first part loses its outer headers.
  // With q, whose id differs, p2 stays first and keeps its headers, while q and p1 give their
  // bodies only.
  const Case cases[] = {
      {"shuffled", {"p3", "p1", "p2"}, "Content-Type: text/plain\r\n\r\none\r\ntwo\r\nthree\r\n"},
      {"another message among them",
       {"p2", "q", "p1"},
       "Subject: x (2/3)\r\nContent-Type: message/partial;\r\n id=\"a@b\"; number=2; "
       "total=3\r\n\r\ntwo\r\nthree\r\nContent-Type: text/plain\r\n\r\none\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    // The inner Content-Type belongs to the body: only the block up to the first empty line is
    // taken off.
    WriteFile(t.File("p1"), part("a@b", 1, "Content-Type: text/plain\r\n\r\none\r\n"));
    WriteFile(t.File("p2"), part("a@b", 2, "two\r\n"));
    WriteFile(t.File("p3"), part("a@b", 3, "three\r\n"));
    WriteFile(t.File("q"), part("other@b", 3, "three\r\n"));
    const auto r = MergeUueMime(t.path(), c.names, nullptr);
    ASSERT_EQ(r.status, MergeStatus::kMerged);
    EXPECT_EQ(ReadFile(r.output), c.merged);
  }
}

TEST(MergeTest, RefusalsLeaveTheOutputAlone) {
  TempDir t;
  WriteFile(t.File("a"), "x");
  WriteFile(t.File("merged.txt"), "keep");
  EXPECT_EQ(MergeUueMime(t.path(), {"a"}).status, MergeStatus::kNotEnoughFiles);
  EXPECT_EQ(MergeUueMime(t.path(), {}).status, MergeStatus::kNotEnoughFiles);
  // The output's own name among the inputs is refused by both kinds of merge, since writing the
  // output would destroy an input.
  EXPECT_EQ(MergeUueMime(t.path(), {"a", "merged.txt"}).status, MergeStatus::kOutputChosen);
  EXPECT_EQ(MergeYenc(t.path(), {"a", "merged.txt"}).status, MergeStatus::kOutputChosen);
  EXPECT_EQ(ReadFile(t.File("merged.txt")), "keep");
  // A name given twice counts as two, so this call passes the count check and fails on the missing
  // directory.
  EXPECT_EQ(MergeUueMime(t.File("no such dir"), {"a", "a"}).status, MergeStatus::kWriteFailed);
}

TEST(MergeTest, PartNumbersFromTheHeaderBeforeYpart) {
  TempDir t;
  WriteFile(t.File("p"),
            "x\r\n=ybegin part=12 total=20 line=128 size=1 name=a\r\n"
            "=ypart begin=1 end=1\r\n*\r\n=yend size=1\r\n");
  WriteFile(t.File("single"), "=ybegin line=128 size=1 name=a\r\n*\r\n=yend size=1\r\n");
  EXPECT_EQ(YencPartNumber(t.File("p")), "12");
  EXPECT_FALSE(YencPartNumber(t.File("single")));
  // Names and numbers are parallel lists: c has 3, a has 1, b has 2. A number must lie between 1
  // and the count of names.
  EXPECT_EQ(OrderYencParts({"c", "a", "b"}, {"3", "1", "2"}),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(OrderYencParts({"a", "b", "c"}, {"1", "7", "2"}),
            (std::vector<std::string>{"a", "c"}));  // 7 is outside 1..3
  // 5 is above the two names and x is no number, so no name is kept.
  EXPECT_TRUE(OrderYencParts({"a", "b"}, {"5", "x"}).empty());
}

TEST(MergeTest, DataStartCountsTheRealLineEnds) {
  TempDir t;
  WriteFile(t.File("crlf"), Part(2, 3, "DATA"));
  WriteFile(t.File("lf"), Part(2, 3, "DATA", "\n"));
  const std::string crlf = ReadFile(t.File("crlf")), lf = ReadFile(t.File("lf"));
  // Offsets count the bytes in the file: with five line ends before the data, the CR LF copy has
  // its data five bytes later than the LF copy.
  EXPECT_EQ(FindYencDataStart(t.File("crlf")), static_cast<std::int64_t>(crlf.find("DATA")));
  EXPECT_EQ(FindYencDataStart(t.File("lf")), static_cast<std::int64_t>(lf.find("DATA")));
  WriteFile(t.File("none"), "a\r\nbc\r\n");
  // Without yEnc header lines the result is the file's length: 1 + 2 + 2 + 2 = 7.
  EXPECT_EQ(FindYencDataStart(t.File("none")), 7);
}

TEST(MergeTest, YencPartsAddedOutOfOrderMergeInOrder) {
  for (const std::string eol : {"\r\n", "\n"}) {
    TempDir t;
    WriteFile(t.File("p3"), Part(3, 3, "CCC", eol));
    WriteFile(t.File("p1"), Part(1, 3, "AAA", eol));
    WriteFile(t.File("p2"), Part(2, 3, "BBB", eol));
    const auto r = MergeYenc(t.path(), {"p3", "p1", "p2"});
    ASSERT_EQ(r.status, MergeStatus::kMerged);
    const std::string p1 = Part(1, 3, "AAA", eol), p3 = Part(3, 3, "CCC", eol);
    // Part 1 up to its "=yend", then the data of parts 2 and 3, then part 3's trailer.
    const std::string expect =
        p1.substr(0, p1.find("=yend")) + "BBB" + eol + p3.substr(p3.find("CCC"));
    EXPECT_EQ(ReadFile(r.output), expect);
  }
}

TEST(MergeTest, YencMergeStopsOnAPartWithoutYpartOrWhenNoPartIsKept) {
  TempDir t;
  WriteFile(t.File("p1"), Part(1, 2, "AAA"));
  WriteFile(t.File("plain"), "=ybegin line=128 size=1 name=a\r\n*\r\n=yend size=1\r\n");
  const auto r = MergeYenc(t.path(), {"p1", "plain"});
  EXPECT_EQ(r.status, MergeStatus::kNotMultipart);
  EXPECT_EQ(r.file, "plain");
  WriteFile(t.File("p7"), Part(7, 9, "GGG"));
  WriteFile(t.File("p8"), Part(8, 9, "HHH"));
  // Two names allow the numbers 1 and 2, so 7 and 8 both fall out and nothing is left to join.
  EXPECT_EQ(MergeYenc(t.path(), {"p7", "p8"}).status, MergeStatus::kNoPartKept);
  EXPECT_FALSE(std::ifstream(t.File("merged.txt")).good());
}

TEST(MergeTest, YendMarkAcrossBlockBoundariesIsFound) {
  TempDir t;
  // 3 * 1048576 - 2 = 3145726 bytes of data leave room for "=y" in the third block and push "end"
  // into the fourth, so a search that takes each block alone would miss the mark.
  const std::string big(3 * (1 << 20) - 2, 'x');  // "=yend" straddles the third block's end
  WriteFile(t.File("p1"), "=ybegin part=1 total=2 line=128 size=1 name=a\r\n=ypart begin=1\r\n" +
                              big + "=yend size=1\r\n");
  WriteFile(t.File("p2"), Part(2, 2, "B"));
  const auto r = MergeYenc(t.path(), {"p2", "p1"});
  ASSERT_EQ(r.status, MergeStatus::kMerged);
  const std::string out = ReadFile(r.output);
  EXPECT_EQ(out.find("=yend"), out.rfind("=yend")) << "only the last part's trailer";
  // Part 1 has no line end before its =yend, so part 2's B follows the x's directly.
  EXPECT_NE(out.find(big + "B\r\n=yend size=3 part=2"), std::string::npos);
}

}  // namespace
}  // namespace mimkelv

namespace mimkelv {
namespace {

TEST(MergeFilesTest, ToolMergesNeverReplaceAnOutput) {
  testing::TempDir t;
  testing::WriteFile(t.File("a"), "one\n");
  testing::WriteFile(t.File("b"), "two\n");
  const auto r = MergeUueMimeFiles({t.File("a"), t.File("b")}, t.File("out"), false);
  ASSERT_EQ(r.status, MergeStatus::kMerged);
  EXPECT_EQ(testing::ReadFile(t.File("out")), "one\r\ntwo\r\n");
  // The inputs are swapped, so an overwritten output would show two before one.
  EXPECT_EQ(MergeUueMimeFiles({t.File("b"), t.File("a")}, t.File("out"), false).status,
            MergeStatus::kWriteFailed);
  EXPECT_EQ(testing::ReadFile(t.File("out")), "one\r\ntwo\r\n");
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(t.path())) ++entries;
  // The three are a, b and out.
  EXPECT_EQ(entries, 3) << "no work file left behind";
}

}  // namespace
}  // namespace mimkelv
