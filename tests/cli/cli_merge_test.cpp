/*
 * Drives the merge, encode and decode commands through RunTool, which runs the tool inside the
 * test process and hands back its exit status and captured output. Inputs are written into a
 * temporary folder, the command is run on their full paths, and then the status, the printed path
 * and the bytes on disk are compared. Exit status 2 stands for usage and file errors, 1 for input
 * whose content does not fit the request. Later steps in a test build on files left by earlier
 * ones, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

using testing::RunTool;

// The =ypart range stays 1 to 3 for both values of k, so merge must order the parts by their part
// number here, not by their offsets. size=6 is the whole file: two parts of three bytes.
std::string YencPart(int k, const std::string& data) {
  return "=ybegin part=" + std::to_string(k) + " total=2 line=128 size=6 name=x.bin\r\n" +
         "=ypart begin=1 end=3\r\n" + data + "\r\n=yend size=3 part=" + std::to_string(k) + "\r\n";
}

TEST(CliMergeTest, JoinsPartsAndPrintsThePath) {
  TempDir t;
  WriteFile(t.File("p2"), YencPart(2, "BBB"));
  WriteFile(t.File("p1"), YencPart(1, "AAA"));
  std::string out;
  // Part 2 is passed first on purpose: with --yenc the parts are put in numerical order.
  ASSERT_EQ(RunTool({"merge", "--yenc", "-o", t.File("m"), t.File("p2"), t.File("p1")}, &out), 0);
  EXPECT_EQ(out, t.File("m") + "\n");
  // Part 1 keeps its two header lines and part 2 its =yend line; the trailer and headers between
  // the data are dropped, so "AAA" and "BBB" become neighbours.
  EXPECT_EQ(ReadFile(t.File("m")),
            "=ybegin part=1 total=2 line=128 size=6 name=x.bin\r\n=ypart begin=1 end=3\r\nAAA\r\n"
            "BBB\r\n=yend size=3 part=2\r\n");
  WriteFile(t.File("u1"), "begin 644 x\n");
  WriteFile(t.File("u2"), "end\n");
  // Without --yenc the texts are joined in the order given, and the LF line ends come out as CRLF.
  ASSERT_EQ(RunTool({"merge", "-o", t.File("u"), t.File("u1"), t.File("u2")}), 0);
  EXPECT_EQ(ReadFile(t.File("u")), "begin 644 x\r\nend\r\n");
}

TEST(CliMergeTest, Errors) {
  TempDir t;
  WriteFile(t.File("a"), "x");
  WriteFile(t.File("exists"), "keep");
  std::string err;
  // A single input and a missing -o are both usage errors.
  EXPECT_EQ(RunTool({"merge", "-o", t.File("m"), t.File("a")}, nullptr, &err), 2);
  EXPECT_EQ(RunTool({"merge", t.File("a"), t.File("a")}, nullptr, &err), 2);
  EXPECT_EQ(RunTool({"merge", "-o", t.File("m"), t.File("a"), t.File("none")}, nullptr, &err), 2);
  EXPECT_NE(err.find("none"), std::string::npos);
  EXPECT_EQ(RunTool({"merge", "-o", t.File("exists"), t.File("a"), t.File("a")}, nullptr, &err), 2);
  EXPECT_EQ(ReadFile(t.File("exists")), "keep");
  // Both inputs can be read but hold no yEnc part, hence status 1 instead of 2.
  EXPECT_EQ(
      RunTool({"merge", "--yenc", "-o", t.File("m"), t.File("a"), t.File("a")}, nullptr, &err), 1);
  EXPECT_NE(err.find("is not a multipart yEnc encoded file"), std::string::npos);
}

}  // namespace
}  // namespace mimkelv::cli

#include "yenc/yenc_encoder.h"

namespace mimkelv::cli {
namespace {

TEST(CliEncodeYencTest, WritesTheProgramsBytesBesideTheInput) {
  mimkelv::testing::TempDir t;
  std::string data;
  // The largest product, 99999 * 7919 = 791892081, still fits an int.
  for (int i = 0; i < 100000; ++i) data.push_back(static_cast<char>((i * 7919) >> 3));
  WriteFile(t.File("photo.jpeg"), data);
  std::string out;
  ASSERT_EQ(RunTool({"encode", "--yenc", t.File("photo.jpeg")}, &out), 0);
  // The last three characters of the name give way to "ync", so the four-letter "jpeg" keeps its
  // "j".
  EXPECT_EQ(out, t.File("photo.jync") + "\n");
  ASSERT_EQ(YencEncodeToFile(t.File("photo.jpeg"), t.File("program.ync")).status,
            YencEncodeStatus::kWritten);
  EXPECT_EQ(ReadFile(t.File("photo.jync")), ReadFile(t.File("program.ync")));
  std::string err;
  EXPECT_EQ(RunTool({"encode", "--yenc", t.File("photo.jpeg")}, nullptr, &err), 2)
      << "an existing output is not replaced";
  EXPECT_EQ(RunTool({"encode", "--yenc", t.File("missing.bin")}, nullptr, &err), 2);
  EXPECT_FALSE(std::ifstream(t.File("missing.ync")).good());
}

}  // namespace
}  // namespace mimkelv::cli

namespace mimkelv::cli {
namespace {

TEST(CliMergeTest, SplitPostingsOfAnotherToolJoinAndDecodeExactly) {
  // Parts made by uuenview (separator lines between them), saved as news articles.
  if (std::system("command -v uuenview >/dev/null 2>&1") != 0) GTEST_SKIP() << "no uuenview";
  mimkelv::testing::TempDir t;
  std::string bytes;
  // The i / 13 term breaks the 256-byte cycle that the product alone would have. At i = 13 the
  // byte is (102947 + 1) % 256 = 36.
  for (int i = 0; i < 40000; ++i) bytes.push_back(static_cast<char>((i * 7919 + i / 13) % 256));
  WriteFile(t.File("holiday.jpg"), bytes);
  // Changing directory first makes holiday.001 and its followers land where the loop below reads
  // them. At 45 bytes a line, 40000 bytes take 889 lines, which is three parts of at most 300
  // lines.
  const std::string make =
      "cd '" + t.path() + "' && uuenview -u -300 -o holiday.jpg >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::vector<std::string> parts;
  for (int k = 1; k <= 3; ++k) {
    const std::string name = "news.00" + std::to_string(k);
    WriteFile(t.File(name),
              "From: anna@example.org (Anna)\nNewsgroups: alt.binaries.pictures\n"
              "Subject: holiday.jpg (" +
                  std::to_string(k) + "/3)\n\n" +
                  ReadFile(t.File("holiday.00" + std::to_string(k))));
    parts.push_back(t.File(name));
  }
  std::vector<std::string> args = {"merge", "-o", t.File("merged.txt")};
  args.insert(args.end(), parts.begin(), parts.end());
  ASSERT_EQ(RunTool(args), 0);
  // The original holiday.jpg lies beside merged.txt, so a separate folder keeps the decoded name
  // free.
  std::filesystem::create_directory(t.File("out"));
  std::string out;
  ASSERT_EQ(RunTool({"decode", "-d", t.File("out"), t.File("merged.txt")}, &out), 0);
  EXPECT_EQ(out, t.File("out/holiday.jpg") + "\n");
  EXPECT_EQ(ReadFile(t.File("out/holiday.jpg")), bytes);
}

TEST(CliDecodeTest, DecodesYencAndLeavesTheInputAlone) {
  mimkelv::testing::TempDir t;
  // yEnc adds 42 to each byte: "k" is 107 - 42 = 65, "A"; "l" gives "B"; 0x8c is 140 - 42 = 98,
  // "b". The "../" in the name must not lift the output out of the input's folder.
  const std::string posting =
      "\r\n=ybegin line=128 size=3 name=../abc.bin\r\nkl\x8c\r\n=yend size=3\r\n";
  WriteFile(t.File("post.ync"), posting);
  std::string out;
  ASSERT_EQ(RunTool({"decode", t.File("post.ync")}, &out), 0);
  EXPECT_EQ(out, t.File("abc.bin") + "\n");
  EXPECT_EQ(ReadFile(t.File("abc.bin")), "ABb");
  EXPECT_EQ(ReadFile(t.File("post.ync")), posting);
  ASSERT_EQ(RunTool({"decode", t.File("post.ync")}, &out), 0);
  EXPECT_EQ(out, t.File("abc(2).bin") + "\n") << "never overwritten";
}

}  // namespace
}  // namespace mimkelv::cli
