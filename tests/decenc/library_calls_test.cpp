// The five library calls as the decode run and the encoder use them: current directory,
// unique names, no overwriting, nothing half-made left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "decenc/decenc.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

// The tests call the library with relative names from inside a temporary directory, then look at
// what is on disk. The fixture makes that directory current and its Decode helper chains the
// calls: count the attachments, fetch and make unique one name per index, then decode to the
// joined list. A nonzero result from decoding or encoding means success and 0 means failure. The
// sample message holds "hello" and "world" under names that both reduce to a.gif, which forces a
// collision.
const char kTwoFiles[] =
    "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
    "Content-Type: image/gif; name=\"a.gif\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "aGVsbG8=\r\n--b\r\n"
    "Content-Type: image/gif; name=\"../a.gif\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "d29ybGQ=\r\n--b--\r\n";

// Runs the calls in the order the decode run makes them, from inside dir.
class LibraryCalls : public ::testing::Test {
 protected:
  // The current directory belongs to the whole process, so the old one is kept for TearDown to
  // restore.
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  // Runs before dir_ is destroyed, so the process has left the temporary directory by the time it
  // goes away.
  void TearDown() override { std::filesystem::current_path(old_); }

  // Returns DecodeFile's result. The list passed on ends in a separator, as in
  // "a(2).gif;a(3).gif;", and joined receives that same text when it is not null.
  int Decode(const std::string& name, std::string* joined = nullptr) {
    const int n = GetNumFilesToDecode(name);
    std::string names;
    for (int i = 0; i < n; ++i) {
      std::string buffer;
      GetEncodedFile(buffer, i);
      GetUniqueFileName(buffer);
      names += buffer + ";";
    }
    if (joined) *joined = names;
    return DecodeFile(name, names, 1);
  }

  std::set<std::string> Files() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      out.insert(e.path().filename().string());
    return out;
  }

  TempDir dir_;
  std::filesystem::path old_;
};

TEST_F(LibraryCalls, DecodesIntoTheCurrentDirectoryUnderUniqueNames) {
  WriteFile(dir_.File("mail.mim"), kTwoFiles);
  WriteFile(dir_.File("a.gif"), "existing");
  std::string names;
  EXPECT_NE(Decode("mail.mim", &names), 0);
  // a.gif is on disk, so the first name becomes a(2).gif. The second is chosen before DecodeFile
  // has run and must still skip a(2).gif, so a name already handed out counts as taken.
  EXPECT_EQ(names, "a(2).gif;a(3).gif;");
  EXPECT_EQ(ReadFile(dir_.File("a.gif")), "existing");
  EXPECT_EQ(ReadFile(dir_.File("a(2).gif")), "hello");
  EXPECT_EQ(ReadFile(dir_.File("a(3).gif")), "world");
  EXPECT_EQ(Files(), (std::set<std::string>{"mail.mim", "a.gif", "a(2).gif", "a(3).gif"}));
}

TEST_F(LibraryCalls, NamesWithoutATrailingSeparatorAndNamesThatCollide) {
  WriteFile(dir_.File("mail.mim"), kTwoFiles);
  // Both names the same: the second file must not replace the first.
  EXPECT_NE(DecodeFile("mail.mim", "same.gif;same.gif", 1), 0);
  EXPECT_EQ(ReadFile(dir_.File("same.gif")), "hello");
  EXPECT_EQ(ReadFile(dir_.File("same(2).gif")), "world");
  // Names from the caller are made plain as well.
  EXPECT_NE(DecodeFile("mail.mim", "../up.gif;/tmp/abs.gif", 1), 0);
  // Directory parts are dropped from both relative and absolute names, so the files land in the
  // current directory.
  EXPECT_TRUE(std::filesystem::exists(dir_.File("up.gif")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("abs.gif")));
}

TEST_F(LibraryCalls, ADamagedAttachmentFailsAndLeavesNothingHalfMade) {
  WriteFile(dir_.File("bad.mim"),
            "Content-Type: image/gif; name=\"x.gif\"\nContent-Transfer-Encoding: "
            "base64\n\naGVs<BR>\nbG8=\n");
  // The attachment is counted even though "<BR>" breaks its base64 body; the damage shows only
  // when it is decoded.
  EXPECT_EQ(GetNumFilesToDecode("bad.mim"), 1);
  EXPECT_EQ(Decode("bad.mim"), 0);
  EXPECT_EQ(Files(), (std::set<std::string>{"bad.mim"}));  // no temporary file either
}

TEST_F(LibraryCalls, NothingFoundAndUnreadableFiles) {
  WriteFile(dir_.File("letter.txt"), "Dear all,\nnothing here.\n");
  EXPECT_EQ(GetNumFilesToDecode("letter.txt"), 0);
  EXPECT_EQ(DecodeFile("letter.txt", "", 1), 0);
  // A missing file gives the same 0 as a readable file without attachments, so callers can't tell
  // the two apart by this result.
  EXPECT_EQ(GetNumFilesToDecode("missing.mim"), 0);
  EXPECT_EQ(DecodeFile("missing.mim", "", 1), 0);
  std::string buffer = "left over";
  // With no attachments found, index 0 is already out of range; a negative index must be refused
  // in the same way.
  EXPECT_EQ(GetEncodedFile(buffer, 0), 0);
  EXPECT_EQ(GetEncodedFile(buffer, -1), 0);
}

TEST_F(LibraryCalls, UniqueNameNeverNamesAnExistingFile) {
  WriteFile(dir_.File("p.jpg"), "1");
  WriteFile(dir_.File("p(2).jpg"), "2");
  std::string buffer = "p.jpg";
  GetUniqueFileName(buffer);
  // Numbering starts at 2 and goes on to the first free number, here 3.
  EXPECT_EQ(buffer, "p(3).jpg");
  buffer = "../../etc/passwd";
  GetUniqueFileName(buffer);
  EXPECT_EQ(buffer, "passwd");
  buffer = std::string(400, 'z') + ".jpg";
  // The 404-character name must come back strictly shorter than kNameBufferSize.
  GetUniqueFileName(buffer);
  EXPECT_LT(buffer.size(), kNameBufferSize);
}

TEST_F(LibraryCalls, EncodeFileWritesEveryKindThatDecodesBack) {
  static const char kBytes[] = "binary\x00\x01\x90\x90\x90 data\xff";
  // The explicit length keeps the embedded zero byte, at which a plain C string conversion would
  // stop after "binary"; the - 1 leaves out the literal's own terminator.
  const std::string bytes(kBytes, sizeof(kBytes) - 1);
  WriteFile(dir_.File("cat.jpg"), bytes);
  int kind = 1;
  // The order matters: kind rises from 1 to 4 along with these names.
  for (const char* out : {"cat.UUE", "cat.MME", "cat.HQX", "cat.XXE"}) {
    EXPECT_NE(EncodeFile("cat.jpg", out, kind++, 0), 0) << out;
    std::filesystem::create_directory(dir_.File("out"));
    // Decoding happens in an empty subdirectory because the original cat.jpg sits in the parent,
    // where the result would be given a numbered name instead.
    std::filesystem::current_path(dir_.File("out"));
    EXPECT_NE(Decode(std::string("../") + out), 0) << out;
    EXPECT_EQ(ReadFile(dir_.File("out/cat.jpg")), bytes) << out;
    // Go back before removing the subdirectory; the next round also needs the relative name
    // cat.jpg to resolve here.
    std::filesystem::current_path(dir_.path());
    std::filesystem::remove_all(dir_.File("out"));
  }
  EXPECT_EQ(EncodeFile("cat.jpg", "cat.bad", 5, 0), 0);
  EXPECT_EQ(EncodeFile("none.jpg", "none.UUE", 1, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("none.UUE")));
}

}  // namespace
}  // namespace mimkelv
