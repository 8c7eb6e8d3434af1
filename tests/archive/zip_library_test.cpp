/*
 * Checks the ZIP library end to end on real files in temporary directories: archives travel
 * between the library and zip, 7z, unzip and bsdtar, and hand-built ones probe what honest tools
 * would not write. Sources supplies known files and the contents to compare against, while
 * BuildZip and MakeZipWithNames supply archives with chosen records or names. Most tests write an
 * archive, open or update it through the library, then compare the returned ZipCode and the bytes
 * on disk. Tests that need an archive tool skip themselves when it is not installed. The kill
 * tests run the operation in a forked child, so the parent can look at what a dead process leaves
 * behind.
 */
#include "archive/zip_library.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>

#include "archive/zip/archive_files.h"
#include "archive/zip_fixtures.h"
#include "support/leftover_names.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::BuildZip;
using testing::DeflatedItem;
using testing::HaveTool;
using testing::MakeZipWithNames;
using testing::Quote;
using testing::RawItem;
using testing::ReadFile;
using testing::RunIn;
using testing::SampleContent;
using testing::TempDir;
using testing::WriteFile;

// A directory with four known files. names and contents run in parallel, so index i means the same
// file in both, and tests look up an item's index by name before comparing its data. The set
// covers an empty file, a name with a space and a 600000-byte file; a new name needs a new entry
// in contents at the same position.
struct Sources {
  TempDir dir;
  std::vector<std::string> names{"alpha.txt", "Beta Data.bin", "empty.dat", "big.log"};
  std::vector<std::string> contents;
  Sources() {
    contents = {SampleContent(1, 5000), SampleContent(2, 70000), "", SampleContent(3, 600000)};
    for (std::size_t i = 0; i < names.size(); ++i) WriteFile(dir.File(names[i]), contents[i]);
  }
  // Full paths in the order of names, in the form ZipAdd takes its files.
  std::vector<std::string> Paths() const {
    std::vector<std::string> p;
    for (const auto& n : names) p.push_back(dir.File(n));
    return p;
  }
  // Puts a space before each quoted name, so the result can be appended straight to a command: "
  // 'alpha.txt' 'Beta Data.bin' ...". Without the quotes the shell would split the second name in
  // two. The names are relative, so the command has to run inside dir.
  std::string NameList() const {
    std::string s;
    for (const auto& n : names) s += " " + Quote(n);
    return s;
  }
};

// One way for another tool to write an archive. label becomes part of the test's name, so it may
// hold only letters, digits and underscores. A password appears twice, in command for the tool and
// in password for the library, and both must agree; an empty password means the items are expected
// to be unencrypted.
struct PeerCase {
  const char* label;
  const char* tool;
  const char* command;  // %A archive, the files follow
  const char* password;
};

class PeerArchives : public ::testing::TestWithParam<PeerCase> {};

// Lists and extracts an archive written by another tool. The listing is checked first for sizes
// and the encryption bit, then ZipExtract writes all four files and their bytes are compared.
TEST_P(PeerArchives, ListAndExtractByteExact) {
  const PeerCase& c = GetParam();
  if (!HaveTool(c.tool)) GTEST_SKIP() << c.tool << " missing";
  Sources src;
  TempDir out;
  const std::string archive = out.File("peer.zip");
  std::string cmd = c.command;
  // Replaces just the two characters of the placeholder. A command without %A would make find
  // return npos and replace throw std::out_of_range.
  cmd.replace(cmd.find("%A"), 2, Quote(archive));
  // Running in the source directory makes the tool store bare names such as alpha.txt, which the
  // lookup below compares with src.names.
  ASSERT_TRUE(RunIn(src.dir.path(), cmd + src.NameList()));

  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  ASSERT_TRUE(reader) << ZipErrorText(code);
  ASSERT_EQ(reader->Count(), 4);
  for (std::size_t k = 0; k < src.names.size(); ++k) {
    ZipItemInfo info;
    ASSERT_EQ(reader->NextItem(&info), ZipCode::kOk);
    // Tools may store the files in an order of their own, so the item is matched by name. An
    // unknown name gives i == 4, and the assertion stops the test before contents[i] is read out
    // of range.
    const auto i = static_cast<std::size_t>(
        std::find(src.names.begin(), src.names.end(), info.name) - src.names.begin());
    ASSERT_LT(i, src.names.size()) << info.name;
    EXPECT_EQ(info.uncompressed_size, src.contents[i].size());
    // Both sides are reduced to bool: the attribute bit must be set exactly when the case has a
    // non-empty password.
    EXPECT_EQ((info.attributes & kZipAttrEncrypted) != 0, *c.password != 0) << info.name;
    EXPECT_EQ(info.date_time.size(), 14u);
  }
  // After the fourth item a further call must not succeed. Which code it returns is left open
  // here.
  ZipItemInfo past;
  EXPECT_NE(reader->NextItem(&past), ZipCode::kOk);

  const std::string dest = out.File("x");
  std::filesystem::create_directory(dest);
  ASSERT_EQ(ZipExtract(archive, src.names, dest, c.password), ZipCode::kOk);
  for (std::size_t i = 0; i < src.names.size(); ++i)
    EXPECT_EQ(ReadFile(dest + "/" + src.names[i]), src.contents[i]) << src.names[i];
}

// The file list is appended after the command, so each command must end where file names may
// follow. zip takes its password as the next word after -P, while 7z wants it joined to -p.
INSTANTIATE_TEST_SUITE_P(
    Interop, PeerArchives,
    ::testing::Values(PeerCase{"zip", "zip", "zip -q %A", ""},
                      PeerCase{"zipTraditional", "zip", "zip -q -P s3cret %A", "s3cret"},
                      PeerCase{"sevenZip", "7z", "7z a -tzip %A", ""},
                      PeerCase{"sevenZipAes256", "7z", "7z a -tzip -mem=AES256 -ps3cret %A",
                               "s3cret"}),
    [](const auto& info) { return std::string(info.param.label); });

// One way for another tool to read an archive. The command must contain both %A and %D, as each is
// looked up and replaced once; they may come in either order.
struct ReaderCase {
  const char* label;
  const char* tool;
  const char* command;  // %A archive, %D destination
  const char* password;
};

class OurArchives : public ::testing::TestWithParam<ReaderCase> {};

// The opposite direction to PeerArchives: ZipAdd writes the archive and another tool extracts it.
// With an empty password the tool is given none, so the items must come out unencrypted.
TEST_P(OurArchives, PeersExtractByteExact) {
  const ReaderCase& c = GetParam();
  if (!HaveTool(c.tool)) GTEST_SKIP() << c.tool << " missing";
  Sources src;
  TempDir out;
  const std::string archive = out.File("ours.zip");
  ZipAddOptions options;
  options.password = c.password;
  ASSERT_EQ(ZipAdd(archive, src.Paths(), options), ZipCode::kOk);
  const std::string dest = out.File("x");
  std::filesystem::create_directory(dest);
  std::string cmd = c.command;
  cmd.replace(cmd.find("%A"), 2, Quote(archive));
  // The search starts afresh after %A was replaced, so it does not matter that the archive path
  // has shifted the rest of the string.
  cmd.replace(cmd.find("%D"), 2, Quote(dest));
  ASSERT_TRUE(RunIn(out.path(), cmd));
  for (std::size_t i = 0; i < src.names.size(); ++i)
    EXPECT_EQ(ReadFile(dest + "/" + src.names[i]), src.contents[i]) << src.names[i];
}

// unzip has no password row: ZipAdd protects items with AES-256, as NewProtectedArchivesUseAes256
// checks, and Info-ZIP's unzip does not read that form.
INSTANTIATE_TEST_SUITE_P(
    Interop, OurArchives,
    ::testing::Values(ReaderCase{"unzip", "unzip", "unzip -q %A -d %D", ""},
                      ReaderCase{"sevenZip", "7z", "7z x -y -o%D %A", ""},
                      ReaderCase{"sevenZipAes", "7z", "7z x -y -ps3cret -o%D %A", "s3cret"},
                      ReaderCase{"bsdtar", "bsdtar", "bsdtar -x -C %D -f %A", ""},
                      ReaderCase{"bsdtarAes", "bsdtar", "bsdtar --passphrase s3cret -x -C %D -f %A",
                                 "s3cret"}),
    [](const auto& info) { return std::string(info.param.label); });

// Asks 7z which method the item carries, so the check does not rest on the library's own reading,
// then extracts with the same password.
TEST(ZipLibrary, NewProtectedArchivesUseAes256) {
  if (!HaveTool("7z")) GTEST_SKIP();
  Sources src;
  const std::string archive = src.dir.File("p.zip");
  ZipAddOptions options;
  options.password = std::string(100, 'k');  // longer than any fixed password field
  ASSERT_EQ(ZipAdd(archive, {src.dir.File("alpha.txt")}, options), ZipCode::kOk);
  const std::string listing = src.dir.File("l.txt");
  // RunIn discards output outside the parentheses it puts around the command, so this inner
  // redirection takes effect first and the listing reaches the file.
  ASSERT_TRUE(RunIn(src.dir.path(), "7z l -slt " + Quote(archive) + " > " + Quote(listing)));
  EXPECT_NE(ReadFile(listing).find("Method = AES-256 Deflate"), std::string::npos)
      << ReadFile(listing);
  TempDir dest;
  EXPECT_EQ(ZipExtract(archive, {"alpha.txt"}, dest.path(), options.password), ZipCode::kOk);
  EXPECT_EQ(ReadFile(dest.File("alpha.txt")), src.contents[0]);
}

// A wrong password and a missing one must give different codes, so a caller can tell whether to
// ask for a password or to ask again. The existence check comes after both calls and so covers
// both.
TEST(ZipLibrary, WrongOrMissingPasswordLeavesNoFile) {
  Sources src;
  const std::string archive = src.dir.File("p.zip");
  ZipAddOptions options;
  options.password = "right";
  ASSERT_EQ(ZipAdd(archive, {src.dir.File("big.log")}, options), ZipCode::kOk);
  TempDir dest;
  EXPECT_EQ(ZipExtract(archive, {"big.log"}, dest.path(), "wrong"), ZipCode::kWrongPassword);
  EXPECT_EQ(ZipExtract(archive, {"big.log"}, dest.path(), ""), ZipCode::kPasswordNeeded);
  EXPECT_FALSE(std::filesystem::exists(dest.File("big.log")));
}

TEST(ZipLibrary, HostileNamesAreFlattenedOrRefusedAndStayInside) {
  TempDir root;
  const std::string work = root.File("work");
  std::filesystem::create_directory(work);
  const std::string archive = root.File("hostile.zip");
  // The order matters: the item at index i is checked against expected[i] below. In "bad\x01name"
  // the letter n ends the hex escape; a following letter from a to f would be taken into it.
  ASSERT_TRUE(MakeZipWithNames(archive, {{"../escape.txt", "1"},
                                         {"/etc/abs.txt", "2"},
                                         {"sub/dir/plain.txt", "3"},
                                         {"win\\dir\\back.txt", "4"},
                                         {"..", "5"},
                                         {"bad\x01name", "6"},
                                         {"folder/", ""}}));
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  ASSERT_TRUE(reader);
  // The last item, "folder/", returns kOk although nothing is made for it: the listing below has
  // no work/folder.
  const ZipCode expected[] = {ZipCode::kOk, ZipCode::kOk,         ZipCode::kOk,
                              ZipCode::kOk, ZipCode::kUnsafeName, ZipCode::kUnsafeName,
                              ZipCode::kOk};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(reader->ExtractIndex(i, work, ""), expected[i]) << i;
  // The walk starts at root, one level above work, so a file written through "../" would show up
  // as an extra entry. Directories are listed too, which is why "work" itself is expected, and
  // sorting removes the unspecified order of the iterator.
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root.path()))
    written.push_back(std::filesystem::relative(e.path(), root.path()).string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written,
            (std::vector<std::string>{"hostile.zip", "work", "work/abs.txt", "work/back.txt",
                                      "work/escape.txt", "work/plain.txt"}));
}

// An existing target makes ZipExtract return kTargetExists, and the file already there keeps its
// content.
TEST(ZipLibrary, ExtractNeverReplacesAFile) {
  Sources src;
  const std::string archive = src.dir.File("a.zip");
  ASSERT_EQ(ZipAdd(archive, {src.dir.File("alpha.txt")}, {}), ZipCode::kOk);
  TempDir dest;
  WriteFile(dest.File("alpha.txt"), "mine");
  EXPECT_EQ(ZipExtract(archive, {"alpha.txt"}, dest.path(), ""), ZipCode::kTargetExists);
  EXPECT_EQ(ReadFile(dest.File("alpha.txt")), "mine");
}

// When two items differ only in case, the one whose name matches exactly is replaced and the other
// stays. The ignoring of case shown in the next test applies when no exact match exists.
TEST(ZipLibrary, AddReplacesTheExactNameFirst) {
  TempDir dir;
  const std::string archive = dir.File("a.zip");
  ASSERT_TRUE(MakeZipWithNames(archive, {{"A.txt", "upper"}, {"a.txt", "lower"}}));
  WriteFile(dir.File("a.txt"), "new");
  ASSERT_EQ(ZipAdd(archive, {dir.File("a.txt")}, {}), ZipCode::kOk);
  EXPECT_EQ(testing::ZipNames(archive), (std::vector<std::string>{"A.txt", "a.txt"}));
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  TempDir out;
  std::string written;
  // Extracts by index to chosen paths, since the two stored names differ only in case and would
  // collide in a directory that ignores case.
  ASSERT_EQ(reader->ExtractIndexTo(0, out.File("upper"), {}), ZipCode::kOk);
  ASSERT_EQ(reader->ExtractIndexTo(1, out.File("lower"), {}), ZipCode::kOk);
  EXPECT_EQ(ReadFile(out.File("upper")), "upper");
  EXPECT_EQ(ReadFile(out.File("lower")), "new");
}

// With no exact match, an item whose name differs only in case is replaced rather than joined by a
// second one, so the count stays at 1.
TEST(ZipLibrary, AddReplacesItemsWithoutRegardToCase) {
  TempDir dir;
  const std::string archive = dir.File("a.zip");
  std::filesystem::create_directory(dir.File("one"));
  std::filesystem::create_directory(dir.File("two"));
  WriteFile(dir.File("one/README.TXT"), "old");
  WriteFile(dir.File("two/readme.txt"), "new");
  ASSERT_EQ(ZipAdd(archive, {dir.File("one/README.TXT")}, {}), ZipCode::kOk);
  ASSERT_EQ(ZipAdd(archive, {dir.File("two/readme.txt")}, {}), ZipCode::kOk);
  EXPECT_EQ(ZipCount(archive), 1);
  TempDir dest;
  ASSERT_EQ(ZipExtract(archive, {"readme.txt"}, dest.path(), ""), ZipCode::kOk);
  // The new data is found under the old spelling: a replaced item keeps the name it was stored
  // with, even though the added file was called readme.txt.
  EXPECT_EQ(ReadFile(dest.File("README.TXT")), "new");
}

// Without stored paths only the last component remains. With them the leading slash is dropped, so
// /a/b/f.txt becomes the relative name a/b/f.txt.
TEST(ZipLibrary, StoredPathsOnlyWhenAsked) {
  TempDir dir;
  WriteFile(dir.File("f.txt"), "x");
  EXPECT_EQ(ZipStoredName(dir.File("f.txt"), false), "f.txt");
  EXPECT_EQ(ZipStoredName("/a/b/f.txt", true), "a/b/f.txt");
  const std::string archive = dir.File("a.zip");
  ASSERT_EQ(ZipAdd(archive, {dir.File("f.txt")}, {}), ZipCode::kOk);
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  ZipItemInfo info;
  ASSERT_EQ(reader->ItemByIndex(0, &info), ZipCode::kOk);
  EXPECT_EQ(info.name, "f.txt");
  // 8 is deflate, used here even for a file of one byte.
  EXPECT_EQ(info.method, 8);
}

// An empty list must not create an archive. With one missing and one readable file, ZipAdd stores
// the readable one and still returns kReadFailed, so a result other than kOk does not mean that
// the archive is unchanged.
TEST(ZipLibrary, UnreadableFilesAreSkippedAndAnEmptyListChangesNothing) {
  TempDir dir;
  WriteFile(dir.File("ok.txt"), "x");
  const std::string archive = dir.File("a.zip");
  EXPECT_EQ(ZipAdd(archive, {}, {}), ZipCode::kNothingToDo);
  EXPECT_FALSE(std::filesystem::exists(archive));
  EXPECT_EQ(ZipAdd(archive, {dir.File("missing.txt"), dir.File("ok.txt")}, {}),
            ZipCode::kReadFailed);
  EXPECT_EQ(ZipCount(archive), 1);
}

// Follows the count from 2 to 1 to 0. A name that is not there returns kNoSuchItem and removes
// nothing, and "ALPHA.TXT" deletes alpha.txt because names match without regard to case.
TEST(ZipLibrary, DeletingTheLastItemLeavesAnEmptyArchive) {
  Sources src;
  const std::string archive = src.dir.File("a.zip");
  ASSERT_EQ(ZipAdd(archive, {src.dir.File("alpha.txt"), src.dir.File("empty.dat")}, {}),
            ZipCode::kOk);
  EXPECT_EQ(ZipDelete(archive, {"nothere"}), ZipCode::kNoSuchItem);
  EXPECT_EQ(ZipCount(archive), 2);
  ASSERT_EQ(ZipDelete(archive, {"ALPHA.TXT"}), ZipCode::kOk);
  EXPECT_EQ(ZipCount(archive), 1);
  ASSERT_EQ(ZipDelete(archive, {"empty.dat"}), ZipCode::kOk);
  EXPECT_EQ(ZipCount(archive), 0);
}

// A file that is not a ZIP and a path with no file give different codes. ZipAdd must refuse the
// first kind too, or it would replace a file that was never an archive.
TEST(ZipLibrary, NonArchivesAreRefused) {
  TempDir dir;
  WriteFile(dir.File("junk.zip"), "this is not a zip file at all, just text");
  ZipCode code;
  EXPECT_FALSE(ZipReader::Open(dir.File("junk.zip"), &code));
  EXPECT_EQ(code, ZipCode::kNotAnArchive);
  EXPECT_FALSE(ZipReader::Open(dir.File("none.zip"), &code));
  EXPECT_EQ(code, ZipCode::kNoArchive);
  EXPECT_EQ(ZipAdd(dir.File("junk.zip"), {dir.File("junk.zip")}, {}), ZipCode::kNotAnArchive);
}

// A stub in front of an archive whose offsets leave it out (cat stub archive): the listing and
// every extraction, on one thread and on several, find the items where they are.
TEST(ZipLibrary, AnArchiveAfterAStubIsReadWhereItsItemsAre) {
  TempDir dir;
  std::vector<RawItem> items;
  std::vector<std::string> contents;
  for (int i = 0; i < 20; ++i) {
    contents.push_back(SampleContent(i, 100 + 37 * i));
    items.push_back(DeflatedItem("item" + std::to_string(i) + ".txt", contents.back()));
  }
  const std::string stub = "#!/bin/sh\necho 'a self-extracting archive'\nexit 0\n";
  // BuildZip counts offsets from the start of its own output. The stub is 50 bytes long, so item
  // 0, declared at offset 0, really starts at byte 50, and all later offsets are short by the same
  // 50.
  WriteFile(dir.File("sfx.zip"), stub + BuildZip(items));
  ZipCode code;
  auto stream = ZipItemStream::Open(dir.File("sfx.zip"), &code);
  ASSERT_TRUE(stream) << ZipErrorText(code);
  ZipItemInfo info;
  for (const RawItem& item : items) {
    ASSERT_EQ(stream->Next(&info), ZipCode::kOk);
    EXPECT_EQ(info.name, item.name);
  }
  // After the last item the stream reports kNoSuchItem, which sets a normal end apart from
  // kDamaged.
  EXPECT_EQ(stream->Next(&info), ZipCode::kNoSuchItem);
  auto reader = ZipReader::Open(dir.File("sfx.zip"), &code);
  ASSERT_TRUE(reader) << ZipErrorText(code);
  ASSERT_EQ(reader->Count(), 20);
  std::filesystem::create_directory(dir.File("one"));
  std::string written;
  ASSERT_EQ(reader->ExtractIndex(3, dir.File("one"), "", &written), ZipCode::kOk);
  EXPECT_EQ(ReadFile(written), contents[3]);
  std::filesystem::create_directory(dir.File("all"));
  std::vector<ZipReader::Job> jobs;
  // Item i goes into job i, so jobs[i].target can be compared with contents[i] afterwards.
  // TargetIn derives the path from the item's stored name and the directory.
  for (std::int64_t i = 0; i < 20; ++i) jobs.push_back({i, reader->TargetIn(i, dir.File("all"))});
  std::vector<ZipCode> codes;
  // The callback appends to a plain vector without a lock, so the test relies on ExtractAll making
  // its calls one at a time.
  reader->ExtractAll(jobs, {}, [&](std::size_t, ZipCode c, bool) { codes.push_back(c); });
  EXPECT_EQ(codes, std::vector<ZipCode>(20, ZipCode::kOk));
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(ReadFile(jobs[i].target), contents[i]) << i;
  // What is no regular file is no archive.
  EXPECT_FALSE(ZipReader::Open(dir.File("all"), &code));
  EXPECT_EQ(code, ZipCode::kNotAnArchive);
}

// Cuts and alters a good archive in many places. Refusing to open, failing on an item and
// extracting correct data are all accepted; returning kOk with wrong data is not.
TEST(ZipLibrary, DamagedArchivesFailCleanly) {
  Sources src;
  const std::string good = src.dir.File("good.zip");
  ASSERT_EQ(ZipAdd(good, src.Paths(), {}), ZipCode::kOk);
  const std::string bytes = ReadFile(good);
  TempDir work;
  std::vector<std::string> variants;
  // A ZIP end record without a comment is 22 bytes long, so cutting 1 byte damages that record,
  // while cutting 30 removes it and reaches into the central directory.
  for (std::size_t cut : {std::size_t{10}, bytes.size() / 3, bytes.size() - 30, bytes.size() - 1})
    variants.push_back(bytes.substr(0, cut));
  // Spreads at most 40 altered bytes over the whole archive. For 4000 bytes the step is 4000 / 40
  // + 1 = 101, giving positions 0, 101, ... 3939. The + 1 also keeps the step above zero for very
  // short input, where the loop would not end.
  for (std::size_t at = 0; at < bytes.size(); at += bytes.size() / 40 + 1) {
    std::string flipped = bytes;
    // XOR with a non-zero value changes the byte whatever it was, so no variant equals the good
    // archive.
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    variants.push_back(flipped);
  }
  int extracted_badly = 0;
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const std::string path = work.File("v" + std::to_string(v) + ".zip");
    WriteFile(path, variants[v]);
    ZipCode code;
    auto reader = ZipReader::Open(path, &code);
    if (!reader) continue;
    // Each variant gets its own directory, because extraction refuses a target that exists and
    // files of an earlier variant would hide results.
    const std::string out = work.File("out" + std::to_string(v));
    std::filesystem::create_directory(out);
    ZipItemInfo info;
    for (std::int64_t i = 0; i < reader->Count(); ++i) {
      if (reader->ItemByIndex(i, &info) != ZipCode::kOk) continue;
      std::string written;
      // An item can succeed without writing a file, as a directory item does, so an empty path is
      // passed over.
      if (reader->ExtractIndex(i, out, "", &written) == ZipCode::kOk && !written.empty()) {
        const auto k = static_cast<std::size_t>(
            std::find(src.names.begin(), src.names.end(), info.name) - src.names.begin());
        // A damaged item is reported, never handed out as good data.
        if (k == src.names.size() || ReadFile(written) != src.contents[k]) ++extracted_badly;
      }
    }
  }
  EXPECT_EQ(extracted_badly, 0);
}

// zip -r stores the directory before its content, so index 0 is "d/" and index 1 is the file in
// it. Only the first may carry the bit.
TEST(ZipLibrary, DirectoryItemsCarryTheDirectoryBit) {
  if (!HaveTool("zip")) GTEST_SKIP();
  TempDir dir;
  std::filesystem::create_directory(dir.File("d"));
  WriteFile(dir.File("d/f.txt"), "x");
  ASSERT_TRUE(RunIn(dir.path(), "zip -q -r a.zip d"));
  ZipCode code;
  auto reader = ZipReader::Open(dir.File("a.zip"), &code);
  ZipItemInfo info;
  ASSERT_EQ(reader->ItemByIndex(0, &info), ZipCode::kOk);
  EXPECT_EQ(info.name, "d/");
  EXPECT_TRUE(info.attributes & kZipAttrDirectory);
  ASSERT_EQ(reader->ItemByIndex(1, &info), ZipCode::kOk);
  EXPECT_FALSE(info.attributes & kZipAttrDirectory);
}

// Sets a file's modification time to a fixed point, as seconds since the epoch.
void SetMtime(const std::string& path, std::time_t t) {
  // The file clock may count from another epoch than the system clock, so the seconds go through
  // from_sys instead of being used as they are.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::from_sys(
                                             std::chrono::sys_seconds{std::chrono::seconds{t}}));
}

// Returns 0 when stat fails, so a missing file cannot pass for one with the expected non-zero
// time.
std::time_t Mtime(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// Drops the file type but keeps the setuid, setgid and sticky bits: 0100755 becomes 0755 and
// 0104755 becomes 04755. Returns 0 when stat fails.
mode_t Mode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names directly inside dir, dot files included, so hidden temporary files are seen as well.
// Sorted, as the iterator's order is unspecified.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The umask of a test, put back when it ends.
class Umask {
 public:
  // umask sets the new mask and returns the previous one in a single call. The mask belongs to the
  // whole process, so the destructor must restore it even when an ASSERT leaves the test early, or
  // later tests would run under it.
  explicit Umask(mode_t m) : old_(::umask(m)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(ZipLibrary, ReplacedItemsTakeTheNewFilesTimeField) {
  if (!HaveTool("zip") || !HaveTool("unzip")) GTEST_SKIP();
  TempDir dir;
  WriteFile(dir.File("note.txt"), "old");
  SetMtime(dir.File("note.txt"), 978350400);  // 2001
  // The other tool writes the extended-timestamp field with the old time.
  ASSERT_TRUE(RunIn(dir.path(), "zip -q a.zip note.txt"));
  std::filesystem::create_directory(dir.File("new"));
  WriteFile(dir.File("new/note.txt"), "new");
  // DOS times count in steps of two seconds, so this value survives only in the extended-timestamp
  // field. Had the replaced item kept its old field, unzip would set the 2001 time instead.
  const std::time_t odd_second = 1589973073;  // 2020, an odd second that DOS times cannot hold
  SetMtime(dir.File("new/note.txt"), odd_second);
  ASSERT_EQ(ZipAdd(dir.File("a.zip"), {dir.File("new/note.txt")}, {}), ZipCode::kOk);
  ASSERT_TRUE(RunIn(dir.path(), "mkdir x && unzip -q a.zip -d x"));
  EXPECT_EQ(ReadFile(dir.File("x/note.txt")), "new");
  EXPECT_EQ(Mtime(dir.File("x/note.txt")), odd_second);
}

struct ModeCase {
  mode_t stored, extracted;
};

// Setuid, setgid and sticky bits must not reach extracted files: 04755 comes out as 0755, 02775 as
// 0775 and 01777 as 0777, while ordinary permission bits pass unchanged.
TEST(ZipLibrary, ExtractionKeepsStoredPermissionsWithoutSpecialBits) {
  if (!HaveTool("zip")) GTEST_SKIP();
  // A usual mask such as 022 would turn 0775 into 0755 and hide what extraction itself does.
  Umask umask(0);
  const ModeCase cases[] = {{0755, 0755},  {0644, 0644},  {0600, 0600},
                            {04755, 0755}, {02775, 0775}, {01777, 0777}};
  TempDir dir;
  std::string names;
  for (const ModeCase& c : cases) {
    // The file name carries its mode in decimal: 0755 is 493, so that file is "f493", the one
    // added to ours.zip below. The loop over the archives reads the number back from the name to
    // find its case.
    const std::string name = "f" + std::to_string(c.stored);
    WriteFile(dir.File(name), name);
    ::chmod(dir.File(name).c_str(), c.stored);
    names += " " + name;
  }
  ASSERT_TRUE(RunIn(dir.path(), "zip -q peer.zip" + names));
  // Our own archives store the permissions too.
  ASSERT_EQ(ZipAdd(dir.File("ours.zip"), {dir.File("f493")}, {}), ZipCode::kOk);
  for (const char* archive : {"peer.zip", "ours.zip"}) {
    TempDir out;
    ZipCode code;
    auto reader = ZipReader::Open(dir.File(archive), &code);
    ASSERT_TRUE(reader);
    for (std::int64_t i = 0; i < reader->Count(); ++i) {
      std::string written;
      ASSERT_EQ(reader->ExtractIndex(i, out.path(), "", &written), ZipCode::kOk);
      ZipItemInfo info;
      reader->ItemByIndex(i, &info);
      const mode_t stored = static_cast<mode_t>(std::stoi(info.name.substr(1)));
      // Names in both archives come from cases, so the search finds an entry and c can be
      // dereferenced.
      const ModeCase* c = std::find_if(std::begin(cases), std::end(cases),
                                       [&](const ModeCase& m) { return m.stored == stored; });
      EXPECT_EQ(Mode(written), c->extracted) << archive << " " << info.name;
    }
  }
}

// chmod is not subject to the umask, so the archive stores 0755. Extraction then runs under 077,
// and 0755 without the bits of 077 leaves 0700.
TEST(ZipLibrary, TheUmaskStillAppliesToExtractedFiles) {
  Umask umask(077);
  TempDir dir;
  WriteFile(dir.File("run.sh"), "#!/bin/sh\n");
  ::chmod(dir.File("run.sh").c_str(), 0755);
  ASSERT_EQ(ZipAdd(dir.File("a.zip"), {dir.File("run.sh")}, {}), ZipCode::kOk);
  TempDir out;
  ASSERT_EQ(ZipExtract(dir.File("a.zip"), {"run.sh"}, out.path(), ""), ZipCode::kOk);
  EXPECT_EQ(Mode(out.File("run.sh")), 0700u);
}

// An archive that declares something false or excessive, the limits to extract it under and the
// code that each of its items must return.
struct BombCase {
  const char* label;
  std::vector<RawItem> items;
  ZipLimits limits;
  ZipCode expected;
};

std::vector<BombCase> BombCases() {
  const std::string zeros(4 << 20, '\0');
  const RawItem big = DeflatedItem("big.bin", zeros);
  // With same_data_as set, BuildZip writes no second local header and points the second central
  // record at item 0. Two items then claim the same bytes, and both must be refused, the first one
  // included.
  RawItem shared = big;
  shared.name = "again.bin";
  shared.same_data_as = 0;
  RawItem liar = DeflatedItem("liar.bin", std::string(100000, 'x'));
  // The checksum still matches the full 100000 bytes, so the declared size is the only false
  // value, and extraction has to notice when the output passes 1000.
  liar.size = 1000;  // declares less than its data inflates to
  RawItem huge = DeflatedItem("huge.bin", "tiny");
  // A size of 2^62 makes BuildZip write Zip64 fields. The ratio limit is switched off for this
  // case, as a few stored bytes declared that large would exceed it as well.
  huge.size = 1ull << 62;
  ZipLimits no_ratio;
  no_ratio.max_ratio = 0;
  ZipLimits small_total;
  small_total.max_total = 1000;
  return {
      {"overlapping", {big, shared}, no_ratio, ZipCode::kOverlapping},
      {"beyondDeclaredSize", {liar}, {}, ZipCode::kTooLarge},
      {"ratio", {big}, {}, ZipCode::kRatioLimit},
      {"totalLimit",
       {DeflatedItem("two.bin", std::string(2000, 'y'))},
       small_total,
       ZipCode::kSizeLimit},
      {"freeDisk", {huge}, no_ratio, ZipCode::kNoSpace},
  };
}

// Opening must succeed for each archive; the refusal belongs to extraction.
TEST(ZipLibrary, BombsAreRefusedAndLeaveNothing) {
  for (const BombCase& c : BombCases()) {
    TempDir dir;
    WriteFile(dir.File("bomb.zip"), BuildZip(c.items));
    ZipCode code;
    auto reader = ZipReader::Open(dir.File("bomb.zip"), &code);
    ASSERT_TRUE(reader) << c.label << " " << ZipErrorText(code);
    TempDir out;
    ZipExtractOptions options;
    options.limits = c.limits;
    for (std::int64_t i = 0; i < reader->Count(); ++i)
      EXPECT_EQ(reader->ExtractIndexTo(i, out.File("item" + std::to_string(i)), options),
                c.expected)
          << c.label << " item " << i;
    // Entries also lists dot files, so a temporary file left by a refused item would fail this.
    EXPECT_TRUE(Entries(out.path()).empty()) << c.label;
  }
}

// 512 KiB of zeros shrink about as strongly as the 4 MiB that BombCases expects to be refused for
// their ratio, yet they must pass: a high ratio alone does not condemn a small item.
TEST(ZipLibrary, TheDefaultLimitsLetOrdinaryItemsThrough) {
  TempDir dir;
  // Highly compressible but small, and large but ordinary.
  WriteFile(dir.File("a.zip"), BuildZip({DeflatedItem("zeros.bin", std::string(512 << 10, '\0')),
                                         DeflatedItem("text.txt", SampleContent(5, 3 << 20))}));
  TempDir out;
  EXPECT_EQ(ZipExtract(dir.File("a.zip"), {"zeros.bin", "text.txt"}, out.path(), ""), ZipCode::kOk);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 3 MiB.
  EXPECT_TRUE(ReadFile(out.File("text.txt")) == SampleContent(5, 3 << 20));
}

TEST(ZipLibrary, ExtractAllWritesEachItemsOwnDataInOrder) {
  TempDir dir;
  std::vector<RawItem> items;
  std::vector<std::string> contents;
  for (int i = 0; i < 600; ++i) {
    contents.push_back(SampleContent(i, 100 + static_cast<std::size_t>(i) * 37));
    RawItem item = DeflatedItem("item" + std::to_string(i) + ".txt", contents.back());
    // Every third item is turned into a stored one by replacing its data and method. Its checksum
    // and size stay valid, since both describe the uncompressed content.
    if (i % 3 == 0) {  // stored
      item.stored = contents.back();
      item.method = 0;
    }
    items.push_back(item);
  }
  WriteFile(dir.File("a.zip"), BuildZip(items));
  TempDir out;
  // Every other item replaces a file of its name.
  std::vector<ZipReader::Job> jobs;
  ZipCode code;
  auto reader = ZipReader::Open(dir.File("a.zip"), &code);
  for (int i = 0; i < 600; ++i) {
    const std::string target = out.File("item" + std::to_string(i) + ".txt");
    // Odd items find an older file at their target, and their job's third field is true to allow
    // replacing it. Even items have a free target and leave it false.
    if (i % 2) WriteFile(target, "older");
    jobs.push_back({i, target, i % 2 == 1});
  }
  std::vector<std::size_t> order;
  // k is the position in jobs. The results must arrive as 0, 1, 2 and so on, whatever order the
  // work finishes in.
  reader->ExtractAll(jobs, {}, [&](std::size_t k, ZipCode c, bool wrote) {
    EXPECT_EQ(c, ZipCode::kOk) << k;
    EXPECT_TRUE(wrote) << k;
    order.push_back(k);
  });
  ASSERT_EQ(order.size(), 600u);
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k);
  int wrong = 0;
  for (int i = 0; i < 600; ++i) wrong += ReadFile(jobs[i].target) != contents[i];
  EXPECT_EQ(wrong, 0);
  // 600 targets and nothing else: no temporary file may stay behind.
  EXPECT_EQ(Entries(out.path()).size(), 600u);
}

TEST(ZipLibrary, ACancelledExtractAllBeginsNoFurtherItemAndReportsWhatItBegan) {
  TempDir dir;
  std::vector<RawItem> items;
  for (int i = 0; i < 600; ++i)
    items.push_back(DeflatedItem("item" + std::to_string(i) + ".txt", SampleContent(i, 200)));
  WriteFile(dir.File("a.zip"), BuildZip(items));
  TempDir out;
  std::vector<ZipReader::Job> jobs;
  for (int i = 0; i < 600; ++i) jobs.push_back({i, out.File("item" + std::to_string(i) + ".txt")});
  ZipCode code;
  auto reader = ZipReader::Open(dir.File("a.zip"), &code);
  // ExtractAll gets only a pointer to the flag, so it must outlive the call. It is atomic because
  // the callback sets it while extraction is under way.
  std::atomic<bool> cancel{false};
  ZipExtractOptions options;
  options.cancel = &cancel;
  std::vector<std::size_t> order;
  reader->ExtractAll(jobs, options, [&](std::size_t k, ZipCode c, bool wrote) {
    EXPECT_EQ(c, ZipCode::kOk) << k;
    EXPECT_TRUE(wrote) << k;
    order.push_back(k);
    // Job 100 is recorded before the flag is set, so at least 101 results are certain. Items
    // already begun may still finish and be reported, so the test asks for fewer than 600 and not
    // for an exact count.
    if (k == 100) cancel = true;
  });
  ASSERT_GT(order.size(), 100u);
  ASSERT_LT(order.size(), 600u);
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k);
  // What was reported is there whole; nothing else was written, not even half.
  EXPECT_EQ(Entries(out.path()).size(), order.size());
  for (std::size_t k = 0; k < order.size(); ++k)
    EXPECT_EQ(ReadFile(jobs[k].target), SampleContent(static_cast<int>(k), 200)) << k;
}

// Runs body in a child process and returns how it ended (the wait status).
template <typename Body>
int InChild(Body body) {
  const pid_t pid = ::fork();
  // The child leaves through _exit, without running destructors or exit handlers, so it cannot
  // remove the parent's temporary directories or print test results a second time.
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(ZipLibrary, AKilledExtractionLeavesNoFileUnderTheRealName) {
  TempDir dir;
  const std::string content = SampleContent(9, 4 << 20);
  WriteFile(dir.File("a.zip"), BuildZip({DeflatedItem("movie.bin", content)}));
  TempDir out;
  const int status = InChild([&] {
    ZipCode code;
    auto reader = ZipReader::Open(dir.File("a.zip"), &code);
    ZipExtractOptions options;
    // Kills the child from inside the extraction once 1 of the 4 MiB is written. SIGKILL cannot be
    // caught, so no cleanup code runs and the directory shows what a sudden end leaves.
    options.progress = [](std::uint64_t written) {
      if (written >= (1u << 20)) ::raise(SIGKILL);
    };
    reader->ExtractIndexTo(0, out.File("movie.bin"), options);
  });
  // A child that ran to its end would exit with 0 and fail here, so the checks below are known to
  // follow a real interruption.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  for (const std::string& name : Entries(out.path())) EXPECT_EQ(name[0], '.') << name;
  EXPECT_FALSE(std::filesystem::exists(out.File("movie.bin")));
  // A second run completes the file.
  ASSERT_EQ(ZipExtract(dir.File("a.zip"), {"movie.bin"}, out.path(), ""), ZipCode::kOk);
  EXPECT_TRUE(ReadFile(out.File("movie.bin")) == content);
}

// Interrupts an update of an existing archive. Its bytes must be the same as before, which rules
// out writing the new item into the archive in place.
TEST(ZipLibrary, AKilledAddLeavesTheArchiveAndNoVisibleFile) {
  TempDir dir;
  WriteFile(dir.File("small.txt"), "small");
  ASSERT_EQ(ZipAdd(dir.File("a.zip"), {dir.File("small.txt")}, {}), ZipCode::kOk);
  const std::string before = ReadFile(dir.File("a.zip"));
  WriteFile(dir.File("large.bin"), SampleContent(3, 16 << 20));
  const int status = InChild([&] {
    ZipAddOptions options;
    options.progress = [](std::uint64_t written) {
      if (written >= (1u << 20)) ::raise(SIGKILL);
    };
    ZipAdd(dir.File("a.zip"), {dir.File("large.bin")}, options);
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_TRUE(ReadFile(dir.File("a.zip")) == before);
  // Dot files may remain after a kill; TheNextUpdateRemovesTheLeftoversOfGoneRunsOnly covers their
  // removal. Besides them only the archive and the two source files may be there.
  for (const std::string& name : Entries(dir.path()))
    EXPECT_TRUE(name[0] == '.' || name == "a.zip" || name == "small.txt" || name == "large.bin")
        << name;
}

// What a killed run left goes at the next update, at once; only what is provably ours goes.
TEST(ZipLibrary, TheNextUpdateRemovesTheLeftoversOfGoneRunsOnly) {
  TempDir dir;
  // The stamp in a leftover's name tells whose it is. The same kind of .part file is made twice,
  // once for an owner that is gone and once for this running process; only the first may be
  // removed.
  const OwnerStamp gone = testing::GoneOwner();
  const std::string killed = dir.File(testing::LeftoverName(gone, "aaaaa", ".part"));
  const std::string running =
      dir.File(testing::LeftoverName(*ThisProcessStamp(), "bbbbb", ".part"));
  const std::string lock = dir.File(std::string(kLockPrefix) + "0123456789abcdef");
  const std::string old_form = dir.File(".mimkelv-zt-old00000");
  const std::string unrelated = dir.File(".hidden-of-the-user");
  // Starts like a lock file but goes on with "notes" instead of 16 hex digits as in lock above, so
  // it must be kept.
  const std::string lock_like = dir.File(std::string(kLockPrefix) + "notes");
  for (const std::string& p : {killed, running, old_form, unrelated, lock_like})
    WriteFile(p, "left over");
  WriteFile(lock, "");
  const std::time_t two_days_ago = std::time(nullptr) - 2 * 24 * 3600;
  // These three are made two days old so that age alone cannot be a reason to remove them. The
  // file killed is new and must go all the same.
  for (const std::string& p : {old_form, unrelated, lock_like}) SetMtime(p, two_days_ago);
  WriteFile(dir.File("f.txt"), "f");
  ASSERT_EQ(ZipAdd(dir.File("a.zip"), {dir.File("f.txt")}, {}), ZipCode::kOk);
  EXPECT_FALSE(std::filesystem::exists(killed));
  EXPECT_FALSE(std::filesystem::exists(lock));
  for (const std::string& p : {running, old_form, unrelated, lock_like})
    EXPECT_EQ(ReadFile(p), "left over") << p;
}

TEST(ZipLibrary, UpdatesThroughASymbolicLinkChangeTheFileItNames) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  WriteFile(dir.File("one.txt"), "1");
  WriteFile(dir.File("two.txt"), "2");
  ASSERT_EQ(ZipAdd(dir.File("real/b.zip"), {dir.File("one.txt")}, {}), ZipCode::kOk);
  // The target is relative and resolves against the directory of the link. An update that renamed
  // a new file onto a.zip would turn the link into a regular file and leave real/b.zip unchanged;
  // the two checks at the end catch that.
  std::filesystem::create_symlink("real/b.zip", dir.File("a.zip"));
  ASSERT_EQ(ZipAdd(dir.File("a.zip"), {dir.File("two.txt")}, {}), ZipCode::kOk);
  ASSERT_EQ(ZipDelete(dir.File("a.zip"), {"one.txt"}), ZipCode::kOk);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("a.zip")));
  EXPECT_EQ(testing::ZipNames(dir.File("real/b.zip")), (std::vector<std::string>{"two.txt"}));
}

// While another holder has the lock, adding and deleting both give up with kBusy after their 50 ms
// wait and leave the archive's bytes alone. Once it is released, the same add succeeds.
TEST(ZipLibrary, ABusyArchiveIsReportedAfterABriefWait) {
  TempDir dir;
  WriteFile(dir.File("f.txt"), "f");
  ASSERT_EQ(ZipAdd(dir.File("a.zip"), {dir.File("f.txt")}, {}), ZipCode::kOk);
  const std::string before = ReadFile(dir.File("a.zip"));
  // The lock is taken in this same process, so it must also exclude a second holder within one
  // process.
  ArchiveLock other;  // another program's update
  ASSERT_TRUE(other.Acquire(dir.File("a.zip"), 0));
  WriteFile(dir.File("g.txt"), "g");
  ZipAddOptions options;
  options.lock_wait_ms = 50;
  EXPECT_EQ(ZipAdd(dir.File("a.zip"), {dir.File("g.txt")}, options), ZipCode::kBusy);
  EXPECT_EQ(ZipDelete(dir.File("a.zip"), {"f.txt"}, 50), ZipCode::kBusy);
  EXPECT_EQ(ReadFile(dir.File("a.zip")), before);
  other.Release();
  EXPECT_EQ(ZipAdd(dir.File("a.zip"), {dir.File("g.txt")}, options), ZipCode::kOk);
}

// The streamed listing reads the central directory itself; it must name and size every item as
// the library does, whatever tool wrote the archive.
TEST(ZipItemStream, AgreesWithTheLibraryItemForItem) {
  Sources src;
  TempDir dir;
  std::vector<std::string> archives;
  ZipAddOptions pw;
  pw.password = "pw";
  ASSERT_EQ(ZipAdd(dir.File("ours.zip"), src.Paths(), {}), ZipCode::kOk);
  ASSERT_EQ(ZipAdd(dir.File("aes.zip"), src.Paths(), pw), ZipCode::kOk);
  archives = {"ours.zip", "aes.zip"};
  // Names in every byte: not UTF-8, so the library reads them as CP437.
  std::string all_bytes;
  // Leaves out zero and the two path separators, which makes a name of 253 bytes.
  for (int b = 1; b < 256; ++b)
    if (b != '/' && b != '\\') all_bytes.push_back(static_cast<char>(b));
  // BuildZip writes zero flags, so no name is marked as UTF-8 and both readers must come to the
  // same decoding on their own, also for the third name, whose bytes happen to be valid UTF-8.
  WriteFile(dir.File("bytes.zip"), BuildZip({DeflatedItem(all_bytes, "x"), DeflatedItem("d/", ""),
                                             DeflatedItem("caf\xc3\xa9.txt", "utf-8")}));
  archives.push_back("bytes.zip");
  if (HaveTool("zip")) {
    WriteFile(src.dir.File("na\xc3\xafve.txt"), "n");
    ASSERT_TRUE(RunIn(src.dir.path(), "zip -q -r " + Quote(dir.File("peer.zip")) + " ."));
    archives.push_back("peer.zip");
  }
  if (HaveTool("7z")) {
    // The password here is the single letter s, joined to -p. The listing needs no password, as
    // ZIP encryption of this kind covers the data and not the names.
    ASSERT_TRUE(RunIn(src.dir.path(),
                      "7z a -tzip -mem=AES256 -ps " + Quote(dir.File("7z.zip")) + src.NameList()));
    archives.push_back("7z.zip");
  }
  for (const std::string& a : archives) {
    ZipCode code;
    auto reader = ZipReader::Open(dir.File(a), &code);
    auto stream = ZipItemStream::Open(dir.File(a), &code);
    ASSERT_TRUE(reader && stream) << a;
    // The declared count is compared before the items, and both readers must then return them in
    // the same order.
    EXPECT_EQ(stream->DeclaredCount(), reader->Count()) << a;
    for (std::int64_t i = 0; i < reader->Count(); ++i) {
      ZipItemInfo expected, got;
      ASSERT_EQ(reader->ItemByIndex(i, &expected), ZipCode::kOk);
      ASSERT_EQ(stream->Next(&got), ZipCode::kOk) << a << " " << i;
      EXPECT_EQ(got.name, expected.name) << a;
      EXPECT_EQ(got.uncompressed_size, expected.uncompressed_size) << a << " " << got.name;
      EXPECT_EQ(got.compressed_size, expected.compressed_size) << a << " " << got.name;
      EXPECT_EQ(got.method, expected.method) << a << " " << got.name;
      EXPECT_EQ(got.date_time, expected.date_time) << a << " " << got.name;
      EXPECT_EQ(got.attributes, expected.attributes) << a << " " << got.name;
    }
    ZipItemInfo past;
    EXPECT_EQ(stream->Next(&past), ZipCode::kNoSuchItem) << a;
  }
}

TEST(ZipItemStream, DamageIsReportedAfterTheGoodItems) {
  TempDir dir;
  std::string bytes = BuildZip({DeflatedItem("one.txt", "1"), DeflatedItem("two.txt", "2")});
  // The second central record loses its signature.
  const std::size_t second = bytes.rfind("PK\1\2");
  bytes[second + 2] = 'X';
  WriteFile(dir.File("d.zip"), bytes);
  ZipCode code;
  auto stream = ZipItemStream::Open(dir.File("d.zip"), &code);
  ASSERT_TRUE(stream);
  ZipItemInfo info;
  EXPECT_EQ(stream->Next(&info), ZipCode::kOk);
  EXPECT_EQ(info.name, "one.txt");
  EXPECT_EQ(stream->Next(&info), ZipCode::kDamaged);
  // Damage is final: a further call repeats kDamaged and does not turn into kNoSuchItem, which
  // would look like a normal end of the list.
  EXPECT_EQ(stream->Next(&info), ZipCode::kDamaged);
  WriteFile(dir.File("junk.zip"), "not an archive");
  EXPECT_FALSE(ZipItemStream::Open(dir.File("junk.zip"), &code));
  EXPECT_EQ(code, ZipCode::kNotAnArchive);
  EXPECT_FALSE(ZipItemStream::Open(dir.File("none.zip"), &code));
  EXPECT_EQ(code, ZipCode::kNoArchive);
}

}  // namespace
}  // namespace mimkelv
