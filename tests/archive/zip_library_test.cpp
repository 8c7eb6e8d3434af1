#include "archive/zip_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive/zip_fixtures.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::HaveTool;
using testing::MakeZipWithNames;
using testing::Quote;
using testing::ReadFile;
using testing::RunIn;
using testing::SampleContent;
using testing::TempDir;
using testing::WriteFile;

struct Sources {
  TempDir dir;
  std::vector<std::string> names{"alpha.txt", "Beta Data.bin", "empty.dat", "big.log"};
  std::vector<std::string> contents;
  Sources() {
    contents = {SampleContent(1, 5000), SampleContent(2, 70000), "", SampleContent(3, 600000)};
    for (std::size_t i = 0; i < names.size(); ++i) WriteFile(dir.File(names[i]), contents[i]);
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> p;
    for (const auto& n : names) p.push_back(dir.File(n));
    return p;
  }
  std::string NameList() const {
    std::string s;
    for (const auto& n : names) s += " " + Quote(n);
    return s;
  }
};

struct PeerCase {
  const char* label;
  const char* tool;
  const char* command;  // %A archive, the files follow
  const char* password;
};

class PeerArchives : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeerArchives, ListAndExtractByteExact) {
  const PeerCase& c = GetParam();
  if (!HaveTool(c.tool)) GTEST_SKIP() << c.tool << " missing";
  Sources src;
  TempDir out;
  const std::string archive = out.File("peer.zip");
  std::string cmd = c.command;
  cmd.replace(cmd.find("%A"), 2, Quote(archive));
  ASSERT_TRUE(RunIn(src.dir.path(), cmd + src.NameList()));

  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  ASSERT_TRUE(reader) << ZipErrorText(code);
  ASSERT_EQ(reader->Count(), 4);
  for (std::size_t k = 0; k < src.names.size(); ++k) {
    ZipItemInfo info;
    ASSERT_EQ(reader->NextItem(&info), ZipCode::kOk);
    const auto i = static_cast<std::size_t>(
        std::find(src.names.begin(), src.names.end(), info.name) - src.names.begin());
    ASSERT_LT(i, src.names.size()) << info.name;
    EXPECT_EQ(info.uncompressed_size, src.contents[i].size());
    EXPECT_EQ((info.attributes & kZipAttrEncrypted) != 0, *c.password != 0) << info.name;
    EXPECT_EQ(info.date_time.size(), 14u);
  }
  ZipItemInfo past;
  EXPECT_NE(reader->NextItem(&past), ZipCode::kOk);

  const std::string dest = out.File("x");
  std::filesystem::create_directory(dest);
  ASSERT_EQ(ZipExtract(archive, src.names, dest, c.password), ZipCode::kOk);
  for (std::size_t i = 0; i < src.names.size(); ++i)
    EXPECT_EQ(ReadFile(dest + "/" + src.names[i]), src.contents[i]) << src.names[i];
}

INSTANTIATE_TEST_SUITE_P(
    Interop, PeerArchives,
    ::testing::Values(PeerCase{"zip", "zip", "zip -q %A", ""},
                      PeerCase{"zipTraditional", "zip", "zip -q -P s3cret %A", "s3cret"},
                      PeerCase{"sevenZip", "7z", "7z a -tzip %A", ""},
                      PeerCase{"sevenZipAes256", "7z", "7z a -tzip -mem=AES256 -ps3cret %A",
                               "s3cret"}),
    [](const auto& info) { return std::string(info.param.label); });

struct ReaderCase {
  const char* label;
  const char* tool;
  const char* command;  // %A archive, %D destination
  const char* password;
};

class OurArchives : public ::testing::TestWithParam<ReaderCase> {};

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
  cmd.replace(cmd.find("%D"), 2, Quote(dest));
  ASSERT_TRUE(RunIn(out.path(), cmd));
  for (std::size_t i = 0; i < src.names.size(); ++i)
    EXPECT_EQ(ReadFile(dest + "/" + src.names[i]), src.contents[i]) << src.names[i];
}

INSTANTIATE_TEST_SUITE_P(
    Interop, OurArchives,
    ::testing::Values(ReaderCase{"unzip", "unzip", "unzip -q %A -d %D", ""},
                      ReaderCase{"sevenZip", "7z", "7z x -y -o%D %A", ""},
                      ReaderCase{"sevenZipAes", "7z", "7z x -y -ps3cret -o%D %A", "s3cret"},
                      ReaderCase{"bsdtar", "bsdtar", "bsdtar -x -C %D -f %A", ""},
                      ReaderCase{"bsdtarAes", "bsdtar", "bsdtar --passphrase s3cret -x -C %D -f %A",
                                 "s3cret"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ZipLibrary, NewProtectedArchivesUseAes256) {
  if (!HaveTool("7z")) GTEST_SKIP();
  Sources src;
  const std::string archive = src.dir.File("p.zip");
  ZipAddOptions options;
  options.password = std::string(100, 'k');  // longer than any fixed password field
  ASSERT_EQ(ZipAdd(archive, {src.dir.File("alpha.txt")}, options), ZipCode::kOk);
  const std::string listing = src.dir.File("l.txt");
  ASSERT_TRUE(RunIn(src.dir.path(), "7z l -slt " + Quote(archive) + " > " + Quote(listing)));
  EXPECT_NE(ReadFile(listing).find("Method = AES-256 Deflate"), std::string::npos)
      << ReadFile(listing);
  TempDir dest;
  EXPECT_EQ(ZipExtract(archive, {"alpha.txt"}, dest.path(), options.password), ZipCode::kOk);
  EXPECT_EQ(ReadFile(dest.File("alpha.txt")), src.contents[0]);
}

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
  const ZipCode expected[] = {ZipCode::kOk, ZipCode::kOk,         ZipCode::kOk,
                              ZipCode::kOk, ZipCode::kUnsafeName, ZipCode::kUnsafeName,
                              ZipCode::kOk};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(reader->ExtractIndex(i, work, ""), expected[i]) << i;
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root.path()))
    written.push_back(std::filesystem::relative(e.path(), root.path()).string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written,
            (std::vector<std::string>{"hostile.zip", "work", "work/abs.txt", "work/back.txt",
                                      "work/escape.txt", "work/plain.txt"}));
}

TEST(ZipLibrary, ExtractNeverReplacesAFile) {
  Sources src;
  const std::string archive = src.dir.File("a.zip");
  ASSERT_EQ(ZipAdd(archive, {src.dir.File("alpha.txt")}, {}), ZipCode::kOk);
  TempDir dest;
  WriteFile(dest.File("alpha.txt"), "mine");
  EXPECT_EQ(ZipExtract(archive, {"alpha.txt"}, dest.path(), ""), ZipCode::kTargetExists);
  EXPECT_EQ(ReadFile(dest.File("alpha.txt")), "mine");
}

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
  EXPECT_EQ(ReadFile(dest.File("README.TXT")), "new");
}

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
  EXPECT_EQ(info.method, 8);
}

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

TEST(ZipLibrary, DamagedArchivesFailCleanly) {
  Sources src;
  const std::string good = src.dir.File("good.zip");
  ASSERT_EQ(ZipAdd(good, src.Paths(), {}), ZipCode::kOk);
  const std::string bytes = ReadFile(good);
  TempDir work;
  std::vector<std::string> variants;
  for (std::size_t cut : {std::size_t{10}, bytes.size() / 3, bytes.size() - 30, bytes.size() - 1})
    variants.push_back(bytes.substr(0, cut));
  for (std::size_t at = 0; at < bytes.size(); at += bytes.size() / 40 + 1) {
    std::string flipped = bytes;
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
    const std::string out = work.File("out" + std::to_string(v));
    std::filesystem::create_directory(out);
    ZipItemInfo info;
    for (std::int64_t i = 0; i < reader->Count(); ++i) {
      if (reader->ItemByIndex(i, &info) != ZipCode::kOk) continue;
      std::string written;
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

}  // namespace
}  // namespace mimkelv
