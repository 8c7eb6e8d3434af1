// Which vector kernels may run: what the processor offers, lowered when MIMKELV_KERNEL asks.
// Every kernel dispatch asks here (the kernel libraries through a KernelTables, below), so that
// one variable puts the whole program on one path.
#pragma once

#include <atomic>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace mimkelv {

// Each level includes those below it: an AVX-512 processor runs the AVX2 kernels too.
enum class KernelLevel : int {
  kScalar = 0,
  kAvx2 = 1,    // AVX2 with BMI1, BMI2 and POPCNT
  kAvx512 = 2,  // AVX-512 F, BW, VL, VBMI and VBMI2, with the AVX2 level
};

inline constexpr KernelLevel kAllKernelLevels[] = {KernelLevel::kScalar, KernelLevel::kAvx2,
                                                   KernelLevel::kAvx512};

// Read once, at the first kernel dispatch: "scalar", "avx2" or "avx512". A level the processor
// lacks gives the best one it has below; an unknown value is ignored.
inline constexpr char kKernelVariable[] = "MIMKELV_KERNEL";

// "scalar", "avx2", "avx512".
const char* KernelLevelName(KernelLevel level);

// What the processor and the operating system support, whatever is forced.
bool CpuSupports(KernelLevel level);
// The carry-less-multiply CRC fold: PCLMULQDQ and SSE4.1.
bool CpuSupportsClmul();

// The highest level this process may use: the best supported one, lowered by MIMKELV_KERNEL.
KernelLevel KernelCeiling();

// What MIMKELV_KERNEL did, e.g. "MIMKELV_KERNEL=avx512: not supported by this processor, using
// avx2"; empty when it is not set.
std::string KernelChoiceNote();

struct KernelChoice {
  KernelLevel level = KernelLevel::kScalar;
  std::string note;  // as KernelChoiceNote
};
// The ceiling for a processor whose best level is best when MIMKELV_KERNEL holds asked (null or
// empty: not set).
KernelChoice ChooseKernelLevel(KernelLevel best, const char* asked);

namespace cpu_internal {
extern std::atomic<int> active_level;  // -1 until the first question
int FirstActiveLevel();
}  // namespace cpu_internal

// The level kernels dispatch to now (the ceiling, unless a ScopedKernelLevel lowers it).
inline KernelLevel ActiveKernelLevel() {
  int level = cpu_internal::active_level.load(std::memory_order_relaxed);
  if (level < 0) level = cpu_internal::FirstActiveLevel();
  return static_cast<KernelLevel>(level);
}

// May the kernels of this level run now?
inline bool KernelMayRun(KernelLevel level) { return level <= ActiveKernelLevel(); }

// The CRC fold runs unless the kernels are held to scalar.
inline bool ClmulFoldMayRun() {
  return ActiveKernelLevel() != KernelLevel::kScalar && CpuSupportsClmul();
}

// The levels up to the ceiling, scalar first: what a test or a fuzz replay runs each input through.
std::vector<KernelLevel> RunnableKernelLevels();

// Why a level is not among them: "not supported" or "MIMKELV_KERNEL=scalar"; empty when it is.
std::string KernelSkipReason(KernelLevel level);

// "kernels run: scalar avx2; skipped: avx512 (not supported)" for RunnableKernelLevels().
std::string KernelsRunLine();

// One library's kernels, one table per level: Table is a struct of function pointers, the same
// entries at every level, each level's compiled in files of their own on that level's flags.
// A level this build has no files for has no table and runs the best one below it, so that a
// dispatch never goes above a level the processor has (the active level never does).
template <typename Table>
class KernelTables {
 public:
  constexpr KernelTables(const Table& scalar, const Table* avx2, const Table* avx512)
      : own_{&scalar, avx2, avx512} {
    const Table* below = &scalar;
    for (std::size_t k = 0; k < kLevels; ++k) {
      if (own_[k] != nullptr) below = own_[k];
      runs_[k] = below;
    }
  }

  // The table to dispatch through now: ActiveKernelLevel()'s, or the best one below it.
  const Table& Active() const { return *runs_[static_cast<std::size_t>(ActiveKernelLevel())]; }

  // The level's own table, null where this build has none; for tests and benchmarks, which may
  // call into it only where KernelMayRun(level).
  const Table* Own(KernelLevel level) const { return own_[static_cast<std::size_t>(level)]; }

 private:
  static constexpr std::size_t kLevels = std::size(kAllKernelLevels);
  const Table* own_[kLevels];
  const Table* runs_[kLevels] = {};
};

// Dispatches to level (never above the ceiling) until the object goes; for tests that compare
// the kernels of one process. Not for use from several threads at once.
class ScopedKernelLevel {
 public:
  explicit ScopedKernelLevel(KernelLevel level);
  ~ScopedKernelLevel();
  ScopedKernelLevel(const ScopedKernelLevel&) = delete;
  ScopedKernelLevel& operator=(const ScopedKernelLevel&) = delete;

 private:
  KernelLevel previous_;
};

}  // namespace mimkelv
