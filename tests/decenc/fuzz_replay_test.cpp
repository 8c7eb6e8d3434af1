// Replays a fuzz target's corpus and every decoder fixture through the target's entry point, so
// that each build re-runs what fuzzing once found interesting. A target traps on a fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Defined by the targets that run every kernel level (fuzz/support/fuzz_kernels.h).
extern "C" __attribute__((weak)) const char* MimkelvFuzzKernelsRun();

namespace {

namespace fs = std::filesystem;

TEST(MIMKELV_FUZZ_SUITE, CorpusAndFixturesRunClean) {
  std::size_t replayed = 0;
  for (const fs::path& dir :
       {fs::path(MIMKELV_FUZZ_CORPUS), fs::path(MIMKELV_TEST_DATA) / "decenc"}) {
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path());
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0u);
  if (MimkelvFuzzKernelsRun) std::printf("%s\n", MimkelvFuzzKernelsRun());
}

}  // namespace
