/*
 * Checks the writer, reader and extractor of PICS files against files assembled byte by byte in
 * the fixtures. A file starts with a 33-byte header. Kind xyz follows it with the data and then
 * the 300-byte records, last picture first; kind abc has a record and a 14938-byte thumbnail field
 * per picture and then the data. The tests write or assemble such a file in a temporary directory,
 * read its index or extract it, and compare bytes, names and statuses. Damaged and misleading
 * files are covered as well as sound ones.
 */
#include "pictures/pics_format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/file_ops.h"
#include "pictures/pics_extract.h"
#include "pictures/pics_fixtures.h"
#include "support/hang_guard.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::AbcFile;
using testing::ReadFile;
using testing::Record;
using testing::TempDir;
using testing::WriteFile;
using testing::XyzFile;

// Keeps the writer's notifications in order of arrival so that a test can compare the whole
// sequence afterwards.
struct RecordingObserver : PicsWriteObserver {
  void ThumbnailStarted(std::size_t j, std::size_t n) override { started.push_back({j, n}); }
  void ThumbnailsDone() override { ++done; }
  void OverallProgress(int p) override {
    overall.push_back(p);
    // Progress counts as early between the first thumbnail's start and the end of them all.
    // Without thumbnails started stays empty, so nothing is counted.
    if (started.size() > 0 && done == 0) ++early;
  }
  void FileProgress(int p) override {
    file.push_back(p);
    if (started.size() > 0 && done == 0) ++early;
  }
  std::vector<std::pair<std::size_t, std::size_t>> started;
  int done = 0;
  int early = 0;  // copy progress before the thumbnails were done
  std::vector<int> overall, file;
};

// Sorted because a directory is listed in no particular order. Hidden names are included, so a
// work file left behind shows up in the comparison.
std::vector<std::string> DirNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PicsFormatTest, HeaderAndRecordAreByteExact) {
  EXPECT_EQ(PicsHeader(PicsKind::kWithThumbnails), "PICS_1.1.03.abc:HALVORN-PICS-TAG:");
  EXPECT_EQ(PicsHeader(PicsKind::kWithoutThumbnails), "PICS_1.1.03.xyz:HALVORN-PICS-TAG:");
  const auto cat = PicsRecord("cat.jpg", 12345);
  ASSERT_TRUE(cat);
  // "Happycat.jpg^12345" is 18 bytes, and 282 of padding make up the 300.
  EXPECT_EQ(*cat, "Happycat.jpg^12345" + std::string(282, '@'));
  const auto thumb = PicsRecord("!R29!cat.jpg.bmp", 12345);
  ASSERT_TRUE(thumb);
  const auto parsed = ParsePicsRecord(*thumb);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, "!R29!cat.jpg.bmp");
  EXPECT_EQ(parsed->size, 12345u);
  // The thumbnail's record name wraps the picture's own in "!R29!" and ".bmp", and both have to
  // come off.
  EXPECT_EQ(PictureNameOfThumbnail(parsed->name), "cat.jpg");
}

TEST(PicsFormatTest, RecordTextOf299BytesKeepsItsWholeSize) {
  // "Happy" + name + "^" + "123456" = 299 bytes, one "@" left.
  const std::string name(299 - 5 - 1 - 6, 'n');
  const auto record = PicsRecord(name, 123456);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->size(), 300u);
  // Byte 298 is the size's last digit and byte 299 the single padding byte, so a reader that stops
  // a byte early would take 12345 for the size.
  EXPECT_EQ(record->substr(298), "6@");
  const auto parsed = ParsePicsRecord(*record);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->size, 123456u);
  EXPECT_EQ(parsed->name, name);
  // One byte more leaves no room for the padding.
  EXPECT_FALSE(PicsRecord(name + "n", 123456));
}

TEST(PicsFormatTest, WriterGivesTheByteExactXyzLayoutAndTheReaderItsOrder) {
  TempDir tmp;
  const std::vector<std::pair<std::string, std::string>> pics = {
      {"A", std::string(10, 'a')}, {"B", std::string(20, 'b')}, {"C", std::string(30, 'c')}};
  std::vector<PicsWriteInput> inputs;
  for (const auto& [name, data] : pics) {
    WriteFile(tmp.File(name), data);
    inputs.push_back({tmp.File(name), name});
  }
  const std::string out = tmp.File("out.pics");
  ASSERT_TRUE(WritePicsFile(inputs, out, nullptr, nullptr).ok);
  const std::string bytes = ReadFile(out);
  // 33 for the header, 10 + 20 + 30 of data and three records of 300.
  ASSERT_EQ(bytes.size(), 993u);
  EXPECT_EQ(bytes, XyzFile(pics));
  EXPECT_EQ(bytes.substr(33, 10), pics[0].second);
  EXPECT_EQ(bytes.substr(43, 20), pics[1].second);
  EXPECT_EQ(bytes.substr(63, 30), pics[2].second);
  EXPECT_EQ(bytes.substr(93, 300), Record("C", 30));
  EXPECT_EQ(bytes.substr(393, 300), Record("B", 20));
  EXPECT_EQ(bytes.substr(693, 300), Record("A", 10));

  const PicsIndex index = ReadPicsIndex(out);
  ASSERT_EQ(index.status, PicsReadStatus::kOk);
  EXPECT_EQ(index.kind, PicsKind::kWithoutThumbnails);
  ASSERT_EQ(index.entries.size(), 3u);
  // Each offset is the one before plus that picture's size, from 33: 33 + 10 = 43 and 43 + 20 =
  // 63. The records are stored in reverse, so the entries have to be turned round to come out in
  // picture order.
  const std::uint64_t offsets[] = {33, 43, 63};
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_EQ(index.entries[j].recorded_name, pics[j].first);
    EXPECT_EQ(index.entries[j].data_offset, offsets[j]);
    EXPECT_FALSE(index.entries[j].cut_short());
  }
}

TEST(PicsFormatTest, WriterGivesTheAbcLayoutWithThumbnailFieldsBeforeTheData) {
  TempDir tmp;
  WriteFile(tmp.File("one.jpg"), "11111");
  WriteFile(tmp.File("two.gif"), "2222222");
  std::vector<PicsWriteInput> inputs = {{tmp.File("one.jpg"), "one.jpg"},
                                        {tmp.File("two.gif"), "two.gif"}};
  RecordingObserver observer;
  // Stands in for the thumbnail maker, and holds the writer up on purpose until the data is seen
  // in the output. It returns one field per path, in the same order.
  const ThumbnailFields fields = [&observer, &tmp](const std::vector<std::string>& paths) {
    observer.ThumbnailStarted(0, paths.size());
    // The thumbnails wait until the copy has put the data in the file being written, so that
    // its progress comes while they are still being made.
    const std::string data = "111112222222";
    // The file being written has no name yet: it is found among this process's open files (or
    // under its hidden name where the file system refuses unnamed files).
    const auto copied = [&] {
      std::vector<std::string> candidates;
      for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
        if (e.path().filename() != "one.jpg" && e.path().filename() != "two.gif")
          candidates.push_back(e.path().string());
      // With an error code the iterator does not throw when /proc/self/fd cannot be opened; the
      // loop then has nothing to go through, and the names found above still count.
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        // A descriptor may be closed between the listing and this call, and such an entry is
        // passed over.
        std::error_code link_ec;
        const std::string target = std::filesystem::read_symlink(e.path(), link_ec).string();
        // Linux shows an unnamed file's link as the directory, "/#" and a number. That target
        // cannot be opened by its name, so the /proc path is what is kept for reading.
        if (!link_ec && target.rfind(tmp.path() + "/#", 0) == 0)
          candidates.push_back(e.path().string());
      }
      for (const std::string& path : candidates) {
        const std::string bytes = ReadFile(path);
        // 15238 is a record of 300 plus a field of 14938, so the data starts at 33 + 2 * 15238 =
        // 30509. The size is tested first because compare throws when its start lies past the end.
        if (bytes.size() >= 33 + 2 * 15238 + data.size() &&
            bytes.compare(33 + 2 * 15238, data.size(), data) == 0)
          return true;
      }
      return false;
    };
    // The number of waits is limited, so a writer that copies only after the thumbnails fails the
    // check below instead of hanging.
    for (int waited = 0; !copied() && waited < testing::kHangGuardMs; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(copied()) << "the data was not copied while the thumbnails were made";
    std::vector<std::optional<std::string>> out(paths.size());
    out[0] = std::string(14938, 't');
    out[1] = std::string(100, 't');  // a short bitmap is padded to the whole field
    return out;
  };
  const std::string out = tmp.File("out.pics");
  ASSERT_TRUE(WritePicsFile(inputs, out, fields, &observer).ok);
  std::string expected = AbcFile({{"one.jpg", "11111"}, {"two.gif", "2222222"}});
  // The second field starts after the second record, at 33 + 15238 + 300. Its first 100 bytes are
  // the bitmap, and from there to the start of the data zeros are expected.
  std::fill(expected.begin() + 33 + 15238 + 300 + 100, expected.begin() + 33 + 2 * 15238, '\0');
  const std::string bytes = ReadFile(out);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.substr(33 + 15238, 5), "Happy");
  EXPECT_EQ(bytes.substr(33 + 2 * 15238), "111112222222");
  // With two pictures the overall bar stands at 0 for the first and at 100 for the second.
  EXPECT_EQ(observer.overall, (std::vector<int>{0, 100}));
  EXPECT_EQ(observer.done, 1);
  // The data was copied while the thumbnails were made, but its progress came after them.
  EXPECT_EQ(observer.early, 0);
  EXPECT_EQ(observer.file.back(), 100);
}

TEST(PicsFormatTest, OnePictureShowsTheWholeOverallBar) {
  TempDir tmp;
  WriteFile(tmp.File("only.jpg"), std::string(3000, 'x'));
  RecordingObserver observer;
  ASSERT_TRUE(
      WritePicsFile({{tmp.File("only.jpg"), "only.jpg"}}, tmp.File("o.pics"), nullptr, &observer).ok);
  // With a single picture the bar goes straight to 100, with no 0 before it.
  EXPECT_EQ(observer.overall, std::vector<int>{100});
  EXPECT_EQ(observer.file.back(), 100);
}

TEST(PicsFormatTest, WriterNeverReplacesAFileButTakesAnEmptyPlaceholder) {
  TempDir tmp;
  WriteFile(tmp.File("p.jpg"), "pp");
  WriteFile(tmp.File("taken.pics"), "keep me");
  const auto r = WritePicsFile({{tmp.File("p.jpg"), "p.jpg"}}, tmp.File("taken.pics"), nullptr, nullptr);
  EXPECT_FALSE(r.ok);
  // The message has to name the file that was in the way.
  EXPECT_NE(r.error.find("taken.pics"), std::string::npos);
  EXPECT_EQ(ReadFile(tmp.File("taken.pics")), "keep me");
  // An empty file at the target counts as a reserved name and may be filled, unlike the one with
  // contents above.
  WriteFile(tmp.File("empty.pics"), "");
  EXPECT_TRUE(WritePicsFile({{tmp.File("p.jpg"), "p.jpg"}}, tmp.File("empty.pics"), nullptr, nullptr).ok);
  EXPECT_EQ(ReadFile(tmp.File("empty.pics")), XyzFile({{"p.jpg", "pp"}}));
  // No work file stays behind.
  EXPECT_EQ(DirNames(tmp.path()), (std::vector<std::string>{"empty.pics", "p.jpg", "taken.pics"}));
}

TEST(PicsFormatTest, HeadersThatAreNotPicsOrOfAnotherKind) {
  TempDir tmp;
  const struct {
    std::string content;
    PicsReadStatus status;
  } cases[] = {
      {"PICS_1.1.03.abd:HALVORN-PICS-TAG:" + Record("x", 1) + "x", PicsReadStatus::kUnknownKind},
      {"PICS_", PicsReadStatus::kUnknownKind},
      {"GIF89a PICS_1.1.03.xyz", PicsReadStatus::kNotPics},
      {"", PicsReadStatus::kNotPics},
  };
  for (const auto& c : cases) {
    WriteFile(tmp.File("f.pics"), c.content);
    // "PICS_" at the very start is what makes a file a PICS file: on its own it gives an unknown
    // kind, while the same text further in, after "GIF89a ", does not count.
    EXPECT_EQ(ReadPicsIndex(tmp.File("f.pics")).status, c.status) << c.content.substr(0, 20);
    const std::string out = tmp.File("out");
    // The directory is shared by the cases. Creating it again is no error, and it stays empty as
    // long as nothing is extracted.
    std::filesystem::create_directory(out);
    const auto x = ExtractPics(tmp.File("f.pics"), out, true, ExistingFiles::kFreeName);
    EXPECT_TRUE(x.names.empty());
    EXPECT_TRUE(DirNames(out).empty());
  }
  // A file that is not there has a status of its own, apart from the empty file, which is read and
  // found not to be PICS.
  EXPECT_EQ(ReadPicsIndex(tmp.File("missing.pics")).status, PicsReadStatus::kCannotRead);
}

TEST(PicsFormatTest, RoundTripsOfBothKindsGiveThePicturesBack) {
  TempDir tmp;
  std::vector<PicsWriteInput> inputs;
  std::vector<std::string> contents;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "pic" + std::to_string(i) + ".jpg";
    // The sizes are 3, 700004, 1400005 and 2100006 bytes, from tiny to well over a megabyte, so a
    // copy made in pieces also has to get its last short piece right.
    std::string data(static_cast<std::size_t>(i) * 700001 + 3, '\0');
    // Adding i shifts the pattern from file to file, so pictures that got mixed up would differ in
    // content as well as in size.
    for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<char>((k * 31 + i) & 0xFF);
    WriteFile(tmp.File(name), data);
    inputs.push_back({tmp.File(name), name});
    contents.push_back(data);
  }
  const ThumbnailFields fields = [](const std::vector<std::string>& paths) {
    return std::vector<std::optional<std::string>>(paths.size(), std::string(14938, 'T'));
  };
  for (bool thumbs : {false, true}) {
    const std::string pics = tmp.File(thumbs ? "abc.pics" : "xyz.pics");
    // An empty ThumbnailFields makes the writer choose the kind without thumbnails.
    ASSERT_TRUE(WritePicsFile(inputs, pics, thumbs ? fields : ThumbnailFields{}, nullptr).ok);
    const std::string out = tmp.File(thumbs ? "out-abc" : "out-xyz");
    std::filesystem::create_directory(out);
    const auto x = ExtractPics(pics, out, thumbs, ExistingFiles::kFreeName);
    ASSERT_EQ(x.pictures.size(), 4u);
    EXPECT_TRUE(x.cut_short.empty());
    // names lists each file written, so with thumbnails there are two for a picture, while
    // pictures stays at 4.
    EXPECT_EQ(x.names.size(), thumbs ? 8u : 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(x.pictures[i], inputs[i].name);
      EXPECT_EQ(ReadFile(out + "/" + inputs[i].name), contents[i]);
    }
    if (thumbs) {
      // A picture's bitmap comes before the picture itself in names.
      EXPECT_EQ(x.names[0], "!R29!pic0.jpg.bmp");
      EXPECT_EQ(ReadFile(out + "/!R29!pic0.jpg.bmp"), std::string(14938, 'T'));
    }
  }
}

TEST(PicsFormatTest, RecordedNamesBecomePlainNamesInsideTheDirectory) {
  TempDir tmp;
  const std::string pics = tmp.File("evil.pics");
  // What follows the last slash or backslash is kept, and control characters are dropped. ".."
  // leaves no usable name, so the fifth picture becomes picture5. The second same.jpg gets a
  // number, so the first is not overwritten.
  WriteFile(pics, XyzFile({{"../up.jpg", "1"},
                           {"/etc/abs.jpg", "22"},
                           {"sub/dir\\x.jpg", "333"},
                           {"bell\x07.jpg", "4444"},
                           {"..", "55555"},
                           {"same.jpg", "6"},
                           {"same.jpg", "77"}}));
  std::filesystem::create_directory(tmp.File("out"));
  const auto x = ExtractPics(pics, tmp.File("out"), false, ExistingFiles::kFreeName);
  ASSERT_EQ(x.pictures.size(), 7u);
  EXPECT_EQ(x.pictures,
            (std::vector<std::string>{"up.jpg", "abs.jpg", "x.jpg", "bell.jpg", "picture5",
                                      "same.jpg", "same(2).jpg"}));
  EXPECT_EQ(ReadFile(tmp.File("out/same.jpg")), "6");
  EXPECT_EQ(ReadFile(tmp.File("out/same(2).jpg")), "77");
  EXPECT_EQ(ReadFile(tmp.File("out/picture5")), "55555");
  // Nothing outside the directory: the folder holds the input and the output folder only.
  EXPECT_EQ(DirNames(tmp.path()), (std::vector<std::string>{"evil.pics", "out"}));
}

TEST(PicsFormatTest, AnExistingFileStaysOrIsReplacedAsTheCallerSays) {
  TempDir tmp;
  const std::string pics = tmp.File("p.pics");
  WriteFile(pics, XyzFile({{"a.jpg", "new"}}));
  std::filesystem::create_directory(tmp.File("out"));
  WriteFile(tmp.File("out/a.jpg"), "old");
  auto x = ExtractPics(pics, tmp.File("out"), false, ExistingFiles::kFreeName);
  EXPECT_EQ(x.pictures, std::vector<std::string>{"a(2).jpg"});
  EXPECT_EQ(ReadFile(tmp.File("out/a.jpg")), "old");
  // The a(2).jpg of the first extraction is still there; replacing goes by the recorded name and
  // does not look for a free one.
  x = ExtractPics(pics, tmp.File("out"), false, ExistingFiles::kReplace);
  EXPECT_EQ(x.pictures, std::vector<std::string>{"a.jpg"});
  EXPECT_EQ(ReadFile(tmp.File("out/a.jpg")), "new");
}

TEST(PicsFormatTest, TruncatedAndLyingFilesGiveTheCompletePicturesAndNameTheRest) {
  TempDir tmp;
  // The data is the last 12 bytes, 4 of a.jpg and 8 of b.jpg. Cutting 3 leaves "BBBBB" of the
  // second; cutting 10 leaves "AA" of the first and nothing of the second. The cut at 33 + 15238 +
  // 400 falls after the second record, so both names are known though no data is left.
  const std::string abc = AbcFile({{"a.jpg", "AAAA"}, {"b.jpg", "BBBBBBBB"}});
  // The last 300 bytes are the record of a.jpg, the first picture. Without its last 296 bytes just
  // "Happ" remains, so the name is lost and picture1 takes its place, but the data is whole and
  // neither picture is listed as cut short.
  const std::string xyz = XyzFile({{"a.jpg", "AAAA"}, {"b.jpg", "BBBBBBBB"}});
  const struct {
    const char* what;
    std::string content;
    std::vector<std::string> pictures;
    // The pictures whose recorded size goes beyond the data there is. They are still extracted,
    // with the bytes that could be had. A size of 30 digits, too large for 64 bits, has to end up
    // here too: byte 11 of that record, right after "Happyn.jpg^", is where its digits are put in.
    std::vector<std::string> cut;
    std::vector<std::string> data;
  } cases[] = {
      {"abc cut in the last picture", abc.substr(0, abc.size() - 3), {"a.jpg", "b.jpg"}, {"b.jpg"},
       {"AAAA", "BBBBB"}},
      {"abc cut in the first picture", abc.substr(0, abc.size() - 10), {"a.jpg", "b.jpg"},
       {"a.jpg", "b.jpg"}, {"AA", ""}},
      {"abc cut in the second thumbnail", abc.substr(0, 33 + 15238 + 400), {"a.jpg", "b.jpg"},
       {"a.jpg", "b.jpg"}, {"", ""}},
      // The file ends inside its final record (the first picture's): every picture is whole.
      {"xyz cut in its final record's padding", xyz.substr(0, xyz.size() - 100), {"a.jpg", "b.jpg"},
       {}, {"AAAA", "BBBBBBBB"}},
      {"xyz cut into its final record's name", xyz.substr(0, xyz.size() - 296), {"picture1", "b.jpg"},
       {}, {"AAAA", "BBBBBBBB"}},
      {"xyz record claims a terabyte",
       "PICS_1.1.03.xyz:HALVORN-PICS-TAG:xyz" + Record("big.jpg", 1099511627776ull),
       {"big.jpg"}, {"big.jpg"}, {"xyz"}},
      {"xyz with a size of 30 digits",
       "PICS_1.1.03.xyz:HALVORN-PICS-TAG:q" + Record("n.jpg", 0).replace(11, 30, std::string(30, '9')),
       {"n.jpg"}, {"n.jpg"}, {"q"}},
  };
  for (const auto& c : cases) {
    WriteFile(tmp.File("t.pics"), c.content);
    // The index comes from the element's address, so c has to be a reference into cases and not a
    // copy. A directory per case keeps names left by an earlier one from pushing a.jpg to
    // a(2).jpg.
    const std::string out = tmp.File(std::string("out-") + std::to_string(&c - cases));
    std::filesystem::create_directory(out);
    const auto x = ExtractPics(tmp.File("t.pics"), out, false, ExistingFiles::kFreeName);
    EXPECT_EQ(x.pictures, c.pictures) << c.what;
    EXPECT_EQ(x.cut_short, c.cut) << c.what;
    // The checks above do not stop the test, so the loop is bounded by both lists in case fewer
    // pictures came out than expected.
    for (std::size_t j = 0; j < c.data.size() && j < x.pictures.size(); ++j)
      EXPECT_EQ(ReadFile(out + "/" + x.pictures[j]), c.data[j]) << c.what;
  }
}

TEST(PicsFormatTest, AReaderStopsAfter9999Pictures) {
  TempDir tmp;
  std::string f = "PICS_1.1.03.xyz:HALVORN-PICS-TAG:";
  // Pictures of size 0 need no data, so the file is the header followed by whole records.
  for (int i = 0; i < 10001; ++i) f += Record("p.jpg", 0);
  WriteFile(tmp.File("many.pics"), f);
  const PicsIndex index = ReadPicsIndex(tmp.File("many.pics"));
  EXPECT_EQ(index.entries.size(), 9999u);
  // 10001 records less the 9999 taken.
  EXPECT_EQ(index.records_left_out, 2u);  // counted, so that a reader can say so
  EXPECT_FALSE(index.records_cut_short);
}

}  // namespace
}  // namespace mimkelv
