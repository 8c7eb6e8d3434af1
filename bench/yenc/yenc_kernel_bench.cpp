// In-memory speed of the yEnc kernels, side by side with memcpy over the same sizes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/cpu_features.h"
#include "yenc/crc32.h"
#include "yenc/yenc_decode_kernel.h"
#include "yenc/yenc_encode_kernel.h"
#include "yenc/yenc_kernels.h"

namespace mimkelv {
namespace {

// Times the yEnc kernels over 1 MiB of pseudo-random bytes, with memcpy over the same bytes as the
// yardstick. The encode runs read those bytes, and the decode runs read the text that the scalar
// encoder makes from them, so every decode kernel gets identical input. Both buffers are built on
// first use and then shared unchanged. Each kernel is a template argument, from which its run
// derives the level that must be allowed before the kernel is called.
constexpr std::size_t kSize = 1 << 20;

const std::vector<std::uint8_t>& RandomData() {
  static const std::vector<std::uint8_t> data = [] {
    // The fixed seed gives the same bytes in every run, so rates from separate runs can be
    // compared.
    std::mt19937 rng(42);
    std::vector<std::uint8_t> v(kSize);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
  }();
  return data;
}

const std::vector<std::uint8_t>& EncodedData() {
  static const std::vector<std::uint8_t> text = [] {
    std::vector<std::uint8_t> t(YencEncodeBound(kSize));
    YencEncodeState state;
    t.resize(YencKernelTables()
                 .Own(KernelLevel::kScalar)
                 ->encode(RandomData().data(), kSize, t.data(), state));
    return t;
  }();
  return text;
}

// The level's own kernels; a level above what this machine may run, or one this build has no
// kernels of, is reported, not run.
const YencKernels* Own(KernelLevel level, benchmark::State& state) {
  const YencKernels* own = YencKernelTables().Own(level);
  if (!KernelMayRun(level)) {
    state.SkipWithError(
        (std::string(KernelLevelName(level)) + ": " + KernelSkipReason(level)).c_str());
  } else if (own == nullptr) {
    state.SkipWithError((std::string(KernelLevelName(level)) + ": not in this build").c_str());
  } else {
    return own;
  }
  return nullptr;
}

void BM_Memcpy(benchmark::State& state) {
  const auto& in = RandomData();
  std::vector<std::uint8_t> out(kSize);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), kSize);
    // Without this and the clobber below, the compiler could drop a copy whose result is never
    // read.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Memcpy);

// The CRC as the decoder takes it (folded where the processor may), and by tables alone.
void BM_Crc32(benchmark::State& state) {
  const auto& in = RandomData();
  for (auto _ : state) benchmark::DoNotOptimize(Crc32(0, in.data(), kSize));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Crc32);

void BM_Crc32Tables(benchmark::State& state) {
  const auto& in = RandomData();
  for (auto _ : state) benchmark::DoNotOptimize(Crc32Tables(0, in.data(), kSize));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Crc32Tables);

template <KernelLevel kLevel>
void BM_Encode(benchmark::State& state) {
  const YencKernels* own = Own(kLevel, state);
  if (own == nullptr) return;
  const auto kernel = own->encode;
  const auto& in = RandomData();
  std::vector<std::uint8_t> out(YencEncodeBound(kSize));
  for (auto _ : state) {
    YencEncodeState st;
    benchmark::DoNotOptimize(kernel(in.data(), kSize, out.data(), st));
    benchmark::ClobberMemory();
  }
  // Counted in input bytes, as a file's size is.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Encode<KernelLevel::kScalar>)->Name("BM_EncodeScalar");
BENCHMARK(BM_Encode<KernelLevel::kAvx2>)->Name("BM_EncodeAvx2");
BENCHMARK(BM_Encode<KernelLevel::kAvx512>)->Name("BM_EncodeAvx512");

// state.range(0): 1 for the newsreader variant, which also undoes doubled dots at line starts.
template <KernelLevel kLevel>
void BM_Decode(benchmark::State& state) {
  const YencKernels* own = Own(kLevel, state);
  if (own == nullptr) return;
  const auto kernel = own->decode;
  const auto& in = EncodedData();
  std::vector<std::uint8_t> out(in.size());
  for (auto _ : state) {
    YencDecodeState st;
    st.newsreader = state.range(0) != 0;
    benchmark::DoNotOptimize(kernel(in.data(), in.size(), true, out.data(), st));
    benchmark::ClobberMemory();
  }
  // Counted in encoded bytes read, as a posting's size is.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Decode<KernelLevel::kScalar>)
    ->Name("BM_DecodeScalar")
    ->ArgName("newsreader")
    ->Arg(0)
    ->Arg(1);
BENCHMARK(BM_Decode<KernelLevel::kAvx2>)
    ->Name("BM_DecodeAvx2")
    ->ArgName("newsreader")
    ->Arg(0)
    ->Arg(1);
BENCHMARK(BM_Decode<KernelLevel::kAvx512>)
    ->Name("BM_DecodeAvx512")
    ->ArgName("newsreader")
    ->Arg(0)
    ->Arg(1);

}  // namespace
}  // namespace mimkelv

BENCHMARK_MAIN();
