// mimkelv-cli par2 against par2cmdline, both ways: sets made by it verified and repaired by us,
// sets made by us verified and repaired by it, byte for byte; and what verify and repair say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

namespace fs = std::filesystem;
using mimkelv::testing::DirNames;
using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;
using testing::RunCliCaptured;

// The shell's own lookup is used, so nothing is run and only the exit status matters.
bool HavePar2() { return std::system("command -v par2 >/dev/null 2>&1") == 0; }

// par2cmdline in dir, quiet; its exit status.
int Par2(const std::string& dir, const std::string& args) {
  // The folder is quoted but the arguments are not, so the shell splits them into words. Running
  // inside the folder lets the sets name their files without a path.
  const int status = std::system(("cd '" + dir + "' && par2 " + args + " >/dev/null 2>&1").c_str());
  // A shell ended by a signal has no exit status; -1 then fails a comparison with 0 instead of
  // passing for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Repeatable filler from a linear congruential generator: the same seed gives the same bytes,
// which the packet comparison needs for its two separate folders. Unsigned arithmetic wraps by
// definition, and the byte is taken from bit 16 upwards because the lowest bits of such a
// generator repeat after a short period.
std::string Bytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

// Replaces bytes in place and keeps the file's length, so the later slices do not shift. The range
// must lie inside the file: a start beyond the end makes replace throw, and an overlap with the
// end would lengthen the file.
void Overwrite(const std::string& path, std::size_t at, const std::string& bytes) {
  std::string s = ReadFile(path);
  s.replace(at, bytes.size(), bytes);
  WriteFile(path, s);
}

// Three files of 9000, 40000 and 4097 bytes in slices of 2048: 5 + 20 + 3 = 28 slices; 25%
// gives 7 recovery slices in volumes of 1, 2 and 4.
struct Files {
  TempDir dir;
  std::vector<std::string> names{"one.bin", "two.bin", "three.bin"};
  std::vector<std::string> contents;
  // The count may be at most 3, the number of sizes given. A smaller count drops names from the
  // end. Seeds 31, 32 and 33 give each file its own content.
  explicit Files(std::size_t count = 3) {
    names.resize(count);
    const std::size_t sizes[] = {9000, 40000, 4097};
    for (std::size_t i = 0; i < count; ++i) {
      contents.push_back(Bytes(sizes[i], 31 + static_cast<unsigned>(i)));
      WriteFile(Path(i), contents[i]);
    }
  }
  std::string Path(std::size_t i) const { return dir.File(names[i]); }
  // Each name has a space in front, so the list can be appended directly to a command line. The
  // names hold no spaces and need no quoting.
  std::string List() const {
    std::string list;
    for (const std::string& n : names) list += " " + n;
    return list;
  }
  // Compares with the contents kept in memory since construction, not with a copy on disk, so no
  // repair can influence what it is measured against.
  bool Whole() const {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!(ReadFile(Path(i)) == contents[i])) return false;
    }
    return true;
  }
};

// One way of harming a finished set. The function gets the files after the set has been made, and
// the expected exit code steers which branch the tests take.
struct Damage {
  const char* name;
  std::function<void(Files&)> apply;
  int verify_exit;  // ours: 1 repairable, 2 not
};

// Against 7 recovery slices, offset 5000 harms one slice (4096 to 6143). Cutting to 33000 bytes
// keeps 16 whole slices and loses 4 of 20. The first file costs 5. Losing the second costs 20,
// which is more than 7 and cannot be repaired.
const Damage kDamage[] = {
    {"BytesChanged", [](Files& f) { Overwrite(f.Path(1), 5000, "changed"); }, 1},
    {"Truncated", [](Files& f) { fs::resize_file(f.Path(1), 33000); }, 1},
    {"FileMissing", [](Files& f) { fs::remove(f.Path(0)); }, 1},
    {"VolumesMissing",
     [](Files& f) {
       // The folder is listed once before the loop starts, so removing files does not disturb the
       // iteration. Only the volume with 4 recovery slices stays, beside the index.
       for (const std::string& n : DirNames(f.dir.path()))
         if (n.find(".vol") != std::string::npos && n.find("+4") == std::string::npos)
           fs::remove(f.dir.File(n));
       fs::remove(f.Path(2));  // 3 slices, and 4 recovery slices left
     },
     1},
    {"TooMuch", [](Files& f) { fs::remove(f.Path(1)); }, 2},
};

// Holds no state; the two tests below each run once per entry of kDamage.
class MadeByPar2cmdline : public ::testing::TestWithParam<Damage> {};

TEST_P(MadeByPar2cmdline, IsVerifiedAndRepairedByUs) {
  if (!HavePar2()) GTEST_SKIP() << "par2 (par2cmdline) is not installed";
  Files f;
  ASSERT_EQ(Par2(f.dir.path(), "create -q -q -r25 -s2048 set.par2" + f.List()), 0);
  const std::string set = f.dir.File("set.par2");
  // The untouched set must pass first; otherwise a failure after the damage could come from
  // misreading the other program's packets.
  EXPECT_EQ(RunCliCaptured({"par2", "verify", set}).code, 0);
  GetParam().apply(f);
  const auto verified = RunCliCaptured({"par2", "verify", set});
  EXPECT_EQ(verified.code, GetParam().verify_exit) << verified.out << verified.err;
  const auto repaired = RunCliCaptured({"par2", "repair", set});
  if (GetParam().verify_exit == 2) {
    EXPECT_EQ(repaired.code, 2);
    EXPECT_NE(repaired.out.find("more are needed"), std::string::npos) << repaired.out;
    // Nothing was restored in this case, so the checks on whole files below do not apply.
    return;
  }
  EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
  EXPECT_TRUE(f.Whole());
  // The other program has the last word on the repaired files, independent of the reader under
  // test.
  EXPECT_EQ(Par2(f.dir.path(), "verify -q -q set.par2"), 0);
}

TEST_P(MadeByPar2cmdline, MadeByUsIsVerifiedAndRepairedByIt) {
  if (!HavePar2()) GTEST_SKIP() << "par2 (par2cmdline) is not installed";
  Files f;
  const std::string set = f.dir.File("set.par2");
  std::vector<std::string> args{"par2", "create", "-r", "25", "-s", "2048", "-o", set};
  for (std::size_t i = 0; i < f.names.size(); ++i) args.push_back(f.Path(i));
  const auto made = RunCliCaptured(args);
  ASSERT_EQ(made.code, 0) << made.err;
  // A volume's name gives its first recovery slice and how many it holds: 0+1, 1+2 and 3+4 cover
  // slices 0 to 6, the 7 that 25% of 28 makes. The index is printed first.
  EXPECT_EQ(made.out, set + "\n" + f.dir.File("set.vol0+1.par2") + "\n" +
                          f.dir.File("set.vol1+2.par2") + "\n" + f.dir.File("set.vol3+4.par2") +
                          "\n");
  EXPECT_EQ(Par2(f.dir.path(), "verify -q -q set.par2"), 0);
  GetParam().apply(f);
  if (GetParam().verify_exit == 2) {
    // Only failure is required here, not a certain code, because that exit status belongs to the
    // other program.
    EXPECT_NE(Par2(f.dir.path(), "repair -q -q set.par2"), 0);
    return;
  }
  EXPECT_EQ(Par2(f.dir.path(), "repair -q -q set.par2"), 0);
  EXPECT_TRUE(f.Whole());
}

// The entry's name becomes the end of the test's name. It must be unique and made of letters,
// digits or underscores, so a new entry in kDamage has to keep to that.
INSTANTIATE_TEST_SUITE_P(Par2Interop, MadeByPar2cmdline, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// The same files and slice size give par2cmdline's own packets: the same set ID, file IDs and
// checksums, and the same recovery slices; only the creator packet differs.
TEST(Par2Interop, OurPacketsAreParcmdlinesOwn) {
  if (!HavePar2()) GTEST_SKIP() << "par2 (par2cmdline) is not installed";
  // Both objects use the same seeds, so the two folders hold identical files and differences can
  // only come from the programs.
  Files ours, theirs;
  ASSERT_EQ(Par2(theirs.dir.path(), "create -q -q -r25 -s2048 set.par2" + theirs.List()), 0);
  std::vector<std::string> args{"par2", "create", "-r", "25", "-s", "2048", "-o", ours.dir.File("set.par2")};
  for (std::size_t i = 0; i < ours.names.size(); ++i) args.push_back(ours.Path(i));
  ASSERT_EQ(RunCliCaptured(args).code, 0);
  // Up to the creator packet, the last of each file.
  auto before_creator = [](const std::string& bytes) {
    // The length 8 has to be given because the marker contains a zero byte; built from the plain
    // literal, the string would end after "PAR2". Cutting at the last marker drops the final
    // packet.
    return bytes.substr(0, bytes.rfind(std::string("PAR2\0PKT", 8)));
  };
  for (const char* name : {"set.par2", "set.vol3+4.par2"}) {
    const std::string mine = ReadFile(ours.dir.File(name));
    const std::string par2cmdline = ReadFile(theirs.dir.File(name));
    // Two empty strings would compare as equal, so a file that was read as empty must fail here
    // first.
    ASSERT_FALSE(mine.empty()) << name;
    EXPECT_TRUE(before_creator(mine) == before_creator(par2cmdline)) << name;
  }
}

TEST(Par2Command, VerifyNamesTheDamagedAndMissingFilesAndSlices) {
  Files f;
  const std::string set = f.dir.File("set.par2");
  std::vector<std::string> args{"par2", "create", "-r", "25", "-s", "2048", "-o", set};
  for (std::size_t i = 0; i < f.names.size(); ++i) args.push_back(f.Path(i));
  ASSERT_EQ(RunCliCaptured(args).code, 0);
  EXPECT_EQ(RunCliCaptured({"par2", "verify", set}).out, "all 3 files are whole\n");
  // The two bytes lie on either side of the boundary at 2048, so one small write harms two slices.
  // The messages count slices from 1. Offset 6154 below falls into the fourth, leaving the third
  // intact between them.
  Overwrite(f.Path(1), 2047, "xx");             // slices 1 and 2
  Overwrite(f.Path(1), 3 * 2048 + 10, "x");     // slice 4
  fs::remove(f.Path(2));
  const auto r = RunCliCaptured({"par2", "verify", set});
  EXPECT_EQ(r.code, 1);
  // Files in the set's order, which is by their IDs.
  EXPECT_NE(r.out.find("two.bin: damaged, 3 of 20 slices missing (1-2, 4)\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("three.bin: missing (3 slices)\n"), std::string::npos) << r.out;
  // Three slices of two.bin and the three of three.bin make 6, one less than the recovery slices
  // available.
  EXPECT_NE(r.out.find("repairable: 6 slices missing, 7 recovery slices at hand\n"),
            std::string::npos)
      << r.out;
  const auto fixed = RunCliCaptured({"par2", "repair", set});
  EXPECT_EQ(fixed.code, 0) << fixed.err;
  // The damaged file is kept under a new name, while the missing one had nothing to keep; hence
  // the two different messages.
  EXPECT_NE(fixed.out.find("two.bin: repaired, the damaged file kept as two.bin.1\n"),
            std::string::npos)
      << fixed.out;
  EXPECT_NE(fixed.out.find("three.bin: repaired\n"), std::string::npos) << fixed.out;
  EXPECT_TRUE(f.Whole());
}

TEST(Par2Command, RefusesWhatItCannotDo) {
  Files f(1);
  WriteFile(f.dir.File("big.bin"), std::string(140000, 'b'));  // 35000 slices of 4 bytes
  fs::create_directory(f.dir.File("sub"));
  // Each case pairs a command line with its exit code and a fragment of the message. They cover
  // unreadable input, a file without packets, bad option values, a wrong extension, too many
  // slices (PAR2 allows 32768) and an output outside the files' folder.
  const struct {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"par2", "verify", f.dir.File("none.par2")}, 2, "none.par2: cannot be read"},
      {{"par2", "verify", f.Path(0)}, 2, "no sound main packet"},
      {{"par2", "create", "-s", "1000001", "-o", f.dir.File("s.par2"), f.Path(0)}, 2,
       "multiple of 4"},
      {{"par2", "create", "-r", "ten", "-o", f.dir.File("s.par2"), f.Path(0)}, 2, "percentage"},
      {{"par2", "create", "-o", f.dir.File("s.txt"), f.Path(0)}, 2, ".par2"},
      {{"par2", "create", "-s", "4", "-o", f.dir.File("s.par2"), f.dir.File("big.bin")}, 2,
       "choose a larger slice size"},
      {{"par2", "create", "-o", f.dir.File("s.par2"), f.dir.File("absent")}, 2, "cannot be read"},
      {{"par2", "create", "-o", f.dir.File("sub/s.par2"), f.Path(0)}, 2, "not in the folder of"},
  };
  for (const auto& c : cases) {
    const auto r = RunCliCaptured(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.back();
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // This must come before the file is created by hand below, since it shows that no refused create
  // left an index behind.
  EXPECT_FALSE(fs::exists(f.dir.File("s.par2")));
  EXPECT_FALSE(fs::exists(f.dir.File("sub/s.par2")));
  // An existing index is never replaced.
  WriteFile(f.dir.File("s.par2"), "mine");
  const auto r = RunCliCaptured({"par2", "create", "-o", f.dir.File("s.par2"), f.Path(0)});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(ReadFile(f.dir.File("s.par2")), "mine");
}

}  // namespace
}  // namespace mimkelv::cli
