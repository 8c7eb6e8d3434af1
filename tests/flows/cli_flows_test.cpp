// mimkelv-cli as a user chains it, run as a whole process on files that other tools made: split
// postings merged and decoded, a thread saved in one file, every encoding decoded by us and by
// the peers, a mailbox's attachments put by message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "flows/flow_support.h"
#include "flows/split_parts.h"
#include "support/temp_dir.h"

namespace mimkelv::testing::flows {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class SplitPostingFlow : public ::testing::TestWithParam<PartMaker> {
 protected:
  void SetUp() override {
    if (!Have(GetParam().program)) GTEST_SKIP() << GetParam().program << " is not installed";
    data_ = Bytes(kPostingSize, 41);
    parts_ = MakeParts(GetParam(), t_, data_);
    ASSERT_GE(parts_.size(), 3u)
        << "kPostingSize and the tools' part sizes are meant to split the file";
    fs::create_directory(t_.File("out"));
  }
  // decode -d out FILE gives holiday.bin and nothing else.
  void ExpectDecodesToTheOriginal(const std::string& file) {
    const ProcessRun decoded = Cli(t_, {"decode", "-d", t_.File("out"), file});
    EXPECT_EQ(decoded.code, 0) << Said(decoded);
    EXPECT_EQ(decoded.out, t_.File("out/holiday.bin") + "\n") << Said(decoded);
    EXPECT_EQ(DirNames(t_.File("out")), std::vector<std::string>{"holiday.bin"});
    EXPECT_TRUE(ReadFile(t_.File("out/holiday.bin")) == data_) << "not the original's bytes";
  }
  std::string SaveThread(const std::vector<std::string>& order) {
    WriteFile(t_.File("thread.txt"), Thread(GetParam(), parts_, order));
    return t_.File("thread.txt");
  }

  TempDir t_;
  std::string data_;
  std::vector<std::string> parts_;
};

// merge joins the parts in the order given; the merged file decodes to the original.
TEST_P(SplitPostingFlow, MergedInOrderThenDecoded) {
  std::vector<std::string> args = {"merge", "-o", t_.File("merged.txt")};
  args.insert(args.end(), parts_.begin(), parts_.end());
  const ProcessRun merged = Cli(t_, args);
  ASSERT_EQ(merged.code, 0) << Said(merged);
  EXPECT_EQ(merged.out, t_.File("merged.txt") + "\n");
  ExpectDecodesToTheOriginal(t_.File("merged.txt"));
}

TEST_P(SplitPostingFlow, ThreadSavedInOneFileInOrderDecodes) {
  ExpectDecodesToTheOriginal(SaveThread(parts_));
}

TEST_P(SplitPostingFlow, ThreadSavedInOneFileOutOfOrderDecodes) {
  ExpectDecodesToTheOriginal(SaveThread(Shuffled(parts_)));
}

INSTANTIATE_TEST_SUITE_P(Tools, SplitPostingFlow, ::testing::ValuesIn(kPartMakers),
                         [](const auto& info) { return std::string(info.param.name); });

// merge --yenc orders the parts by their numbers, whatever order they are given in.
TEST(YencMergeFlow, PartsMergedByNumberThenDecoded) {
  if (!Have("uuenview")) GTEST_SKIP() << "uuenview is not installed";
  TempDir t;
  const std::string data = Bytes(kPostingSize, 43);
  const std::vector<std::string> parts = MakeParts(kPartMakers[2], t, data);
  ASSERT_GE(parts.size(), 3u);
  std::vector<std::string> args = {"merge", "--yenc", "-o", t.File("merged.txt")};
  const std::vector<std::string> shuffled = Shuffled(parts);
  args.insert(args.end(), shuffled.begin(), shuffled.end());
  const ProcessRun merged = Cli(t, args);
  ASSERT_EQ(merged.code, 0) << Said(merged);
  EXPECT_EQ(merged.out, t.File("merged.txt") + "\n");
  fs::create_directory(t.File("out"));
  const ProcessRun decoded = Cli(t, {"decode", "-d", t.File("out"), t.File("merged.txt")});
  EXPECT_EQ(decoded.code, 0) << Said(decoded);
  EXPECT_EQ(decoded.out, t.File("out/holiday.bin") + "\n");
  EXPECT_TRUE(ReadFile(t.File("out/holiday.bin")) == data) << "not the original's bytes";
}

// One encoding of encode and the name it gives cat.jpg.
struct Encoding {
  const char* name;
  const char* option;
  const char* output;
};

void PrintTo(const Encoding& e, std::ostream* os) { *os << e.name; }

const Encoding kEncodings[] = {
    {"Uue", "--uue", "cat.UUE"}, {"Mime", "--mime", "cat.MME"}, {"BinHex", "--binhex", "cat.HQX"},
    {"Xxe", "--xxe", "cat.XXE"}, {"Yenc", "--yenc", "cat.ync"},
};

// Every byte value, and lines of text that a careless encoder or mailer would change.
std::string CatPicture() {
  std::string data = Bytes(20000, 47);
  data += "\r\n.\r\nFrom the start\n=ybegin\n begin 644 x\n\x00\x1a\xff=\r"s;
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
  return data;
}

// encode writes t/cat.XXX beside cat.jpg and prints its path.
std::string Encode(const TempDir& t, const Encoding& e) {
  WriteFile(t.File("cat.jpg"), CatPicture());
  const ProcessRun encoded = Cli(t, {"encode", e.option, t.File("cat.jpg")});
  EXPECT_EQ(encoded.code, 0) << Said(encoded);
  EXPECT_EQ(encoded.out, t.File(e.output) + "\n");
  return t.File(e.output);
}

class EncodeFlow : public ::testing::TestWithParam<Encoding> {};

TEST_P(EncodeFlow, OurDecodeGivesTheOriginal) {
  TempDir t;
  const std::string encoded = Encode(t, GetParam());
  fs::create_directory(t.File("out"));
  const ProcessRun decoded = Cli(t, {"decode", "-d", t.File("out"), encoded});
  EXPECT_EQ(decoded.code, 0) << Said(decoded);
  EXPECT_EQ(decoded.out, t.File("out/cat.jpg") + "\n");
  EXPECT_TRUE(ReadFile(t.File("out/cat.jpg")) == CatPicture()) << "not the original's bytes";
}

INSTANTIATE_TEST_SUITE_P(Formats, EncodeFlow, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// A decoder of another tool and where it puts cat.jpg.
struct PeerDecoder {
  const char* name;
  const Encoding& encoding;
  const char* program;
  const char* command;  // for sh, in the folder out: "{in}" the encoded file
  const char* output;   // what it writes into out
};

void PrintTo(const PeerDecoder& p, std::ostream* os) { *os << p.name; }

// The folder holding node_modules/yencode, or empty text.
std::string YencodeDir() {
  const std::string dir = std::string(MIMKELV_SOURCE_DIR) + "/bench/yenc";
  return fs::exists(dir + "/node_modules/yencode/package.json") ? dir : std::string();
}

// yencode's from_post, failing on any warning (a CRC or size that does not match among them).
constexpr char kYencodeDecode[] =
    "NODE_PATH=\"$YENCODE_DIR/node_modules\" node -e '"
    "const y = require(\"yencode\"), fs = require(\"fs\");"
    "const r = y.from_post(fs.readFileSync(process.argv[1]));"
    "if (!r.data || r.warnings) { console.error(JSON.stringify(r.warnings)); process.exit(1); }"
    "fs.writeFileSync(\"cat.jpg\", r.data);' {in}";

const PeerDecoder kPeerDecoders[] = {
    {"UueByUudecode", kEncodings[0], "uudecode", "uudecode -o cat.jpg {in}", "cat.jpg"},
    {"UueByUudeview", kEncodings[0], "uudeview", "uudeview -i -q {in}", "cat.jpg"},
    {"MimeByMunpack", kEncodings[1], "munpack", "munpack -q {in}", "cat.jpg"},
    {"MimeByUudeview", kEncodings[1], "uudeview", "uudeview -i -q {in}", "cat.jpg"},
    {"BinHexByUudeview", kEncodings[2], "uudeview", "uudeview -i -q {in}", "cat.jpg"},
    {"BinHexByHexbin", kEncodings[2], "hexbin", "hexbin -d {in}", "cat.jpg.data"},
    {"XxeByUudeview", kEncodings[3], "uudeview", "uudeview -i -q {in}", "cat.jpg"},
    {"YencByYencode", kEncodings[4], "node", kYencodeDecode, "cat.jpg"},
    {"YencByUudeview", kEncodings[4], "uudeview", "uudeview -i -q {in}", "cat.jpg"},
};

class PeerDecodeFlow : public ::testing::TestWithParam<PeerDecoder> {};

TEST_P(PeerDecodeFlow, ThePeerGivesTheOriginal) {
  const PeerDecoder& p = GetParam();
  if (!Have(p.program)) GTEST_SKIP() << p.program << " is not installed";
  const bool yencode = std::string(p.program) == "node";
  if (yencode && YencodeDir().empty())
    GTEST_SKIP() << "node's yencode package is not installed in bench/yenc (scripts/install-deps)";
  TempDir t;
  const std::string encoded = Encode(t, p.encoding);
  fs::create_directory(t.File("out"));
  std::string command = p.command;
  command.replace(command.find("{in}"), 4, "'" + encoded + "'");
  if (yencode) command = "YENCODE_DIR='" + YencodeDir() + "' " + command;
  const ProcessRun peer = RunShell(command, t.File("out"));
  EXPECT_EQ(peer.code, 0) << Said(peer);
  EXPECT_EQ(DirNames(t.File("out")), std::vector<std::string>{p.output});
  EXPECT_TRUE(ReadFile(t.File("out/") + p.output) == CatPicture()) << "not the original's bytes";
}

INSTANTIATE_TEST_SUITE_P(Peers, PeerDecodeFlow, ::testing::ValuesIn(kPeerDecoders),
                         [](const auto& info) { return std::string(info.param.name); });

// Python's mailbox package writes the mbox; its email package says which message holds which
// attachment; decode --by-message puts each message's files in a folder of the message's own.
TEST(MailboxFlow, ByMessagePutsEveryAttachmentWherePythonFindsIt) {
  if (RunShell("python3 -c 'import mailbox, email'").code != 0)
    GTEST_SKIP() << "python3 is not installed";
  TempDir t;
  const ProcessRun made = RunProcess(
      {"python3", std::string(MIMKELV_TEST_DATA) + "/flows/mailbox_by_message.py", t.path()});
  ASSERT_EQ(made.code, 0) << Said(made);
  const auto expected = Tree(t.File("expected"));
  ASSERT_GE(expected.size(), 10u);
  fs::create_directory(t.File("out"));
  const ProcessRun decoded = Cli(t, {"decode", "--by-message", "-d", t.File("out"), t.File("box")});
  EXPECT_EQ(decoded.code, 0) << Said(decoded);
  const auto got = Tree(t.File("out"));
  EXPECT_EQ(TreeNames(got), TreeNames(expected));
  EXPECT_TRUE(got == expected) << "an attachment's bytes differ";
  // One line per file written, each its full path.
  std::vector<std::string> printed = Lines(decoded.out);
  std::sort(printed.begin(), printed.end());
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : expected) paths.push_back(t.File("out/" + name));
  EXPECT_EQ(printed, paths);
}

}  // namespace
}  // namespace mimkelv::testing::flows
