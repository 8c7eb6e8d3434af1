/*
 * Runs the pics command in-process and checks its exit codes, both output streams and the files it
 * leaves. Pics is the way in for each test, and the fixture supplies two real bitmaps and one file
 * that is no picture. Files go from pack through list and unpack, while damaged ones are built by
 * hand from fixture helpers. The picture loader is passed in, so tests that need decoding skip
 * without one, and one test passes a source that yields none.
 */
#include "cli/pics_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/test_picture_loader.h"
#include "pictures/pics_fixtures.h"
#include "pictures/thumbnail.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::TestPictureLoader;
using mimkelv::testing::WriteFile;

struct CliRun {
  int code;
  std::string out, err;
};

// Takes a function that supplies the loader, not the loader itself, so a test can replace it with
// one that returns null. The default gives null as well in a build without a decoder.
CliRun Pics(const std::vector<std::string>& args, PictureLoaderSource loader = TestPictureLoader) {
  std::ostringstream out, err;
  CommandIo io{out, err};
  const int code = RunPics(args, io, loader);
  return {code, out.str(), err.str()};
}

// A real 24-bit BMP of w x h in one colour, readable by any picture decoder.
std::string Bmp(int w, int h, std::uint32_t colour) {
  // The width is widened before multiplying, so the pixel count is computed as size_t and not as
  // int.
  return EncodeBmp24(
      Picture{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, colour)});
}

// One picture is wider than tall and the other the reverse, in different colours, so that mixing
// them up shows. The raw file serves where pack has no need to decode.
class PicsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir.File("land.bmp"), Bmp(40, 30, 0xFF0000FFu));
    WriteFile(dir.File("port.bmp"), Bmp(30, 40, 0xFFFF0000u));
    WriteFile(dir.File("raw.jpg"), std::string(5000, 'r'));
  }
  TempDir dir;
};

// Runs the same round trip without and with thumbnails, under separate names so that the second
// round cannot meet files from the first.
TEST_F(PicsCli, PackListUnpackRoundTripBothKinds) {
  for (bool thumbs : {false, true}) {
    if (thumbs && !TestPictureLoader()) continue;  // a build without a picture decoder
    const std::string out = dir.File(thumbs ? "t.pics" : "x.pics");
    std::vector<std::string> args = {"pack", "-o", out, dir.File("land.bmp"), dir.File("port.bmp")};
    // The option goes directly after the action word, ahead of -o and the pictures.
    if (thumbs) args.insert(args.begin() + 1, "--thumbnails");
    auto r = Pics(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, out + "\n");
    // Characters 12 to 14 of the header follow "PICS_1.1.03." and tell the two kinds apart: abc
    // with thumbnails, xyz without.
    EXPECT_EQ(ReadFile(out).substr(12, 3), thumbs ? "abc" : "xyz");

    r = Pics({"list", out});
    EXPECT_EQ(r.code, 0);
    // The size of a BMP depends on its dimensions and not on its colour, so colour 0 is enough to
    // work out the expected length.
    const std::string land = std::to_string(Bmp(40, 30, 0).size());
    const std::string port = std::to_string(Bmp(30, 40, 0).size());
    EXPECT_EQ(r.out, land + "\tland.bmp\n" + port + "\tport.bmp\n2 pictures" +
                         (thumbs ? ", with thumbnails" : "") + "\n");

    const std::string into = dir.File(thumbs ? "into-t" : "into-x");
    std::filesystem::create_directory(into);
    r = Pics({"unpack", "-d", into, out});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, into + "/land.bmp\n" + into + "/port.bmp\n");
    EXPECT_EQ(ReadFile(into + "/land.bmp"), ReadFile(dir.File("land.bmp")));
    EXPECT_EQ(ReadFile(into + "/port.bmp"), ReadFile(dir.File("port.bmp")));
    // Again: nothing is overwritten, free names are taken.
    r = Pics({"unpack", "-d", into, out});
    // The second unpack meets its own earlier output, so the number goes before the extension and
    // the first copies keep their names.
    EXPECT_EQ(r.out, into + "/land(2).bmp\n" + into + "/port(2).bmp\n");
  }
}

TEST_F(PicsCli, ThumbnailsAreTheDecodedPicturesReduced) {
  if (!TestPictureLoader()) GTEST_SKIP() << "this build has no picture decoder";
  const std::string out = dir.File("t.pics");
  ASSERT_EQ(Pics({"pack", "--thumbnails", "-o", out, dir.File("port.bmp")}).code, 0);
  const std::string bytes = ReadFile(out);
  // The header takes 33 bytes, and the thumbnail field begins 300 bytes into the first record
  // after it.
  const std::string field = bytes.substr(33 + 300, kThumbnailFieldSize);
  EXPECT_EQ(field.substr(0, 2), "BM");
  // 30 x 40 gives 60 x 80: the top row (stored last) is red for 60 pixels, then white.
  const std::string top = field.substr(54 + 60 * 244, 244);
  // BMP pixels are stored blue, green, red. The length is explicit because the first two bytes are
  // zero and would otherwise end the string. Pixel 59 is the last red one, and pixel 60, at byte
  // 180, is already background.
  const std::string red("\0\0\xFF", 3);
  EXPECT_EQ(top.substr(0, 3), red);
  EXPECT_EQ(top.substr(59 * 3, 3), red);
  EXPECT_EQ(top.substr(60 * 3, 3), "\xFF\xFF\xFF");
}

// A file that gives no thumbnail is named once on standard error; the PICS file is still made.
TEST_F(PicsCli, APictureWithoutAThumbnailIsNamed) {
  if (!TestPictureLoader()) GTEST_SKIP() << "this build has no picture decoder";
  WriteFile(dir.File("notes.bmp"), "not a picture at all");
  const std::string out = dir.File("n.pics");
  const auto r =
      Pics({"pack", "--thumbnails", "-o", out, dir.File("port.bmp"), dir.File("notes.bmp")});
  // Comparing the whole stream shows that the good picture causes no message and the bad one
  // exactly one.
  EXPECT_EQ(r.err, dir.File("notes.bmp") + ": not a picture that can be read; no thumbnail\n");
  EXPECT_EQ(r.out, out + "\n");
}

TEST_F(PicsCli, PackNeverReplacesOut) {
  WriteFile(dir.File("old.pics"), "old");
  // The second round uses an empty file, which must be protected just like one with content.
  for (const std::string& existing : {std::string("old"), std::string()}) {
    WriteFile(dir.File("old.pics"), existing);
    const auto r = Pics({"pack", "-o", dir.File("old.pics"), dir.File("raw.jpg")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("old.pics"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("old.pics")), existing);
  }
}

TEST_F(PicsCli, UnpackDefaultsToTheFilesDirectoryAndReportsDamage) {
  // The second name tries to climb out of the folder; the expected output has it as plain b.jpg
  // beside the first.
  const std::string whole = mimkelv::testing::XyzFile({{"a.jpg", "AAAA"}, {"../b.jpg", "BBBB"}});
  WriteFile(dir.File("ok.pics"), whole);
  auto r = Pics({"unpack", dir.File("ok.pics")});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, dir.File("a.jpg") + "\n" + dir.File("b.jpg") + "\n");

  // A record that claims more than the file holds: the complete one is written, the other named.
  WriteFile(dir.File("lie.pics"),
            mimkelv::testing::XyzFile({{"c.jpg", "CC"}}).replace(33 + 2 + 11, 1, "9"));
  std::filesystem::create_directory(dir.File("lie"));
  r = Pics({"unpack", "-d", dir.File("lie"), dir.File("lie.pics")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("c.jpg is cut short"), std::string::npos);
  // The list shows the size the record claims, 9, although only the 2 bytes "CC" were packed, and
  // the exit code reports the damage.
  r = Pics({"list", dir.File("lie.pics")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "9\tc.jpg\n1 pictures\n");
}

// What a file holds beyond what can be read is said, exit 1, and every whole picture is given.
TEST_F(PicsCli, PicturesLeftOutAreSaid) {
  const std::string two = mimkelv::testing::XyzFile({{"a.jpg", "AAAA"}, {"b.jpg", "BBBB"}});
  // The cut falls behind the last picture's data: both pictures are still complete and get
  // unpacked, yet the run counts as damaged.
  WriteFile(dir.File("cut.pics"), two.substr(0, two.size() - 100));
  auto r = Pics({"list", dir.File("cut.pics")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "4\ta.jpg\n4\tb.jpg\n2 pictures\n");
  EXPECT_NE(r.err.find(dir.File("cut.pics") + ": cut short in its last record"), std::string::npos);
  std::filesystem::create_directory(dir.File("cut"));
  r = Pics({"unpack", "-d", dir.File("cut"), dir.File("cut.pics")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(ReadFile(dir.File("cut/a.jpg")), "AAAA");
  EXPECT_EQ(ReadFile(dir.File("cut/b.jpg")), "BBBB");

  // The file is put together from the header and 10050 records. With 9999 accepted, 10050 - 9999 =
  // 51 are left over, the number the message must give.
  std::string many = "PICS_1.1.03.xyz:HALVORN-PICS-TAG:";
  for (int i = 0; i < 10050; ++i) many += mimkelv::testing::Record("p.jpg", 0);
  WriteFile(dir.File("many.pics"), many);
  r = Pics({"list", dir.File("many.pics")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("\n9999 pictures\n"), std::string::npos);
  EXPECT_NE(r.err.find(": 51 more pictures left out: a PICS file holds at most 9999\n"),
            std::string::npos)
      << r.err;
}

TEST_F(PicsCli, FilesThatAreNotPicsAndBadUsage) {
  WriteFile(dir.File("not.pics"), "GIF89a");
  // The tag is right, but the kind is neither xyz nor abc, so the check must not stop at the start
  // of the header.
  WriteFile(dir.File("abd.pics"),
            "PICS_1.1.03.abd:HALVORN-PICS-TAG:" + mimkelv::testing::Record("a", 0));
  std::filesystem::create_directory(dir.File("none"));
  for (const char* f : {"not.pics", "abd.pics"}) {
    for (const char* action : {"list", "unpack"}) {
      const auto r = action == std::string("list")
                         ? Pics({"list", dir.File(f)})
                         : Pics({"unpack", "-d", dir.File("none"), dir.File(f)});
      EXPECT_EQ(r.code, 1) << f << " " << action;
      EXPECT_EQ(r.err.rfind(dir.File(f), 0), 0u) << r.err;
      EXPECT_TRUE(r.out.empty());
    }
  }
  // One look after the loop covers both files: a refused unpack must not have written into its
  // target folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("none")));
  // Missing actions and operands, too many operands, unknown options and unknown actions are wrong
  // usage and give 2, unlike the unreadable files above, which give 1.
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {"pack"},
                                                     {"pack", "-o", dir.File("n.pics")},
                                                     {"list"},
                                                     {"list", "a", "b"},
                                                     {"unpack", "-x", "f"},
                                                     {"shrink", "f"},
                                                     {"pack", "--thumbnails"}};
  for (const auto& args : bad) EXPECT_EQ(Pics(args).code, 2);
  // Without a picture loader thumbnails cannot be made; nothing is written.
  EXPECT_EQ(Pics({"pack", "--thumbnails", "-o", dir.File("n.pics"), dir.File("land.bmp")},
                 [] { return static_cast<PictureLoader*>(nullptr); })
                .code,
            2);
  // Covers both the pack without pictures in the list above and the run without a loader; each
  // named this output file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("n.pics")));
}

}  // namespace
}  // namespace mimkelv::cli
