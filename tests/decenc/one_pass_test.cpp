// The one-read decode against the scan followed by a read of each attachment: the same
// attachments, statuses and bytes, whatever pieces the source hands out.
#include "decenc/one_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "decenc/decoder.h"
#include "decenc/scanner.h"
#include "support/temp_dir.h"

namespace mimkelv::decenc {
namespace {

namespace fs = std::filesystem;
using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;

// Hands out at most `piece` bytes a read and counts what it handed out.
class TrickleSource : public ByteSource {
 public:
  TrickleSource(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  // Short reads force the reader to loop until it has what it needs. The count adds up over all
  // calls, so bytes fetched twice count twice; the test on n keeps a negative result from becoming
  // a huge unsigned number.
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    MemorySource all(bytes_);
    const long long n = all.ReadAt(offset, buffer, std::min(size, piece_));
    if (n > 0) read += static_cast<std::uint64_t>(n);
    return n;
  }
  std::uint64_t SizeHint() const override { return bytes_.size(); }
  std::uint64_t read = 0;

 private:
  std::string bytes_;
  std::size_t piece_;
};

struct Expected {
  std::string name;
  DecodeStatus status;
  std::string bytes;
};

std::vector<Expected> TwoReads(const std::string& input) {
  MemorySource source(input);
  std::vector<Expected> out;
  const auto found = Scan(source);
  for (const Attachment& a : *found) {
    StringSink sink;
    const DecodeStatus s = DecodeAttachment(source, a, sink);
    // Bytes of a failed decode are dropped from the reference, because the one-read decode hands
    // out no file for such a part.
    out.push_back({a.name, s, s == DecodeStatus::kOk ? sink.bytes : std::string()});
  }
  return out;
}

// The pieces go from single bytes, which split every line and marker, to 1 << 30, which leaves the
// request size as the limit. An ASSERT in here leaves only this helper, so the calling test goes
// on with its next input.
void ExpectSameAsTwoReads(const std::string& input, const std::string& label) {
  const std::vector<Expected> want = TwoReads(input);
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{61}, std::size_t{1} << 30}) {
    // Each piece size gets a new folder, since the entries in it are counted at the end.
    TempDir work;
    TrickleSource source(input, piece);
    const auto got = DecodeInOnePass(source, work.path());
    ASSERT_TRUE(got.has_value()) << label;
    ASSERT_EQ(got->parts.size(), want.size()) << label << " piece " << piece;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const DecodedPart& p = got->parts[i];
      EXPECT_EQ(p.attachment.name, want[i].name) << label;
      EXPECT_EQ(p.status, want[i].status) << label << " " << want[i].name << " piece " << piece;
      if (p.status == DecodeStatus::kOk) {
        EXPECT_EQ(ReadFile(p.work_path), want[i].bytes) << label << " piece " << piece;
        EXPECT_EQ(p.size, want[i].bytes.size());
      } else {
        EXPECT_TRUE(p.work_path.empty());
      }
    }
    // Each byte was read once; nothing failed is left in the work folder.
    if (got->reread == 0) {
      // When something was reread, the count may exceed the input size, so it is compared only
      // without rereads.
      EXPECT_EQ(source.read, input.size()) << label << " piece " << piece;
    }
    const auto kept = std::count_if(got->parts.begin(), got->parts.end(),
                                    [](const DecodedPart& p) { return !p.work_path.empty(); });
    // A leftover of a failed part would make more entries than kept paths, and two parts sharing
    // one file would make fewer.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), kept)
        << label;
  }
}

TEST(OnePass, GivesWhatTwoReadsGiveOnEveryCorpusFile) {
  int files = 0;
  for (const char* dir : {"decenc/corpus"}) {
    for (const auto& e : fs::directory_iterator(fs::path(MIMKELV_TEST_DATA) / dir)) {
      if (e.path().extension() != ".txt") continue;
      ExpectSameAsTwoReads(ReadFile(e.path().string()), e.path().filename().string());
      ++files;
    }
  }
  // A wrong or empty folder would otherwise pass without comparing anything.
  EXPECT_GT(files, 10);
}

TEST(OnePass, GivesWhatTwoReadsGiveOnTheScannersFuzzCorpus) {
  int files = 0;
  for (const auto& e : fs::directory_iterator(MIMKELV_SCANNER_CORPUS)) {
    const std::string input = ReadFile(e.path().string());
    if (input.size() > 4096) continue;  // the trickle of single bytes stays quick
    ExpectSameAsTwoReads(input, e.path().filename().string());
    ++files;
  }
  EXPECT_GT(files, 100);
}

TEST(OnePass, ALineLongerThanTheScansBufferIsReadAgainAndStillRight) {
  // 3 << 20 is 3,145,728 characters without a line break. A normal short block follows, to show
  // that decoding picks up again after the long line.
  const std::string long_first(3 << 20, 'M');  // uuencoded data that never ends its first line
  const std::string input = "begin 644 long.bin\n" + long_first + "\nend\n" +
                            "begin 644 short.bin\n#86)C\n`\nend\n";
  ExpectSameAsTwoReads(input, "long first line");
  TempDir work;
  MemorySource source(input);
  const auto got = DecodeInOnePass(source, work.path());
  ASSERT_TRUE(got.has_value());
  // Only the long attachment costs a second read.
  EXPECT_EQ(got->reread, 1);
  ASSERT_EQ(got->parts.size(), 2u);
  // In "#86)C" the "#" (35 - 32) announces 3 bytes, and the four characters after it stand for 24,
  // 22, 9 and 35, whose 24 bits are "abc". The lone backquote is a line of length zero, which ends
  // the data.
  EXPECT_EQ(ReadFile(got->parts[1].work_path), "abc");
}

class Stopper : public PassWatcher {
 public:
  bool See(std::uint64_t offset, const char*, std::size_t n, std::span<const CodedSpan>) override {
    // This is the end offset of the latest piece, not a sum, so it equals the input size only if
    // the last piece reached the end.
    seen = offset + n;
    // True lets the pass go on; it ends with the first piece that reaches the limit.
    return seen < stop_after;
  }
  std::uint64_t stop_after = 0;
  std::uint64_t seen = 0;
};

TEST(OnePass, TheWatcherSeesEveryByteOnceAndCanStopThePass) {
  std::string input;
  for (int i = 0; i < 40; ++i) {
    input += "begin 644 f" + std::to_string(i) + ".bin\n#86)C\n`\nend\n";
  }
  {
    TempDir work;
    TrickleSource source(input, 5);
    Stopper all;
    all.stop_after = UINT64_MAX;
    const auto got = DecodeInOnePass(source, work.path(), &all);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(all.seen, input.size());
    EXPECT_EQ(got->parts.size(), 40u);
  }
  TempDir work;
  TrickleSource source(input, 5);
  Stopper early;
  early.stop_after = input.size() / 2;
  const auto got = DecodeInOnePass(source, work.path(), &early);
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->stopped);
  // Blocks before the halfway point were complete, but a stopped pass gives up their results as
  // well, and the work folder must be empty again.
  EXPECT_TRUE(got->parts.empty());
  EXPECT_LT(source.read, input.size());
  EXPECT_TRUE(fs::is_empty(work.path()));
}

}  // namespace
}  // namespace mimkelv::decenc
