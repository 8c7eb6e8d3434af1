/*
 * Checks how a kernel level is chosen and how it then steers dispatch. ChooseKernelLevel turns the
 * processor's best level and an optional request into a level and a note, and KernelCeiling is
 * that choice for this process. A ScopedKernelLevel changes the active level for a block without
 * passing the ceiling, and KernelTables looks the active level up when a table is asked for.
 * Outside the first test, the expectations depend on the processor and the environment of the run.
 */
#include "base/cpu_features.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace mimkelv {
namespace {

constexpr KernelLevel kScalar = KernelLevel::kScalar;
constexpr KernelLevel kAvx2 = KernelLevel::kAvx2;
constexpr KernelLevel kAvx512 = KernelLevel::kAvx512;

TEST(CpuFeatures, ForcingLowersAndFallsBackToTheBestLevelBelow) {
  struct Case {
    KernelLevel best;
    const char* asked;
    KernelLevel level;
    const char* note;
  };
  // A request can lower the level but not raise it: with best avx2, asking for avx512 gives avx2
  // and a note saying why. Null and empty both mean no request and leave no note. Names must match
  // in lower case, so "AVX2" is unknown and the best level stays.
  const Case cases[] = {
      {kAvx2, nullptr, kAvx2, ""},
      {kAvx2, "", kAvx2, ""},
      {kAvx512, "scalar", kScalar, "MIMKELV_KERNEL=scalar: using scalar"},
      {kAvx512, "avx2", kAvx2, "MIMKELV_KERNEL=avx2: using avx2"},
      {kAvx2, "avx2", kAvx2, "MIMKELV_KERNEL=avx2: using avx2"},
      {kAvx2, "avx512", kAvx2,
       "MIMKELV_KERNEL=avx512: not supported by this processor, using avx2"},
      {kScalar, "avx512", kScalar,
       "MIMKELV_KERNEL=avx512: not supported by this processor, using scalar"},
      {kScalar, "avx2", kScalar,
       "MIMKELV_KERNEL=avx2: not supported by this processor, using scalar"},
      {kAvx2, "AVX2", kAvx2, "MIMKELV_KERNEL=AVX2: not a kernel level, using avx2"},
      {kAvx512, "sse", kAvx512, "MIMKELV_KERNEL=sse: not a kernel level, using avx512"},
  };
  for (const Case& c : cases) {
    const KernelChoice choice = ChooseKernelLevel(c.best, c.asked);
    EXPECT_EQ(choice.level, c.level) << (c.asked ? c.asked : "(unset)");
    EXPECT_EQ(choice.note, c.note);
  }
}

TEST(CpuFeatures, TheCeilingIsTheProcessorsBestLoweredByTheVariable) {
  KernelLevel best = kScalar;
  // Keeps the last supported level, which is the best one only because kAllKernelLevels runs from
  // lowest to highest.
  for (KernelLevel level : kAllKernelLevels)
    if (CpuSupports(level)) best = level;
  EXPECT_TRUE(CpuSupports(kScalar));
  const KernelChoice expected = ChooseKernelLevel(best, std::getenv(kKernelVariable));
  EXPECT_EQ(KernelCeiling(), expected.level);
  EXPECT_EQ(KernelChoiceNote(), expected.note);
  EXPECT_EQ(ActiveKernelLevel(), KernelCeiling());
}

TEST(CpuFeatures, AScopedLevelLowersTheDispatchButNeverRaisesIt) {
  const KernelLevel ceiling = KernelCeiling();
  {
    ScopedKernelLevel scalar(kScalar);
    EXPECT_EQ(ActiveKernelLevel(), kScalar);
    EXPECT_TRUE(KernelMayRun(kScalar));
    EXPECT_FALSE(KernelMayRun(kAvx2));
    // Carry-less multiplication has its own processor flag, but the scalar level turns it off as
    // well.
    EXPECT_FALSE(ClmulFoldMayRun());
    {
      // The inner scope is capped by the ceiling, not by the scope around it: on a processor whose
      // ceiling is avx2 this gives avx2, although the outer scope asked for scalar. Its end brings
      // scalar back.
      ScopedKernelLevel top(kAvx512);
      EXPECT_EQ(ActiveKernelLevel(), ceiling);
    }
    EXPECT_EQ(ActiveKernelLevel(), kScalar);
  }
  EXPECT_EQ(ActiveKernelLevel(), ceiling);
  EXPECT_EQ(ClmulFoldMayRun(), ceiling != kScalar && CpuSupportsClmul());
}

// A library built without a level's files has no table for it: a dispatch at that level runs the
// best table below, never one above the active level.
TEST(CpuFeatures, KernelTablesRunTheActiveLevelsTableOrTheBestOneBelowIt) {
  struct Table {
    KernelLevel level;
  };
  static constexpr Table scalar{kScalar}, avx2{kAvx2}, avx512{kAvx512};
  struct Case {
    const Table* avx2;
    const Table* avx512;
    // Indexed by the level's numeric value, so the enumerators have to stay 0, 1 and 2 in this
    // order.
    KernelLevel runs_at[3];  // at scalar, avx2, avx512
  };
  // In the third row avx2 has no table, so dispatch at avx2 drops to scalar and must not climb to
  // the avx512 table that is there.
  const Case cases[] = {
      {&avx2, &avx512, {kScalar, kAvx2, kAvx512}},
      {&avx2, nullptr, {kScalar, kAvx2, kAvx2}},
      {nullptr, &avx512, {kScalar, kScalar, kAvx512}},
      {nullptr, nullptr, {kScalar, kScalar, kScalar}},
  };
  for (const Case& c : cases) {
    const KernelTables<Table> tables(scalar, c.avx2, c.avx512);
    EXPECT_EQ(tables.Own(kScalar), &scalar);
    // Own does not fall back: a level without a table gives null, and only Active looks below.
    EXPECT_EQ(tables.Own(kAvx2), c.avx2);
    EXPECT_EQ(tables.Own(kAvx512), c.avx512);
    // Only runnable levels are tried. A scope above the ceiling would be lowered, and its row
    // entry would be compared with the wrong level.
    for (KernelLevel level : RunnableKernelLevels()) {
      ScopedKernelLevel use(level);
      EXPECT_EQ(tables.Active().level, c.runs_at[static_cast<int>(level)])
          << KernelLevelName(level);
    }
  }
  // Without a scope the process's own level, chosen once, is the one that runs.
  const KernelTables<Table> all(scalar, &avx2, &avx512);
  EXPECT_EQ(all.Active().level, KernelCeiling());
}

TEST(CpuFeatures, TheRunLineNamesEveryLevelWithTheReasonForEachSkip) {
  const std::string line = KernelsRunLine();
  std::printf("%s\n", line.c_str());
  ASSERT_EQ(line.rfind("kernels run: scalar", 0), 0u) << line;
  const auto semi = line.find("; skipped: ");
  ASSERT_NE(semi, std::string::npos) << line;
  // 13 is the length of "kernels run: " and 11 that of "; skipped: ". From "kernels run: scalar
  // avx2; skipped: avx512 (not supported)" this takes "scalar avx2", and the next line "avx512
  // (not supported)".
  const std::string run = line.substr(13, semi - 13);
  const std::string skipped = line.substr(semi + 11);
  EXPECT_EQ(RunnableKernelLevels().front(), kScalar);
  for (KernelLevel level : kAllKernelLevels) {
    const std::string name = KernelLevelName(level);
    const bool runs = level <= KernelCeiling();
    const std::string reason = KernelSkipReason(level);
    // The added spaces let the first and last names match as whole words too.
    EXPECT_EQ(runs, (" " + run + " ").find(" " + name + " ") != std::string::npos) << line;
    EXPECT_EQ(runs, reason.empty()) << name;
    if (!runs) {
      // A supported level is skipped only when the variable lowered the ceiling, so the variable
      // is set whenever getenv is reached here.
      EXPECT_EQ(reason, CpuSupports(level)
                            ? std::string(kKernelVariable) + "=" + std::getenv(kKernelVariable)
                            : std::string("not supported"));
      EXPECT_NE(skipped.find(name + " (" + reason + ")"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(skipped == "none", KernelCeiling() == kAvx512) << line;
}

}  // namespace
}  // namespace mimkelv
