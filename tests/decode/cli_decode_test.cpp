/*
 * Runs the command line's decode on encoded posts written to temporary folders, then compares the
 * result it returns with what the disk holds afterwards. Small builders put the messages together,
 * and tables of cases send them through DecodeFileForCli; the Maildir test goes through
 * DecodeFolderForCli instead. Whole files are expected in written, partial ones in damaged
 * together with a failure line, and a listing of the folder shows whether anything else was left.
 * Two tests pass an opener as third argument, which puts a ByteSource of their own between the
 * decode and the file, to shorten the input or to look at the disk in the middle of a read.
 */
#include "decode/cli_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "base/path_rules.h"
#include "base/text.h"
#include "decode/decode_fakes.h"
#include "support/leftover_names.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The expected lists in these tests are in sorted order, so the comparisons rely on DirNames
// returning the names sorted.
std::vector<std::string> Names(const std::string& dir) { return testing::DirNames(dir); }

// Puts two blanks before each CRLF, so "ab\r\n" becomes "ab  \r\n". Text after the last CRLF is
// not copied, so the input has to end in one to come through whole.
std::string WithTrailingBlanks(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    out += text.substr(start, end - start) + "  \r\n";
  }
  return out;
}

// The taken column names a file placed in the output folder beforehand. The decode must leave that
// file alone and pick a numbered name, as a.bin becomes a(2).bin; an empty taken means the folder
// starts out empty.
TEST(CliDecodeTest, DecodesAPrivateCopyIntoTheDirectoryWithoutReplacing) {
  // The first three bytes are the JPEG signature, and the bare data case, which declares no name,
  // is expected as post.jpg. With the 2000 bytes that follow they make up the 2003 that the yEnc
  // lines declare.
  const std::string data = "\xFF\xD8\xFF" + testing::Pattern(2000);
  // The long header case declares this name behind "../../" and expects the plain name inside the
  // output folder: a path in a declared name must not lead out of it.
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
      {"yenc, taken name",
       "=ybegin line=128 size=2003 name=y.bin\r\n" + testing::YencData(data) +
           "=yend size=2003\r\n",
       "y.bin", "y(2).bin"},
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
    // The text differs from data, so an overwritten file would show when it is read back.
    if (!c.taken.empty()) WriteFile(out.File(c.taken), "kept");
    const CliDecodeResult r = DecodeFileForCli(in.File("post.mim"), out.path());
    EXPECT_EQ(r.written, std::vector<std::string>{out.File(c.written)}) << c.label;
    EXPECT_EQ(ReadFile(out.File(c.written)), data) << c.label;
    if (!c.taken.empty()) {
      EXPECT_EQ(ReadFile(out.File(c.taken)), "kept");
    }
    // The input must keep its bytes and stay alone in its folder, even where the decode had to
    // cope with trailing blanks or an overlong header.
    EXPECT_EQ(ReadFile(in.File("post.mim")), c.input) << c.label;
    EXPECT_EQ(Names(in.path()), std::vector<std::string>{"post.mim"}) << c.label;
    // One file, or two with the one that was there before; a work folder left behind would raise
    // the count.
    EXPECT_EQ(Names(out.path()).size(), c.taken.empty() ? 1u : 2u) << c.label;
  }
}

// zeta.bin comes first in the message but last in the alphabet, so a result sorted by name would
// fail here.
TEST(CliDecodeTest, FilesComeInTheAttachmentsOrder) {
  TempDir dir;
  const std::string z = testing::MimeMessage("zeta.bin", "second");
  const std::string a = testing::MimeMessage("alpha.bin", "first");
  WriteFile(dir.File("post.mim"),
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n--XX\r\n" +
                z + "--XX\r\n" + a + "--XX--\r\n");
  // With an empty output folder the files go beside the input, as the expected paths show.
  const CliDecodeResult r = DecodeFileForCli(dir.File("post.mim"), "");
  EXPECT_EQ(r.written, (std::vector<std::string>{dir.File("zeta.bin"), dir.File("alpha.bin")}));
}

// A multipart message of the given parts, each "headers\r\n\r\nbody"; closed: with its final
// boundary.
std::string Multipart(const std::vector<std::string>& parts, bool closed = true) {
  // Nothing is put between the parts, so each has to end in a line break itself. Otherwise the
  // next "--XX" would not begin a line and would not count as a boundary.
  std::string m = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n";
  for (const std::string& p : parts) m += "--XX\r\n" + p;
  if (closed) m += "--XX--\r\n";
  return m;
}

// The name stands in Content-Type alone, with no Content-Disposition line. The body is taken as it
// is and not encoded here, which lets a case pass in broken Base64.
std::string Base64Part(const std::string& name, const std::string& body) {
  return "Content-Type: application/octet-stream; name=\"" + name +
         "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + body;
}

// Declares no transfer encoding, for bodies such as BinHex or uuencode that carry their own start
// line and file name.
std::string TextPart(const std::string& body) { return "Content-Type: text/plain\r\n\r\n" + body; }

// Each message holds one good and one bad attachment. The good one must arrive whole under its own
// name whichever of the two comes first, and the bad one must give a single failure line however
// many times the decode tried it.
TEST(CliDecodeTest, EachFailedAttachmentIsNamedOnceAndEachGoodOneWrittenOnce) {
  const std::string good = testing::Pattern(3000, 1);
  const std::string good_part = Base64Part("good.bin", testing::Base64Lines(good, 76));
  struct Case {
    std::string label, input;
    std::string failure;  // the start of the one failure line
    std::string kept;     // the damaged file kept beside good.bin, or empty
  } cases[] = {
      {"damaged base64", Multipart({good_part, Base64Part("bad.bin", "aGVs!!bG8=\r\n")}),
       "bad.bin: damaged data (characters outside the encoding), kept as ", "bad.bin.damaged"},
      {"damaged base64 first", Multipart({Base64Part("bad.bin", "aGVs!!bG8=\r\n"), good_part}),
       "bad.bin: damaged data (characters outside the encoding), kept as ", "bad.bin.damaged"},
      {"BinHex checksum",
       Multipart({good_part, TextPart(testing::BinHexText("hex.txt", "hello, world", true))}),
       "hex.txt: checksum mismatch, kept as ", "hex.txt.damaged"},
      {"uuencode without its end line",
       Multipart({good_part, TextPart("begin 644 cut.txt\r\n#86)C\r\n#86)C\r\n")}),
       "cut.txt: the data is incomplete, kept as ", "cut.txt.damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir in, out;
    WriteFile(in.File("post.mim"), c.input);
    const CliDecodeResult r = DecodeFileForCli(in.File("post.mim"), out.path());
    EXPECT_EQ(r.written, std::vector<std::string>{out.File("good.bin")});
    EXPECT_EQ(ReadFile(out.File("good.bin")), good);
    ASSERT_EQ(r.failures.size(), 1u);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a test for a prefix.
    EXPECT_EQ(r.failures[0].rfind(c.failure, 0), 0u) << r.failures[0];
    std::vector<std::string> names{"good.bin"};
    if (!c.kept.empty()) {
      // The prefix ends in "kept as ", so adding the path of the kept file gives the complete
      // line.
      EXPECT_EQ(r.failures[0], c.failure + out.File(c.kept));
      EXPECT_EQ(r.damaged, std::vector<std::string>{out.File(c.kept)});
      names.push_back(c.kept);
      // bad.bin.damaged sorts before good.bin and hex.txt.damaged after it, so a fixed order would
      // not suit all the cases.
      std::sort(names.begin(), names.end());
    }
    EXPECT_EQ(Names(out.path()), names);
  }
}

// The encoded characters are sound in these cases; what is wrong shows in the frame around them,
// as a missing end, a size or a checksum. Such data must not turn up under the plain name
// holiday.bin, where it would pass for a complete file.
TEST(CliDecodeTest, ACutOffOrMismatchedFileIsKeptOnlyUnderANameThatSaysSo) {
  const std::string data = testing::Pattern(1000, 3);
  // Half of what the begin line declares, so 500 bytes arrive where 1000 were promised.
  const std::string half = data.substr(0, 500);
  const std::string ybegin = "=ybegin line=128 size=1000 name=holiday.bin\r\n";
  struct Case {
    std::string label, input;
    std::string reason;  // as the failure line gives it
    std::string kept;    // the bytes under holiday.bin.damaged
    std::string warning;
  } cases[] = {
      {"yEnc without its end line", ybegin + testing::YencData(half), "the data is incomplete",
       half, "Size error in holiday.bin"},
      {"yEnc cut before its end line's size",
       ybegin + testing::YencData(half) + "=yend size=1000\r\n",
       "the size does not match the declared size", half, "Size error in holiday.bin"},
      {"yEnc CRC", ybegin + testing::YencData(data) + "=yend size=1000 crc32=00000000\r\n",
       "checksum mismatch", data, "CRC error in holiday.bin"},
      // Cut after a full line (17 of 57 bytes): no padding, no short last line.
      {"multipart without its closing boundary",
       Multipart({Base64Part("holiday.bin", testing::Base64Lines(data.substr(0, 969), 76))}, false),
       "the data is incomplete", data.substr(0, 969), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteFile(dir.File("post.txt"), c.input);
    const CliDecodeResult r = DecodeFileForCli(dir.File("post.txt"), "");
    const std::string kept = dir.File("holiday.bin.damaged");
    EXPECT_TRUE(r.written.empty());
    EXPECT_EQ(r.damaged, std::vector<std::string>{kept});
    EXPECT_EQ(r.failures,
              std::vector<std::string>{"holiday.bin: " + c.reason + ", kept as " + kept});
    // The yEnc cases give a warning on top of the failure line. The multipart case has an empty
    // warning and must give none.
    EXPECT_EQ(r.warnings,
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    // In the CRC case this is all 1000 bytes, since the length was right and only the checksum
    // disagreed; in the cut cases it is as much as the input held.
    EXPECT_EQ(ReadFile(kept), c.kept);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"holiday.bin.damaged", "post.txt"}));
  }
}

// The file as it reads when another program cuts it to its first `keep` bytes after it was
// opened: the size it had, the bytes it has now.
class CutSource : public ByteSource {
 public:
  // The file on disk stays whole; the cut exists only in what ReadAt hands out.
  CutSource(const std::string& path, std::uint64_t keep) : file_(path), keep_(keep) {}
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    // Reading at or past the cut looks like the end of the file. Both values are unsigned, so
    // without this return the subtraction below would wrap to a huge number.
    if (offset >= keep_) return 0;
    // Hands out nothing beyond the cut: with keep_ at 40, a read of 100 bytes at offset 30 asks
    // the file for 10. The explicit type is needed where size_t and uint64_t are different types,
    // as std::min takes two of the same.
    return file_.ReadAt(offset, buffer, std::min<std::uint64_t>(size, keep_ - offset));
  }
  // Still the size before the cut. Reads that end earlier than this promises are the sign of an
  // input that shrank.
  std::uint64_t SizeHint() const override { return file_.SizeHint(); }

 private:
  FileSource file_;
  std::uint64_t keep_;
};

// The cut falls after a complete attachment, so no failure line can name what was lost. The result
// has to say it with rest_undecoded and a warning instead, or the run would look like a full
// success.
TEST(CliDecodeTest, AnInputCutShortBetweenItsAttachmentsIsToldAsSuch) {
  // In "#86)C" the first character gives the length, 35 - 32 = 3 bytes, and the other four stand
  // for 24, 22, 9 and 35, which join to "abc". The "`" line has length zero and closes the data.
  const std::string first = "begin 644 first.txt\r\n#86)C\r\n`\r\nend\r\n";
  const std::string input =
      first + "Some words between.\r\nbegin 644 second.txt\r\n#86)C\r\n`\r\nend\r\n";
  TempDir in, out;
  WriteFile(in.File("post.txt"), input);
  // Cut where the words begin: no attachment is open there, the second is simply gone.
  const CliDecodeResult r = DecodeFileForCli(
      in.File("post.txt"), out.path(),
      [&](const std::string& p) { return std::make_unique<CutSource>(p, first.size()); });
  EXPECT_EQ(r.written, std::vector<std::string>{out.File("first.txt")});
  EXPECT_EQ(ReadFile(out.File("first.txt")), "abc");
  EXPECT_TRUE(r.failures.empty());
  EXPECT_TRUE(r.rest_undecoded);
  EXPECT_EQ(r.warnings, std::vector<std::string>{
                            "the file grew shorter while it was read: its end was not decoded"});
}

// A name may have at most 255 bytes on common file systems. The cut has to spare the extension and
// the number, and must not split a UTF-8 character.
TEST(CliDecodeTest, ADeclaredNameTooLongForTheFileSystemIsCutKeepingItsExtension) {
  const std::string data = testing::Pattern(600, 4);
  // The single "x" puts the two-byte characters at odd offsets, so some cuts fall inside one. A
  // limit of 255 less the 7 bytes of "(2).jpg" leaves 248, but x and 123 whole characters take
  // 247, and byte 248 would be half a character.
  std::string stem = "x";
  for (int i = 0; i < 150; ++i) stem += "\xC3\xA9";  // 301 bytes
  const std::string name = stem + ".jpg";
  const std::string uue = "begin 644 " + name + "\r\n#86)C\r\n`\r\nend\r\n";
  const std::string picture = "\xFF\xD8\xFF" + data;
  // The input's name already fills the 255 bytes, so adding ".jpg" makes 259 and forces a cut.
  const std::string long_input(255, 'n');  // bare data is named after its input
  struct Case {
    std::string label, input_name, input, bytes, named;
  } cases[] = {
      {"mime", "post.txt", testing::MimeMessage(name, data), data, name},
      {"uue", "post.txt", uue, "abc", name},
      {"yenc", "post.txt",
       "=ybegin line=128 size=600 name=" + name + "\r\n" + testing::YencData(data) +
           "=yend size=600\r\n",
       data, name},
      {"bare data", long_input, testing::Base64Lines(picture, 76), picture, long_input + ".jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir in, out;
    WriteFile(in.File(c.input_name), c.input);
    // Twice: the second takes a numbered name, which must fit as well.
    for (int run = 0; run < 2; ++run) {
      const CliDecodeResult r = DecodeFileForCli(in.File(c.input_name), out.path());
      ASSERT_EQ(r.written.size(), 1u) << (r.failures.empty() ? "" : r.failures[0]);
      const std::string written = std::filesystem::path(r.written[0]).filename().string();
      EXPECT_LE(written.size(), 255u);
      // Guards against cutting far more than is needed.
      EXPECT_GT(written.size(), 240u);
      EXPECT_TRUE(IsValidUtf8(written));
      // The last 4 bytes are ".jpg" in the first run, the last 7 are "(2).jpg" in the second.
      EXPECT_EQ(written.substr(written.size() - (run == 0 ? 4 : 7)), run == 0 ? ".jpg" : "(2).jpg");
      EXPECT_EQ(written.substr(0, 200), c.named.substr(0, 200));
      EXPECT_EQ(ReadFile(r.written[0]), c.bytes);
    }
  }
}

// Tells three empty outcomes apart: text without an attachment, a picture that is not encoded, and
// a path that does not exist. Only the last may set unreadable.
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
  // What came before the damage is kept under a name that says so, and nothing else.
  EXPECT_EQ(damaged.damaged, std::vector<std::string>{dir.File("x.gif.damaged")});
  // "aGVs" decodes to "hel"; the "!!" after it is outside the Base64 alphabet, and nothing from
  // there on is kept.
  EXPECT_EQ(ReadFile(dir.File("x.gif.damaged")), "hel");
  // With the damaged input and its kept file out of the way, the listing must be back to the two
  // files from the start, so any other leftover shows.
  std::filesystem::remove(dir.File("damaged.mim"));
  std::filesystem::remove(dir.File("x.gif.damaged"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"note.txt", "photo"}));
  EXPECT_EQ(ReadFile(dir.File("photo")), "\xFF\xD8\xFF not encoded");
}

}  // namespace
}  // namespace mimkelv

namespace mimkelv {
namespace {

// What the folder held when the decode had read half its input.
struct Look {
  // Tells an empty copies list that was really looked for from one where the look never happened.
  bool looked = false;
  std::vector<std::string> copies;  // files as large as the input, hidden work folders included
};

// Looks into a folder while the decode reads its input.
class WatchingSource : public ByteSource {
 public:
  WatchingSource(const std::string& path, std::string watched, Look& look)
      : file_(path), watched_(std::move(watched)), size_(file_.SizeHint()), look_(look) {}
  // Looks once, at the first read that starts past the middle. The output being written is not
  // mistaken for a copy, because decoded Base64 is about three quarters the size of its text and
  // stays under size_.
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
  // Has to be declared before size_: members are initialised in this order, and size_ is read from
  // file_.
  FileSource file_;
  std::string watched_;
  std::uint64_t size_;
  // A reference, because the decode owns the source and the test needs the findings after the
  // call. The Look must outlive the source.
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
  // Without this the next check would pass even if no read had ever gone past the middle.
  EXPECT_TRUE(look.looked);
  EXPECT_EQ(look.copies, std::vector<std::string>{});
  EXPECT_EQ(r.written, std::vector<std::string>{out.File("a.bin")});
  EXPECT_EQ(Names(out.path()), std::vector<std::string>{"a.bin"});
}

// A Maildir's messages are read only where they really lie inside it: a link to a file
// elsewhere is named and left unread, a link to a message of the Maildir itself is read.
TEST(CliDecodeTest, AMaildirsLinksThatLeadOutsideItAreNamedAndNotRead) {
  namespace fs = std::filesystem;
  // Each folder is listed after its parent, since create_directory makes a single level.
  TempDir t;
  for (const char* sub : {"box", "box/cur", "box/new", "box/tmp", "elsewhere"})
    fs::create_directory(t.File(sub));
  WriteFile(t.File("box/cur/1"), testing::MimeMessage("inside.bin", "mine"));
  WriteFile(t.File("box/2"), testing::MimeMessage("linked.bin", "also mine"));
  WriteFile(t.File("elsewhere/secret"), testing::MimeMessage("secret.bin", "not the Maildir's"));
  fs::create_symlink(t.File("elsewhere/secret"), t.File("box/cur/3"));   // absolute
  // A relative link is resolved from the folder it lies in, so from box/new this leads to
  // elsewhere/secret beside the box, and "../2" below leads to box/2 inside it.
  fs::create_symlink("../../elsewhere/secret", t.File("box/new/4"));     // relative
  fs::create_symlink("../2", t.File("box/new/5"));                        // inside: read
  fs::create_directory(t.File("out"));
  const CliDecodeResult r = DecodeFolderForCli(t.File("box"), t.File("out"));
  // Sorted on a copy, so the order in which the messages are read is left open for the written
  // files; the warnings further down are expected with cur before new.
  std::vector<std::string> written = r.written;
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{t.File("out/inside.bin"), t.File("out/linked.bin")}));
  EXPECT_EQ(Names(t.File("out")), (std::vector<std::string>{"inside.bin", "linked.bin"}));
  // A message that was passed over counts as something left undecoded, even though every file
  // written is good.
  EXPECT_TRUE(r.rest_undecoded);
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_EQ(r.warnings[0], t.File("box/cur/3") + ": not read, it lies outside the Maildir");
  EXPECT_EQ(r.warnings[1], t.File("box/new/4") + ": not read, it lies outside the Maildir");
}

// A work folder is removed only when it is provably ours and its run is gone, and then at once;
// a folder of the user's that merely looks like ours is never touched, whatever its age.
TEST(CliDecodeTest, OnlyWorkFoldersOfAGoneRunAreRemovedAndAtOnce) {
  TempDir dir;
  WriteFile(dir.File("post.mim"), testing::MimeMessage("a.bin", "payload"));
  // Two leftovers that differ in their owner: one stamp of a process that has ended, one of this
  // test's own process, which is still running. The first folder has to go and the second has to
  // stay.
  const OwnerStamp gone = testing::GoneOwner();
  const std::string killed = testing::MakeLeftoverFolder(dir.path(), gone, "aaaaa");
  const std::string running = testing::MakeLeftoverFolder(dir.path(), *ThisProcessStamp(), "bbbbb");
  for (const char* name : {".mimkelv-my-notes", ".mimkelv-old123"}) {
    std::filesystem::create_directory(dir.File(name));
    WriteFile(dir.File(name) + "/notes.txt", "the user's");
  }
  const auto two_days_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  // Done after the notes are written, as creating a file in a folder renews the folder's time. The
  // old date would expose a clean-up that goes by name and age.
  for (const char* name : {".mimkelv-my-notes", ".mimkelv-old123"})
    std::filesystem::last_write_time(dir.File(name), two_days_ago);
  const CliDecodeResult r = DecodeFileForCli(dir.File("post.mim"), "");
  EXPECT_EQ(r.written, std::vector<std::string>{dir.File("a.bin")});
  // The running process's folder is still expected here, next to the user's two; the killed one is
  // missing from the list on purpose.
  std::vector<std::string> expected = {SplitPath(running).name, ".mimkelv-my-notes",
                                       ".mimkelv-old123", "a.bin", "post.mim"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir.path()), expected);
  EXPECT_FALSE(std::filesystem::exists(killed));
  for (const char* name : {".mimkelv-my-notes", ".mimkelv-old123"})
    EXPECT_EQ(ReadFile(dir.File(name) + "/notes.txt"), "the user's");
}

}  // namespace
}  // namespace mimkelv
