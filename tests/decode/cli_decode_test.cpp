#include "decode/cli_decode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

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

namespace mimkelv {
namespace {

// What the folder held when the decode had read half its input.
struct Look {
  bool looked = false;
  std::vector<std::string> copies;  // files as large as the input, hidden work folders included
};

// Looks into a folder while the decode reads its input.
class WatchingSource : public ByteSource {
 public:
  WatchingSource(const std::string& path, std::string watched, Look& look)
      : file_(path), watched_(std::move(watched)), size_(file_.SizeHint()), look_(look) {}
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset > size_ / 2 && !look_.looked) {
      look_.looked = true;
      for (const auto& e : std::filesystem::recursive_directory_iterator(watched_)) {
        if (e.is_regular_file() && e.file_size() >= size_) look_.copies.push_back(e.path());
      }
    }
    return file_.ReadAt(offset, buffer, size);
  }
  std::uint64_t SizeHint() const override { return size_; }

 private:
  FileSource file_;
  std::string watched_;
  std::uint64_t size_;
  Look& look_;
};

TEST(CliDecodeTest, TheInputIsNotCopiedWhenNoRepairRewritesIt) {
  TempDir in, out;
  const std::string data = testing::Pattern(4 << 20);
  WriteFile(in.File("post.mim"), testing::MimeMessage("a.bin", data));
  Look look;
  const CliDecodeResult r =
      DecodeFileForCli(in.File("post.mim"), out.path(), [&](const std::string& p) {
        return std::make_unique<WatchingSource>(p, out.path(), look);
      });
  EXPECT_TRUE(look.looked);
  EXPECT_EQ(look.copies, std::vector<std::string>{});
  EXPECT_EQ(r.written, std::vector<std::string>{out.File("a.bin")});
  EXPECT_EQ(Names(out.path()), std::vector<std::string>{"a.bin"});
}

TEST(CliDecodeTest, WorkFoldersOfAKilledRunGoAfterADay) {
  TempDir dir;
  WriteFile(dir.File("post.mim"), testing::MimeMessage("a.bin", "payload"));
  for (const char* name : {".mimkelv-old123", ".mimkelv-new456", ".mimkelv-decode-abc123"}) {
    std::filesystem::create_directory(dir.File(name));
    WriteFile(dir.File(name) + "/leftover", "half a file");
  }
  const auto two_days_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(dir.File(".mimkelv-old123"), two_days_ago);
  std::filesystem::last_write_time(dir.File(".mimkelv-decode-abc123"), two_days_ago);
  const CliDecodeResult r = DecodeFileForCli(dir.File("post.mim"), "");
  EXPECT_EQ(r.written, std::vector<std::string>{dir.File("a.bin")});
  // A folder touched within the day may belong to a run still going.
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".mimkelv-new456", "a.bin", "post.mim"}));
}

}  // namespace
}  // namespace mimkelv
