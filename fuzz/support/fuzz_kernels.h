// Kernel fuzz targets run each input under every kernel level this machine may run, scalar
// first; the replay driver prints which levels ran and which were skipped. Include this header
// from one file of a target only.
#pragma once

#include <string>

#include "base/cpu_features.h"

namespace mimkelv::fuzz {

template <typename Run>
void AtEveryKernelLevel(Run run) {
  for (KernelLevel level : RunnableKernelLevels()) {
    ScopedKernelLevel use(level);
    run(level);
  }
}

}  // namespace mimkelv::fuzz

// Found by the replay driver; a target without kernels does not define it.
extern "C" const char* MimkelvFuzzKernelsRun() {
  static const std::string line = mimkelv::KernelsRunLine();
  return line.c_str();
}
