// Kernel tests run every level this machine may run, scalar included, and say which they ran
// and which they skipped (a level the processor lacks, or one MIMKELV_KERNEL holds back).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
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

// The kernel of each level KernelLevelsToRun() names, scalar first.
template <typename Kernel>
std::vector<Kernel> KernelsToRun(Kernel scalar, Kernel avx2, Kernel avx512) {
  std::vector<Kernel> kernels;
  for (KernelLevel level : KernelLevelsToRun()) {
    kernels.push_back(level == KernelLevel::kAvx512 ? avx512
                      : level == KernelLevel::kAvx2 ? avx2
                                                    : scalar);
  }
  return kernels;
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
