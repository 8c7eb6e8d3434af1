// Kernel tests run every level this machine may run, scalar included, and say which they ran
// and which they skipped (a level the processor lacks, or one MIMKELV_KERNEL holds back).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/cpu_features.h"

namespace mimkelv::testing {

// RunnableKernelLevels(), with the kernels-run line printed the first time it is asked for.
inline std::vector<KernelLevel> KernelLevelsToRun() {
  static const bool said = [] {
    std::printf("%s\n", KernelsRunLine().c_str());
    if (const std::string note = KernelChoiceNote(); !note.empty())
      std::printf("%s\n", note.c_str());
    return true;
  }();
  (void)said;
  return RunnableKernelLevels();
}

// One level's own kernel table.
template <typename Table>
struct LevelTable {
  KernelLevel level;
  const Table* table;
};

// The own table of each level KernelLevelsToRun() names, scalar first. A level that the library
// has no table for in this build is said once and left out: its calls run a lower level's table.
template <typename Table>
std::vector<LevelTable<Table>> KernelTablesToRun(const KernelTables<Table>& tables,
                                                 const char* library) {
  static bool said[std::size(kAllKernelLevels)] = {};
  std::vector<LevelTable<Table>> run;
  for (KernelLevel level : KernelLevelsToRun()) {
    if (const Table* own = tables.Own(level)) {
      run.push_back({level, own});
    } else if (!std::exchange(said[static_cast<std::size_t>(level)], true)) {
      std::printf("%s: %s has no kernels of this level in this build\n", KernelLevelName(level),
                  library);
    }
  }
  return run;
}

// The result of run() under the scalar kernels; every other level must give the same.
template <typename Run>
auto AtEveryKernelLevel(Run run) -> decltype(run()) {
  std::optional<decltype(run())> scalar;
  for (KernelLevel level : KernelLevelsToRun()) {
    ScopedKernelLevel use(level);
    auto got = run();
    if (!scalar) {
      scalar = std::move(got);
    } else {
      EXPECT_EQ(got, *scalar) << "the " << KernelLevelName(level) << " kernels differ from scalar";
    }
  }
  return *scalar;
}

}  // namespace mimkelv::testing
