#include "decode/cli_decode.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "decode/decode_fakes.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::vector<std::string> Names(const std::string& dir) { return testing::DirNames(dir); }

std::string WithTrailingBlanks(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    out += text.substr(start, end - start) + "  \r\n";
  }
  return out;
}

TEST(CliDecodeTest, DecodesAPrivateCopyIntoTheDirectoryWithoutReplacing) {
  const std::string data = "\xFF\xD8\xFF" + testing::Pattern(2000);
  const std::string long_name(60, 'n');
  struct Case {
    std::string label, input, taken, written;
  } cases[] = {
      {"mime", testing::MimeMessage("a.bin", data), "", "a.bin"},
      {"taken name", testing::MimeMessage("a.bin", data), "a.bin", "a(2).bin"},
      {"yenc with LF line ends",
       "=ybegin line=128 size=2003 name=y.bin\n" + testing::YencData(data, 128, "\n") +
           "=yend size=2003\n",
       "", "y.bin"},
      {"bare data", testing::Base64Lines(data, 76), "", "post.jpg"},
      {"trailing blanks", WithTrailingBlanks(testing::MimeMessage("t.bin", data)), "", "t.bin"},
      {"long header",
       "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding:" +
           std::string(50, ' ') + "base64\r\nContent-Disposition: attachment; filename=\"../../" +
           long_name + "\"\r\n\r\n" + testing::Base64Lines(data, 76),
       "", long_name},
  };
  for (const Case& c : cases) {
    TempDir in, out;
    WriteFile(in.File("post.mim"), c.input);
    if (!c.taken.empty()) WriteFile(out.File(c.taken), "kept");
    const CliDecodeResult r = DecodeFileForCli(in.File("post.mim"), out.path());
    EXPECT_EQ(r.written, std::vector<std::string>{out.File(c.written)}) << c.label;
    EXPECT_EQ(ReadFile(out.File(c.written)), data) << c.label;
    if (!c.taken.empty()) {
      EXPECT_EQ(ReadFile(out.File(c.taken)), "kept");
    }
    EXPECT_EQ(ReadFile(in.File("post.mim")), c.input) << c.label;
    EXPECT_EQ(Names(in.path()), std::vector<std::string>{"post.mim"}) << c.label;
    EXPECT_EQ(Names(out.path()).size(), c.taken.empty() ? 1u : 2u) << c.label;
  }
}

TEST(CliDecodeTest, FilesComeInTheAttachmentsOrder) {
  TempDir dir;
  const std::string z = testing::MimeMessage("zeta.bin", "second");
  const std::string a = testing::MimeMessage("alpha.bin", "first");
  WriteFile(dir.File("post.mim"),
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n--XX\r\n" +
                z + "--XX\r\n" + a + "--XX--\r\n");
  const CliDecodeResult r = DecodeFileForCli(dir.File("post.mim"), "");
  EXPECT_EQ(r.written, (std::vector<std::string>{dir.File("zeta.bin"), dir.File("alpha.bin")}));
}

TEST(CliDecodeTest, ACrcMismatchIsReportedAndTheFileKept) {
  TempDir dir;
  const std::string data = testing::Pattern(500);
  WriteFile(dir.File("y.txt"), "=ybegin line=128 size=500 name=y.bin\r\n" +
                                   testing::YencData(data) + "=yend size=500 crc32=00000000\r\n");
  const CliDecodeResult r = DecodeFileForCli(dir.File("y.txt"), "");
  EXPECT_EQ(r.written, std::vector<std::string>{dir.File("y.bin")});
  EXPECT_EQ(ReadFile(dir.File("y.bin")), data);
  EXPECT_EQ(r.warnings, std::vector<std::string>{"CRC error in y.bin"});
}

TEST(CliDecodeTest, AFileWithNothingEncodedGivesNothingAndLeavesNothing) {
  TempDir dir;
  WriteFile(dir.File("note.txt"), "hello\r\n");
  WriteFile(dir.File("photo"), "\xFF\xD8\xFF not encoded");
  for (const char* name : {"note.txt", "photo", "missing"}) {
    const CliDecodeResult r = DecodeFileForCli(dir.File(name), "");
    EXPECT_TRUE(r.written.empty()) << name;
    EXPECT_EQ(r.unreadable, std::string(name) == "missing");
  }
  WriteFile(
      dir.File("damaged.mim"),
      "Content-Type: image/gif; name=x.gif\nContent-Transfer-Encoding: base64\n\naGVs!!bG8=\n");
  const CliDecodeResult damaged = DecodeFileForCli(dir.File("damaged.mim"), "");
  EXPECT_TRUE(damaged.written.empty());
  ASSERT_EQ(damaged.failures.size(), 1u);
  EXPECT_EQ(damaged.failures[0].rfind("x.gif: ", 0), 0u) << damaged.failures[0];
  std::filesystem::remove(dir.File("damaged.mim"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"note.txt", "photo"}));
  EXPECT_EQ(ReadFile(dir.File("photo")), "\xFF\xD8\xFF not encoded");
}

}  // namespace
}  // namespace mimkelv
