// Sets made, verified and repaired in-process: each kind of damage, the memory budget, and sets
// that lie about themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "par2/creator.h"
#include "par2/packet_format.h"
#include "par2/recovery_set.h"
#include "par2/repairer.h"
#include "par2/verifier.h"
#include "par2/worker_pool.h"
#include "support/temp_dir.h"

namespace mimkelv::par2 {
namespace {

namespace fs = std::filesystem;
using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

// The same size and seed give the same bytes, which lets two fixtures built alike be compared file
// by file.
std::string Random(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// A temporary directory holding input files and the recovery set made from them. The contents stay
// in memory as the reference for a repair. The constructor only stores the outcome in made, so a
// test has to look at made.ok before it relies on the set.
struct Fixture {
  TempDir dir;
  std::vector<std::string> names;
  std::vector<std::string> contents;
  CreateResult made;

  Fixture(std::vector<std::size_t> sizes, std::uint32_t percent, std::uint64_t slice,
          std::size_t budget = 160u << 20, unsigned threads = 4) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      names.push_back("file" + std::to_string(i) + ".bin");
      // Each file gets its own seed, so that a slice of one is not found by chance in another and
      // the counts of missing slices stay exact.
      contents.push_back(Random(sizes[i], 100 + static_cast<unsigned>(i)));
      WriteFile(dir.File(names[i]), contents[i]);
      paths.push_back(dir.File(names[i]));
    }
    WorkerPool pool(threads);
    CreateOptions o;
    o.par2_path = dir.File("set.par2");
    o.files = paths;
    o.percent = percent;
    o.slice_size = slice;
    o.memory_budget = budget;
    made = CreateRecoverySet(o, pool, nullptr);
  }
  std::string Path(std::size_t i) const { return dir.File(names[i]); }
};

// The outcome of load, verify and repair in one flat record. The error comes from the load if that
// failed, otherwise from the repair.
struct Checked {
  std::string error;
  std::uint32_t missing = 0;
  std::size_t recovery = 0;
  bool repaired = false;
  std::uint32_t needed = 0;
};

// Runs the whole chain on the set at par2, changing the files on disk when the repair succeeds.
// The budget reaches only the repair. If the set does not load, the early return leaves missing
// and recovery at 0 and repaired at false.
Checked VerifyAndRepair(const std::string& par2, std::size_t budget = 160u << 20) {
  WorkerPool pool(4);
  Checked c;
  LoadedSet loaded = LoadRecoverySet(par2, pool);
  if (!loaded.set) {
    c.error = loaded.error;
    return c;
  }
  const Verification v = VerifySet(*loaded.set, pool, nullptr);
  c.missing = v.missing;
  c.recovery = loaded.set->recovery.size();
  // The repair works from the verification's findings, so nothing may touch the files between the
  // two calls.
  const RepairResult r = RepairSet(*loaded.set, v, pool, nullptr, budget);
  c.repaired = r.ok;
  c.needed = r.needed;
  if (!r.ok) c.error = r.error;
  return c;
}

// Keeps the file's size as long as the new bytes end within it; bytes that run past the end
// lengthen the file, and a start beyond the end makes replace throw.
void Overwrite(const std::string& path, std::size_t at, const std::string& bytes) {
  std::string s = ReadFile(path);
  s.replace(at, bytes.size(), bytes);
  WriteFile(path, s);
}

struct DamageCase {
  const char* name;
  std::function<void(Fixture&)> damage;
  // For example, cutting file 1 to 15000 bytes leaves 14 whole slices of 1024, so 6 of its 20 are
  // gone. Bytes 2040 to 2059 straddle the boundary at 2048 and cost two slices. Removing bytes
  // 3000 to 3099 hits slices 2 and 3, and the later ones are found 100 bytes earlier. An extended
  // file misses no slice but still has to be restored.
  std::uint32_t missing;  // input slices found nowhere
};

// 3 files of 5000, 20000 and 3001 bytes in slices of 1024: 5 + 20 + 3 = 28 slices, 8 recovery.
const DamageCase kDamage[] = {
    {"OneByte", [](Fixture& f) { Overwrite(f.Path(1), 4100, "!"); }, 1},
    {"AcrossTwoSlices", [](Fixture& f) { Overwrite(f.Path(1), 2040, std::string(20, 'x')); }, 2},
    {"Truncated", [](Fixture& f) { fs::resize_file(f.Path(1), 15000); }, 6},
    {"LastShortSliceCut", [](Fixture& f) { fs::resize_file(f.Path(2), 3000); }, 1},
    {"Extended", [](Fixture& f) { WriteFile(f.Path(0), f.contents[0] + "tail"); }, 0},
    {"Missing", [](Fixture& f) { fs::remove(f.Path(0)); }, 5},
    // 7 bytes into slice 2: that slice is lost, the ones after it are found 7 bytes on.
    {"BytesInserted",
     [](Fixture& f) {
       WriteFile(f.Path(1), f.contents[1].substr(0, 2055) + "INSERTS" + f.contents[1].substr(2055));
     },
     1},
    {"BytesRemoved",
     [](Fixture& f) { WriteFile(f.Path(1), f.contents[1].substr(0, 3000) + f.contents[1].substr(3100)); },
     2},
    {"TwoFilesSwappedNames",
     [](Fixture& f) {
       // The spare name is needed because a rename onto an existing file would replace it.
       fs::rename(f.Path(0), f.dir.File("tmp"));
       fs::rename(f.Path(2), f.Path(0));
       fs::rename(f.dir.File("tmp"), f.Path(2));
     },
     // Each file's full slices are found under the other's name; the two short last slices,
     // looked for only at the end of their own file, are lost.
     2},
    {"VolumesGoneButEnoughLeft",
     [](Fixture& f) {
       // The two volumes hold 1 and 2 recovery slices, so 5 of the 8 remain, enough for the 3
       // input slices hit by the 3000 bytes written below.
       fs::remove(f.dir.File("set.vol0+1.par2"));
       fs::remove(f.dir.File("set.vol1+2.par2"));
       Overwrite(f.Path(1), 0, std::string(3000, 'z'));
     },
     3},
};

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, IsFoundAndRepairedByteForByte) {
  // 30 percent of 28 input slices is 8.4, which gives the 8 recovery slices expected below.
  Fixture f({5000, 20000, 3001}, 30, 1024);
  ASSERT_TRUE(f.made.ok) << f.made.error;
  EXPECT_EQ(f.made.input_slices, 28u);
  EXPECT_EQ(f.made.recovery_slices, 8u);
  // Damage is done after the set is made, so the checksums describe the original contents.
  GetParam().damage(f);
  const Checked c = VerifyAndRepair(f.dir.File("set.par2"));
  EXPECT_EQ(c.missing, GetParam().missing);
  ASSERT_TRUE(c.repaired) << c.error;
  // The comparison covers the files that were not damaged as well, so a repair that spoils a sound
  // file fails here.
  for (std::size_t i = 0; i < f.names.size(); ++i)
    EXPECT_TRUE(ReadFile(f.Path(i)) == f.contents[i]) << f.names[i];
  // Nothing half-made is left; what was damaged is kept beside.
  for (const std::string& n : mimkelv::testing::DirNames(f.dir.path()))
    EXPECT_NE(n[0], '.') << n;
  // And the set is whole now.
  const Checked again = VerifyAndRepair(f.dir.File("set.par2"));
  EXPECT_EQ(again.missing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Par2, Damage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Par2Repair, KeepsTheDamagedFileAsNameDotOne) {
  Fixture f({5000}, 40, 1024);
  ASSERT_TRUE(f.made.ok) << f.made.error;
  // Takes the first name a damaged file would be moved to, so the repair has to go on to the next
  // number and leave this file alone.
  WriteFile(f.dir.File("file0.bin.1"), "someone else's");
  Overwrite(f.Path(0), 10, "??");
  // Read before the repair, since afterwards these bytes are expected under another name.
  const std::string damaged = ReadFile(f.Path(0));
  ASSERT_TRUE(VerifyAndRepair(f.dir.File("set.par2")).repaired);
  EXPECT_TRUE(ReadFile(f.Path(0)) == f.contents[0]);
  EXPECT_EQ(ReadFile(f.dir.File("file0.bin.1")), "someone else's");
  EXPECT_TRUE(ReadFile(f.dir.File("file0.bin.2")) == damaged);
}

TEST(Par2Repair, TooMuchDamageSaysHowManyMoreAreNeeded) {
  Fixture f({5000, 20000, 3001}, 10, 1024);  // 3 recovery slices
  ASSERT_TRUE(f.made.ok) << f.made.error;
  fs::remove(f.Path(0));  // 5 slices
  const std::string before = ReadFile(f.Path(1));
  const Checked c = VerifyAndRepair(f.dir.File("set.par2"));
  EXPECT_EQ(c.missing, 5u);
  EXPECT_EQ(c.recovery, 3u);
  EXPECT_FALSE(c.repaired);
  // 5 slices are missing and 3 recovery slices are there, so 2 more are needed.
  EXPECT_EQ(c.needed, 2u);
  // A repair that cannot be completed must not leave a partial file under the real name.
  EXPECT_FALSE(fs::exists(f.Path(0)));
}

// A budget too small for all recovery slices at once makes them in stretches: the same bytes.
TEST(Par2Create, SmallBudgetAndOneThreadGiveTheSameFiles) {
  Fixture wide({70000, 12345}, 25, 4096);
  // The files make 18 + 4 = 22 slices of 4096 bytes, and a quarter of that is at least 5 recovery
  // slices. Those take 20480 bytes or more, over the budget of 16384, so they cannot all be held
  // at once.
  Fixture narrow({70000, 12345}, 25, 4096, 16 * 1024, 1);
  ASSERT_TRUE(wide.made.ok) << wide.made.error;
  ASSERT_TRUE(narrow.made.ok) << narrow.made.error;
  ASSERT_EQ(wide.made.written.size(), narrow.made.written.size());
  for (std::size_t i = 0; i < wide.made.written.size(); ++i) {
    // The two sets lie in different directories, so files are matched by name alone.
    const std::string name = fs::path(wide.made.written[i]).filename();
    EXPECT_TRUE(ReadFile(wide.made.written[i]) == ReadFile(narrow.dir.File(name))) << name;
  }
  Overwrite(narrow.Path(0), 5000, std::string(9000, 'q'));  // slices 1 to 3
  // The small budget is passed on here too, so the repair also has to work within it.
  const Checked c = VerifyAndRepair(narrow.dir.File("set.par2"), 16 * 1024);
  EXPECT_EQ(c.missing, 3u);
  EXPECT_TRUE(c.repaired) << c.error;
  EXPECT_TRUE(ReadFile(narrow.Path(0)) == narrow.contents[0]);
}

TEST(Par2Create, NamesVolumesAsWideAsTheirNumbers) {
  // Volume sizes double from 1 and the last takes what is left: 5 is 1 + 2 + 2. For 73, the
  // volumes 1, 2, 4, 8, 16 and 32 cover 63 slices, so the last starts at 63 and holds 10.
  EXPECT_EQ(VolumePlan(5), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {1, 2}, {3, 2}}));
  EXPECT_EQ(VolumePlan(73).back(), (std::pair<std::uint32_t, std::uint32_t>{63, 10}));
  // The last two arguments are the digits for the first slice and for the count: 7 at width 2
  // gives 07, 4 at width 1 stays 4.
  EXPECT_EQ(VolumeName("a", 7, 4, 2, 1), "a.vol07+4.par2");
  EXPECT_EQ(VolumeName("a", 0, 1, 1, 1), "a.vol0+1.par2");
  EXPECT_EQ(SetStem("x/holiday.vol07+08.par2"), "holiday");
  EXPECT_EQ(SetStem("holiday.PAR2"), "holiday");
  // A ".vol" without numbers after it belongs to the name and is kept.
  EXPECT_EQ(SetStem("my.vol.set.par2"), "my.vol.set");
}

// Sets made by hand, each with one lie in it.
std::string MainOf(std::uint64_t slice, const std::vector<Hash>& ids) {
  MainPacket m;
  m.slice_size = slice;
  m.recovery_files = ids;
  return MainBody(m);
}

// One set that must be refused at loading. The error is matched as a substring, so it should hold
// the part of the message that tells this refusal from the others.
struct Hostile {
  const char* name;
  std::function<std::string()> make;  // the bytes of the index file
  const char* error;                  // part of the message
};

// Builds a set of one file whose length, slice size and number of checksums are chosen
// independently, so they can contradict each other. A length of 4 << 32 in slices of 4, for
// instance, claims 2^32 slices, a number that would be 0 in 32 bits, while just 3 checksums are
// given. The main packet comes first, so the cases below can patch it at fixed offsets from the
// start.
std::string OneFileSet(std::uint64_t length, std::uint64_t slice, std::size_t checksums,
                       std::uint32_t exponent) {
  FileDescription d;
  d.length = length;
  d.name = "a.bin";
  // The file ID is worked out from the fields as written, so it agrees with them and the set is
  // refused for the intended lie instead.
  d.file_id = FileId(d.hash_16k, length, d.name);
  const std::string main = MainOf(slice, {d.file_id});
  // The set ID is derived from the main packet's body, which ties the four packets together; a
  // change to main after this would break the tie.
  const Hash id = SetId(main);
  SliceChecksums c;
  c.file_id = d.file_id;
  c.slices.resize(checksums);
  std::string recv;
  Append32(recv, exponent);
  // Capped at 64 bytes so that the case with a slice of a gigabyte does not allocate one.
  recv += std::string(std::min<std::uint64_t>(slice, 64), '\0');
  return MakePacket(id, PacketType::kMain, main) +
         MakePacket(id, PacketType::kFileDescription, FileDescriptionBody(d)) +
         MakePacket(id, PacketType::kSliceChecksums, SliceChecksumsBody(c)) +
         MakePacket(id, PacketType::kRecoverySlice, recv);
}

const Hostile kHostile[] = {
    {"TwoToThe32Slices", [] { return OneFileSet(std::uint64_t{4} << 32, 4, 3, 0); },
     "slice checksums for a file of 4294967296 slices"},
    {"TooManySlicesForTheField", [] { return OneFileSet(4 * 40000, 4, 40000, 0); },
     "more than 32768 input slices"},
    {"ExponentOutOfRange", [] { return OneFileSet(8, 4, 2, 65535); }, "exponent 65535 is out of range"},
    {"BadMd5", [] {
       // The header is 64 bytes long, so byte 70 falls in the slice size, which the packet's MD5
       // covers.
       std::string s = OneFileSet(8, 4, 2, 0);
       s[70] ^= 1;  // inside the main packet's body
       return s;
     },
     "no sound main packet"},
    {"LengthBeyondTheFile", [] {
       std::string s = OneFileSet(8, 4, 2, 0);
       // The length's eight bytes start at 8, low byte first, so this sets the highest one and
       // claims far more than the file holds.
       s[8 + 7] = 0x7F;  // the main packet's length
       return s;
     },
     "no sound main packet"},
    {"LengthNotAMultipleOf4", [] {
       std::string s = OneFileSet(8, 4, 2, 0);
       // The length was a multiple of 4, so one more makes it odd whatever it was.
       s[8] = static_cast<char>(s[8] + 1);
       return s;
     },
     "no sound main packet"},
    {"SliceOfAGigabyte", [] { return OneFileSet(8, std::uint64_t{1} << 30, 1, 0); },
     "at most 268435456 are taken"},
    {"NotPar2", [] { return std::string(100000, 'P'); }, "no sound main packet"},
};

class HostileSet : public ::testing::TestWithParam<Hostile> {};

// Each case stands alone in its directory with no volumes beside it, so the loader has no other
// copy of the packets to fall back on.
TEST_P(HostileSet, IsRefusedWithAMessage) {
  TempDir dir;
  WriteFile(dir.File("h.par2"), GetParam().make());
  WorkerPool pool(2);
  const LoadedSet loaded = LoadRecoverySet(dir.File("h.par2"), pool);
  EXPECT_FALSE(loaded.set);
  EXPECT_NE(loaded.error.find(GetParam().error), std::string::npos) << loaded.error;
}

INSTANTIATE_TEST_SUITE_P(Par2, HostileSet, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged index: its packets are taken from the volumes' copies.
TEST(Par2Load, DamagedIndexIsReadFromTheVolumes) {
  Fixture f({5000}, 40, 1024);
  ASSERT_TRUE(f.made.ok) << f.made.error;
  // Zeros over bytes 100 to 299 spoil packets in the index but leave its first 100 bytes and its
  // size alone.
  Overwrite(f.dir.File("set.par2"), 100, std::string(200, '\0'));
  WorkerPool pool(2);
  const LoadedSet loaded = LoadRecoverySet(f.dir.File("set.par2"), pool);
  ASSERT_TRUE(loaded.set) << loaded.error;
  // Refused packets are counted and do not by themselves make the load fail.
  EXPECT_GT(loaded.set->refused_packets, 0u);
  // 5000 bytes are 5 slices of 1024, and 40 percent of 5 is 2.
  EXPECT_EQ(loaded.set->recovery.size(), 2u);
  EXPECT_EQ(loaded.set->files.size(), 1u);
}

}  // namespace
}  // namespace mimkelv::par2
