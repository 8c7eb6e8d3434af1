/*
 * Checks how a ZIP archive becomes the rows and totals of a listing. The first tests call the
 * small rules directly: ratio, row text, path and attribute string. The fixture tests build real
 * archives with ZipAdd in a temporary directory, point the shared state at them and let
 * ListArchive or ListArchiveSummary fill a recording view. The plain listing leaves the item count
 * and the encryption flag alone, while the summary sets both.
 */
#include "archive/archive_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "archive/listing_view_fake.h"
#include "archive/zip_fixtures.h"
#include "base/file_ops.h"
#include "base/number_format.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::RecordingListing;
using testing::TempDir;
using testing::WriteFile;

// Sizes are 64 bits wide because one case holds 6000000000 bytes, more than 32 bits can count. The
// ratio is the percentage saved, not the percentage left.
struct RatioCase {
  std::uint64_t uncompressed, compressed;
  std::int64_t ratio;
};

// The halves decide the rounding: 197 of 200 saves 1.5 and gives 2, 195 saves 2.5 and also gives
// 2, 193 saves 3.5 and gives 4. Growth, as from 10 to 12, counts as 0, and an empty item gives 0
// without a division by zero.
TEST(CompressionRatio, RoundsHalvesToEvenAndNeverGoesBelowZero) {
  const RatioCase cases[] = {
      {1000, 400, 60},
      {0, 0, 0},
      {10, 12, 0},
      {200, 199, 0},
      {200, 197, 2},
      {200, 195, 2},
      {200, 193, 4},
      {50000000, 10000000, 80},
      {6000000000, 1500000000, 75},
      {1, 0, 100},
  };
  for (const RatioCase& c : cases)
    EXPECT_EQ(CompressionRatio(c.uncompressed, c.compressed), c.ratio)
        << c.uncompressed << " in " << c.compressed;
}

TEST(ArchiveRowText, FieldsInOrderWithTheNameLowerCasedLast) {
  ZipItemInfo item;
  item.date_time = "01/01/99 09:09";
  item.compressed_size = 400;
  item.uncompressed_size = 1000;
  item.name = "Docs/ReadMe.TXT";
  const ArchiveRow row = BuildArchiveRow(item);
  EXPECT_EQ(row.text, "01/01/99 09:09\t400\t1000\t60%\tdocs/readme.txt");
  // The row keeps the name as stored beside the lower-cased text, so the item's real spelling is
  // not lost. RowName reads the text and thus returns the lower-cased form.
  EXPECT_EQ(row.name, "Docs/ReadMe.TXT");
  EXPECT_EQ(RowName(row.text), "docs/readme.txt");
}

TEST(ArchivePathRule, RootKeepsOneSeparator) {
  AppState s;
  s.SelectedName = "a.zip";
  s.SelectedDir = "/";
  EXPECT_EQ(ArchivePath(s), "/a.zip");
  s.SelectedDir = "/data";
  EXPECT_EQ(ArchivePath(s), "/data/a.zip");
}

TEST(ItemDescriptions, MethodNamesAndAttributeString) {
  EXPECT_EQ(MethodName(0), "Stored");
  EXPECT_EQ(MethodName(8), "Deflated");
  EXPECT_EQ(MethodName(12), "Unknown");
  EXPECT_EQ(AttributeString(0), "------  ");
  // The string is always eight characters with a fixed place for each mark: archive first,
  // directory second, read-only sixth, encrypted seventh.
  EXPECT_EQ(AttributeString(kZipAttrArchive | kZipAttrReadOnly | kZipAttrEncrypted), "a----r* ");
  EXPECT_EQ(AttributeString(kZipAttrDirectory | (1u << 16)), "-d---- L");
}

class ListingFixture : public ::testing::Test {
 public:
  void SetUp() override {
    state.SelectedDir = dir.path();
    state.SelectedName = "a.zip";
  }
  std::string Archive() const { return dir.File("a.zip"); }
  // Repeated calls add to the same archive, and an empty password means no encryption. A failed
  // ASSERT here leaves only this helper, and the test itself goes on.
  void AddFile(const std::string& name, const std::string& content,
               const std::string& password = {}) {
    const std::string src = dir.File("src");
    std::filesystem::create_directories(src);
    WriteFile(src + "/" + name, content);
    ZipAddOptions o;
    o.password = password;
    ASSERT_EQ(ZipAdd(Archive(), {src + "/" + name}, o), ZipCode::kOk);
  }

  TempDir dir;
  AppState state;
  RecordingListing view;
};

TEST_F(ListingFixture, ListsEveryItemWithTotalsAndSizes) {
  // The sizes add up to 1,234,567, a total that needs two separators and so tests the grouping as
  // well as the sum.
  AddFile("One.TXT", std::string(1234000, 'a'));
  AddFile("two.bin", std::string(567, 'b'));
  ASSERT_TRUE(ListArchiveSummary(state, view));
  ASSERT_EQ(view.rows.size(), 2u);
  EXPECT_EQ(view.rows[0].name, "One.TXT");
  EXPECT_EQ(RowName(view.rows[0].text), "one.txt");
  EXPECT_EQ(view.total, "1,234,567");
  EXPECT_EQ(view.count, "2 items");
  EXPECT_EQ(view.size, GroupedNumber(FileSize(Archive())));
  EXPECT_EQ(state.ArchiveEncrypted, 0);
}

TEST_F(ListingFixture, EncryptedItemSetsTheFlagOnlyInTheSummary) {
  for (int i = 0; i < 9; ++i) AddFile("f" + std::to_string(i), "plain");
  // The encrypted item is the tenth and last, so the summary finds it only if it looks through the
  // whole archive.
  AddFile("secret.txt", "hidden", "pw");
  ASSERT_TRUE(ListArchive(state, view));
  EXPECT_EQ(state.ArchiveEncrypted, 0);
  EXPECT_FALSE(view.count.has_value());
  ASSERT_TRUE(ListArchiveSummary(state, view));
  EXPECT_EQ(state.ArchiveEncrypted, 1);
  EXPECT_EQ(view.rows.size(), 10u);
}

TEST_F(ListingFixture, FailureCases) {
  struct Case {
    const char* label;
    std::function<void(ListingFixture&)> arrange;
    bool rows_kept;
  };
  const Case cases[] = {
      {"no name", [](ListingFixture& f) { f.state.SelectedName = ""; }, false},
      {"placeholder", [](ListingFixture& f) { f.state.SelectedName = "No ZIP File Selected"; },
       false},
      {"missing file", [](ListingFixture&) {}, false},
      {"empty file", [](ListingFixture& f) { WriteFile(f.Archive(), ""); }, false},
      {"valid archive without items",
       [](ListingFixture& f) {
         // This is the ZIP end record on its own: its four-byte signature and 18 zero bytes, 22 in
         // all, which makes a valid archive with no entries.
         WriteFile(f.Archive(), std::string("PK\5\6", 4) + std::string(18, '\0'));
       },
       false},
      {"not an archive", [](ListingFixture& f) { WriteFile(f.Archive(), "plain text, no zip"); },
       true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Archive());
    state.SelectedName = "a.zip";
    // A stale row is put in before each case, so it shows whether a failed listing clears the view
    // or leaves it as it was.
    view.rows = {ArchiveRow{"old\trow", "row"}};
    c.arrange(*this);
    EXPECT_FALSE(ListArchive(state, view)) << c.label;
    EXPECT_EQ(view.rows.empty(), !c.rows_kept) << c.label;
  }
  // Relies on "not an archive" being the last case, since its text file is still in place and is
  // what gets read here.
  const ListingOutcome bad = ReadArchiveListing(state);
  EXPECT_EQ(bad.message, Archive() + "is an invalid Zip file, operation aborted!");
}

}  // namespace
}  // namespace mimkelv
