// In-memory speed of the GF(2^16) multiply-and-add kernels (on slices in the split layout), each
// level beside memcpy of the same size (the machine's memory speed for that size).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/cpu_features.h"
#include "par2/gf16_kernels.h"

namespace mimkelv::par2 {
namespace {

std::vector<std::uint8_t> Random(std::size_t n) {
  std::mt19937 rng(42);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

void MulAddAt(benchmark::State& state, KernelLevel level) {
  const Gf16Kernels* own = Gf16KernelTables().Own(level);
  if (!KernelMayRun(level)) {
    state.SkipWithError((std::string(KernelLevelName(level)) + ": " + KernelSkipReason(level)).c_str());
    return;
  }
  if (own == nullptr) {
    state.SkipWithError((std::string(KernelLevelName(level)) + ": not in this build").c_str());
    return;
  }
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> src = Random(n);
  std::vector<std::uint8_t> dst = Random(n);
  Gf16Factor f;
  PrepareFactor(0xBEEF, f);
  for (auto _ : state) {
    own->mul_add(f, src.data(), dst.data(), n);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void BM_MulAddScalar(benchmark::State& s) { MulAddAt(s, KernelLevel::kScalar); }
void BM_MulAddAvx2(benchmark::State& s) { MulAddAt(s, KernelLevel::kAvx2); }
void BM_MulAddAvx512(benchmark::State& s) { MulAddAt(s, KernelLevel::kAvx512); }

void BM_Memcpy(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> src = Random(n);
  std::vector<std::uint8_t> dst(n);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), n);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// A slice's stretch that a task works on (L1), and a whole slice of a large set (beyond L2).
#define SIZES ->Arg(16 << 10)->Arg(768000)  // both whole blocks of the split layout
BENCHMARK(BM_Memcpy) SIZES;
BENCHMARK(BM_MulAddScalar) SIZES;
BENCHMARK(BM_MulAddAvx2) SIZES;
BENCHMARK(BM_MulAddAvx512) SIZES;

}  // namespace
}  // namespace mimkelv::par2

BENCHMARK_MAIN();
