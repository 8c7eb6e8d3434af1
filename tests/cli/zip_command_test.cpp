#include "cli/zip_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "archive/zip_fixtures.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::MakeZipWithNames;
using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

struct CliRun {
  int code;
  std::string out, err;
};

CliRun Zip(const std::vector<std::string>& args, const std::string& input = {}) {
  std::ostringstream out, err;
  std::istringstream in(input);
  CommandIo io{out, err};
  const int code = RunZip(args, io, in);
  return {code, out.str(), err.str()};
}

class ZipCli : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir.File("Hello.TXT"), std::string(1000, 'h'));
    WriteFile(dir.File("b.bin"), "bbb");
  }
  std::string Archive() const { return dir.File("t.zip"); }
  TempDir dir;
};

TEST_F(ZipCli, AddThenListPrintsRowsAndTotals) {
  ASSERT_EQ(Zip({"add", Archive(), dir.File("Hello.TXT"), dir.File("b.bin")}).code, 0);
  const CliRun r = Zip({"list", Archive()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string first, second, last;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, last);
  // date-time, compressed, uncompressed, ratio, lower-case name
  EXPECT_NE(first.find("\thello.txt"), std::string::npos);
  EXPECT_NE(first.find("\t1000\t"), std::string::npos);
  EXPECT_EQ(std::count(first.begin(), first.end(), '\t'), 4);
  EXPECT_NE(second.find("\t3\t0%\tb.bin"), std::string::npos) << second;
  EXPECT_EQ(last, "2 items, " + std::to_string(std::filesystem::file_size(Archive())) +
                      " compressed, 1003 uncompressed");
}

TEST_F(ZipCli, PasswordComesFromStandardInputOnly) {
  ASSERT_EQ(Zip({"add", "--password-stdin", Archive(), dir.File("b.bin")}, "pass word\n").code, 0);
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  CliRun r = Zip({"extract", "-d", out, Archive()});
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(std::filesystem::exists(out + "/b.bin"));
  EXPECT_EQ(Zip({"extract", "--password", "x", Archive()}).code, 2);
  r = Zip({"extract", "--password-stdin", "-d", out, Archive()}, "pass word\r\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, out + "/b.bin\n");
  EXPECT_EQ(ReadFile(out + "/b.bin"), "bbb");
  EXPECT_EQ(r.err.find("pass word"), std::string::npos);
}

TEST_F(ZipCli, ExtractKeepsExistingFilesAndHostileNamesInside) {
  ASSERT_TRUE(
      MakeZipWithNames(Archive(), {{"../../evil.txt", "e"}, {"b.bin", "new"}, {"..", "x"}}));
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  WriteFile(out + "/b.bin", "mine");
  const CliRun r = Zip({"extract", "-d", out, Archive()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(ReadFile(out + "/b.bin"), "mine");
  EXPECT_EQ(ReadFile(out + "/evil.txt"), "e");
  EXPECT_FALSE(std::filesystem::exists(dir.File("evil.txt")));
  EXPECT_NE(r.err.find("not a safe file name"), std::string::npos);
  EXPECT_NE(r.err.find("already exists"), std::string::npos);
}

TEST_F(ZipCli, ExtractNamedItemsIntoTheArchivesDirectoryByDefault) {
  ASSERT_EQ(Zip({"add", Archive(), dir.File("Hello.TXT"), dir.File("b.bin")}).code, 0);
  std::filesystem::remove(dir.File("Hello.TXT"));
  const CliRun r = Zip({"extract", Archive(), "hello.txt", "none"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, dir.File("Hello.TXT") + "\n");
  EXPECT_NE(r.err.find("none"), std::string::npos);
}

TEST_F(ZipCli, DeleteAndErrors) {
  ASSERT_EQ(Zip({"add", Archive(), dir.File("Hello.TXT"), dir.File("b.bin")}).code, 0);
  EXPECT_EQ(Zip({"delete", Archive(), "B.BIN"}).code, 0);
  EXPECT_EQ(Zip({"list", Archive()}).out.find("b.bin"), std::string::npos);
  EXPECT_EQ(Zip({"delete", Archive(), "b.bin"}).code, 2);
  WriteFile(dir.File("junk.zip"), "not a zip");
  const CliRun r = Zip({"list", dir.File("junk.zip")});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, dir.File("junk.zip") + ": this is not a valid ZIP file\n");
  EXPECT_EQ(Zip({"list"}).code, 2);
  EXPECT_EQ(Zip({"frobnicate", Archive()}).code, 2);
  EXPECT_EQ(Zip({"add", Archive(), dir.File("missing")}).code, 2);
}

}  // namespace
}  // namespace mimkelv::cli
