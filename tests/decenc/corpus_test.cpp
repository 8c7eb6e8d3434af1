// The regression corpus: good and damaged inputs with the result each must give, decoded into
// a fresh directory, where only the files that decoded may appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

// Each .expect file in the corpus directory describes one case, with a status word and a file name
// per line for the attachments the scan should find, in order. The matching .txt is scanned, its
// attachments are decoded one by one, and each status is compared by its word. Files that decode
// are checked against reference copies in the case's .d directory, and the output directory is
// then compared with the set of reported files.
const char* StatusWord(DecodeStatus s) {
  switch (s) {
    case DecodeStatus::kOk:
      return "ok";
    case DecodeStatus::kDamaged:
      return "damaged";
    case DecodeStatus::kTruncated:
      return "truncated";
    case DecodeStatus::kBadCrc:
      return "bad-crc";
    case DecodeStatus::kWrongSize:
      return "wrong-size";
    case DecodeStatus::kReadError:
      return "read-error";
    case DecodeStatus::kWriteError:
      return "write-error";
  }
  return "?";
}

// Sorted because directory iteration has no specified order, so failures come out in the same
// sequence on each run.
std::vector<fs::path> Cases() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(fs::path(MIMKELV_TEST_DATA) / "decenc" / "corpus"))
    if (e.path().extension() == ".expect") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Corpus, EveryCaseGivesItsExpectedResult) {
  const auto cases = Cases();
  ASSERT_GT(cases.size(), 10u);
  for (const fs::path& expect_path : cases) {
    const std::string name = expect_path.stem().string();
    SCOPED_TRACE(name);
    std::vector<std::pair<std::string, std::string>> expected;  // status, file name
    {
      std::ifstream in(expect_path);
      std::string line;
      while (std::getline(in, line)) {
        const auto space = line.find(' ');
        // Only the first space splits, so a name may contain spaces: "bad-crc my file.gif" gives
        // "bad-crc" and "my file.gif". Without a space, npos + 1 wraps to 0 and both fields
        // receive the whole line.
        expected.emplace_back(line.substr(0, space), line.substr(space + 1));
      }
    }
    const fs::path input = expect_path.parent_path() / (name + ".txt");
    FileSource source(input.string());
    const auto found = Scan(source);
    ASSERT_TRUE(found.has_value());
    // Must stop the test on a mismatch, because the loop below indexes expected by attachment
    // position.
    ASSERT_EQ(found->size(), expected.size());
    TempDir out;
    std::set<std::string> written;
    for (std::size_t i = 0; i < found->size(); ++i) {
      const Attachment& a = (*found)[i];
      EXPECT_EQ(a.name, expected[i].second);
      const DecodedFile result = DecodeAttachmentToFile(source, a, out.path(), a.name);
      EXPECT_EQ(StatusWord(result.status), expected[i].first) << a.name;
      if (result.status == DecodeStatus::kOk) {
        // Uses the path the decoder reports, not a.name, so the final comparison follows the name
        // really used on disk.
        written.insert(fs::path(result.path).filename().string());
        EXPECT_EQ(
            ReadFile(result.path),
            ReadFile((expect_path.parent_path() / (name + ".d") / expected[i].second).string()))
            << a.name;
      }
    }
    std::set<std::string> present;
    for (const auto& e : fs::directory_iterator(out.path()))
      present.insert(e.path().filename().string());
    EXPECT_EQ(present, written);  // failures leave nothing behind
  }
}

}  // namespace
}  // namespace mimkelv::decenc
