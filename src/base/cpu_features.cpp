/*
 * Finds which kernel level the processor supports, lets an environment variable lower it, and
 * reports the outcome as text. Detection and the variable are evaluated once, in TheChoice, and
 * give a fixed ceiling. The active level is a separate atomic that starts from that ceiling and
 * that ScopedKernelLevel changes for a while, never above it.
 */
#include "base/cpu_features.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace mimkelv {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// __builtin_cpu_supports also checks that the operating system saves the wide registers.
bool HasAvx2Level() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
// Includes the AVX2 test so that each level implies the ones below it; the comparisons with <= and
// std::min elsewhere depend on that and on ascending enumerators.
bool HasAvx512Level() {
  return HasAvx2Level() && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
}
bool HasClmul() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}
#else
bool HasAvx2Level() { return false; }
bool HasAvx512Level() { return false; }
bool HasClmul() { return false; }
#endif

struct Choice {
  KernelLevel best = KernelLevel::kScalar;  // what the processor supports
  std::string asked;                        // the variable's value, when set
  KernelChoice chosen;
};

// The static is initialized once, even when several threads arrive together, so changing the
// variable after the first call has no effect.
const Choice& TheChoice() {
  static const Choice choice = [] {
    Choice c;
    c.best = HasAvx512Level() ? KernelLevel::kAvx512
             : HasAvx2Level() ? KernelLevel::kAvx2
                              : KernelLevel::kScalar;
    const char* asked = std::getenv(kKernelVariable);
    // Copied because the environment's own string may change later, while KernelSkipReason still
    // needs the value.
    if (asked) c.asked = asked;
    c.chosen = ChooseKernelLevel(c.best, asked);
    return c;
  }();
  return choice;
}

}  // namespace

namespace cpu_internal {
std::atomic<int> active_level{-1};

int FirstActiveLevel() {
  int expected = -1;
  // Replaces only the unset -1: a level stored meanwhile by another thread or a ScopedKernelLevel
  // stays, and the load returns that one.
  active_level.compare_exchange_strong(expected, static_cast<int>(KernelCeiling()));
  return active_level.load();
}
}  // namespace cpu_internal

const char* KernelLevelName(KernelLevel level) {
  switch (level) {
    case KernelLevel::kScalar:
      return "scalar";
    case KernelLevel::kAvx2:
      return "avx2";
    case KernelLevel::kAvx512:
      return "avx512";
  }
  return "scalar";
}

// The request can lower the level but not raise it. With best at AVX2, "scalar" gives scalar,
// "avx512" gives AVX2 with a note saying so, and an unknown name gives AVX2 with another note.
// Unset or empty leaves best and an empty note.
KernelChoice ChooseKernelLevel(KernelLevel best, const char* asked) {
  KernelChoice choice{best, {}};
  if (asked == nullptr || *asked == '\0') return choice;
  const std::string head = std::string(kKernelVariable) + "=" + asked + ": ";
  for (KernelLevel level : kAllKernelLevels) {
    if (std::string_view(asked) != KernelLevelName(level)) continue;
    choice.level = std::min(level, best);
    choice.note = head + (level > best ? "not supported by this processor, using " : "using ") +
                  KernelLevelName(choice.level);
    return choice;
  }
  choice.note = head + "not a kernel level, using " + KernelLevelName(best);
  return choice;
}

bool CpuSupports(KernelLevel level) { return level <= TheChoice().best; }

bool CpuSupportsClmul() {
  static const bool has = HasClmul();
  return has;
}

KernelLevel KernelCeiling() { return TheChoice().chosen.level; }

std::string KernelChoiceNote() { return TheChoice().chosen.note; }

std::vector<KernelLevel> RunnableKernelLevels() {
  std::vector<KernelLevel> levels;
  for (KernelLevel level : kAllKernelLevels)
    if (level <= KernelCeiling()) levels.push_back(level);
  return levels;
}

std::string KernelSkipReason(KernelLevel level) {
  if (level <= KernelCeiling()) return {};
  // Tested before the variable, since a level the processor lacks is out of reach whatever was
  // asked. Past this point only a recognized request can have lowered the ceiling, so asked holds
  // its name.
  if (!CpuSupports(level)) return "not supported";
  return std::string(kKernelVariable) + "=" + TheChoice().asked;
}

std::string KernelsRunLine() {
  std::string run, skipped;
  for (KernelLevel level : kAllKernelLevels) {
    if (level <= KernelCeiling()) {
      if (!run.empty()) run += ' ';
      run += KernelLevelName(level);
      continue;
    }
    if (!skipped.empty()) skipped += ", ";
    skipped += std::string(KernelLevelName(level)) + " (" + KernelSkipReason(level) + ")";
  }
  return "kernels run: " + run + "; skipped: " + (skipped.empty() ? "none" : skipped);
}

// The level is shared by the whole process, so other threads see the change too. Nested scopes
// must end in reverse order, or a destructor puts back the wrong level.
ScopedKernelLevel::ScopedKernelLevel(KernelLevel level) : previous_(ActiveKernelLevel()) {
  cpu_internal::active_level.store(static_cast<int>(std::min(level, KernelCeiling())));
}

ScopedKernelLevel::~ScopedKernelLevel() {
  cpu_internal::active_level.store(static_cast<int>(previous_));
}

}  // namespace mimkelv
