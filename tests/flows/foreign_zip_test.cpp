// mimkelv-cli zip on archives as other programs make them: Info-ZIP's zip, python's zipfile, a
// self-extracting stub put in front (with and without corrected offsets), items that need more
// than this program offers, end records that do not fit, and files that are no archive at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flows/flow_support.h"
#include "support/temp_dir.h"

namespace mimkelv::testing::flows {
namespace {

namespace fs = std::filesystem;

// One row runs as one test: SetUp runs `make`, then the test body compares a listing and an
// extraction with the other fields.
struct ForeignZip {
  const char* name;
  const char* peer;  // the program that must be installed
  const char* make;  // a shell command that makes t.zip beside a.txt, b.txt, c.txt and stub.sh
  // In this table 0 and 1 both come with a listing, 1 adding a complaint about the archive; 2
  // means nothing could be listed at all.
  int list_code;
  std::vector<std::string> listed;  // the items listed, in archive order
  int extract_code;
  // Keep these sorted by name, since they are compared with the sorted result of Tree. A name that
  // is not in originals_ drops out of the expectation without a failure.
  std::vector<std::string> extracted;  // the files written, each equal to its original
  // Must not be null. An empty text demands that the extraction print nothing on standard error.
  const char* said;                    // on standard error of both runs when not empty
};

// GoogleTest finds this by the parameter's namespace and shows the row's name instead of a dump of
// its bytes.
void PrintTo(const ForeignZip& z, std::ostream* os) { *os << z.name; }

// Joined to the literal after it at compile time, so the trailing space separates the script from
// its subcommand; the single quotes keep a path with spaces in one piece.
#define FOREIGN_ZIPS "python3 '" MIMKELV_TEST_DATA "/flows/foreign_zips.py' "

// The last rows are no regular files: /dev/zero never ends and opening a fifo without a writer
// blocks, so a program that read them first would hang here, as RunProcess waits without a time
// limit.
const ForeignZip kForeignZips[] = {
    {"InfoZipAfterAStubCorrected",
     "zip",
     "zip -q -X a.zip a.txt b.txt && cat stub.sh a.zip > t.zip && zip -q -A t.zip",
     0,
     {"a.txt", "b.txt"},
     0,
     {"a.txt", "b.txt"},
     ""},
    {"InfoZipAfterAStubUncorrected",
     "zip",
     "zip -q -X a.zip a.txt b.txt && cat stub.sh a.zip > t.zip",
     0,
     {"a.txt", "b.txt"},
     0,
     {"a.txt", "b.txt"},
     ""},
    {"InfoZipZip64AfterAStubUncorrected",
     "zip",
     "zip -q -X -fz a.zip a.txt b.txt && cat stub.sh a.zip > t.zip",
     0,
     {"a.txt", "b.txt"},
     0,
     {"a.txt", "b.txt"},
     ""},
    {"PythonAppendedToAStub",
     "python3",
     FOREIGN_ZIPS "appended-to-stub t.zip",
     0,
     {"a.txt", "b.txt"},
     0,
     {"a.txt", "b.txt"},
     ""},
    {"PythonZip64AfterAStubUncorrected",
     "python3",
     FOREIGN_ZIPS "zip64 a.zip && cat stub.sh a.zip > t.zip",
     0,
     {"a.txt", "b.txt"},
     0,
     {"a.txt", "b.txt"},
     ""},
    {"AnItemNeedingANewerVersion",
     "python3",
     FOREIGN_ZIPS "newer-version t.zip",
     0,
     {"a.txt", "b.txt", "c.txt"},
     1,
     {"a.txt", "c.txt"},
     "t.zip: b.txt: it needs a newer version of the ZIP format"},
    {"AnEmptyItemOfAnUnknownMethod",
     "python3",
     FOREIGN_ZIPS "unknown-method-empty t.zip",
     0,
     {"a.txt", "empty.txt", "c.txt"},
     1,
     {"a.txt", "c.txt"},
     "t.zip: empty.txt: the compression or encryption method is not supported"},
    {"AZip64EndRecordReachingPastItsLocator",
     "python3",
     FOREIGN_ZIPS "zip64-end-size t.zip",
     1,
     {"a.txt", "b.txt"},
     1,
     {"a.txt", "b.txt"},
     "t.zip: the ZIP file is damaged: its zip64 end record does not fit the archive"},
    {"APythonSource",
     "python3",
     "cp \"$(python3 -c 'import zipfile; print(zipfile.__file__)')\" t.zip",
     2,
     {},
     2,
     {},
     "t.zip: this is not a valid ZIP file"},
    {"AShortPythonSource",
     "sh",
     "printf 'print(1)\\n' > t.zip",
     2,
     {},
     2,
     {},
     "t.zip: this is not a valid ZIP file"},
    {"AnEmptyFile", "sh", ": > t.zip", 2, {}, 2, {}, "t.zip: this is not a valid ZIP file"},
    {"DevNull", "sh", "ln -s /dev/null t.zip", 2, {}, 2, {}, "t.zip: not a regular file"},
    {"DevZero", "sh", "ln -s /dev/zero t.zip", 2, {}, 2, {}, "t.zip: not a regular file"},
    {"AFifo", "mkfifo", "mkfifo t.zip", 2, {}, 2, {}, "t.zip: not a regular file"},
    {"AFolder", "sh", "mkdir t.zip", 2, {}, 2, {}, "t.zip: not a regular file"},
};

class ForeignZipCli : public ::testing::TestWithParam<ForeignZip> {
 protected:
  void SetUp() override {
    // The skip also returns from SetUp, and the test body does not run.
    if (!Have(GetParam().peer)) GTEST_SKIP() << GetParam().peer << " is not installed";
    for (const auto& [name, bytes] : originals_) WriteFile(t_.File(name), bytes);
    // These are 50 bytes, so in an uncorrected archive the first item's header lies at byte 50
    // while its stored offset is still 0.
    WriteFile(t_.File("stub.sh"), "#!/bin/sh\necho 'a self-extracting archive'\nexit 0\n");
    const ProcessRun made = RunShell(GetParam().make, t_.path());
    ASSERT_EQ(made.code, 0) << Said(made);
    // A separate folder keeps the inputs out of the comparison. It must exist even when nothing is
    // extracted, because Tree throws on a missing folder.
    fs::create_directory(t_.File("out"));
  }

  TempDir t_;
  // Both the input of `make` and the measure of what is extracted; Bytes gives the same content
  // for the same seed on every run.
  const std::vector<std::pair<std::string, std::string>> originals_ = {
      {"a.txt", "hello\n"}, {"b.txt", Bytes(30000, 2)}, {"c.txt", std::string(5000, 'c')}};
};

// The name column of each row of a listing (its last line is the totals).
std::vector<std::string> ListedNames(const std::string& out) {
  std::vector<std::string> names;
  for (const std::string& line : Lines(out)) {
    // A line without a tab, as the totals must be, is skipped; a row ending in "\ta.txt" yields
    // "a.txt".
    const auto tab = line.rfind('\t');
    if (tab != std::string::npos) names.push_back(line.substr(tab + 1));
  }
  return names;
}

TEST_P(ForeignZipCli, ListsAndExtractsWhatIsThereAndNamesWhatIsNot) {
  const ForeignZip& z = GetParam();
  const ProcessRun list = Cli(t_, {"zip", "list", "t.zip"});
  EXPECT_EQ(list.code, z.list_code) << Said(list);
  EXPECT_EQ(ListedNames(list.out), z.listed) << Said(list);
  // A listing can succeed where extraction fails: the unknown-method row lists three items with
  // status 0, and only the extraction names empty.txt and ends with 1.
  if (z.list_code != 0) {
    EXPECT_NE(list.err.find(z.said), std::string::npos) << Said(list);
  }

  const ProcessRun extract = Cli(t_, {"zip", "extract", "-d", "out", "t.zip"});
  EXPECT_EQ(extract.code, z.extract_code) << Said(extract);
  std::vector<std::pair<std::string, std::string>> expected;
  for (const std::string& name : z.extracted) {
    for (const auto& [original, bytes] : originals_)
      if (original == name) expected.emplace_back(name, bytes);
  }
  // Reading the whole folder also catches files that should not have been written, such as an
  // empty one left for a refused item.
  const auto written = Tree(t_.File("out"));
  EXPECT_EQ(written, expected) << ::testing::PrintToString(TreeNames(written));
  if (*z.said) {
    EXPECT_NE(extract.err.find(z.said), std::string::npos) << Said(extract);
  } else {
    EXPECT_EQ(extract.err, "") << Said(extract);
  }
}

// The row's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Peers, ForeignZipCli, ::testing::ValuesIn(kForeignZips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mimkelv::testing::flows
