/*
 * Checks the yEnc block encoders against one another and against the line rule. Seeded random
 * input, with a chosen share of bytes that need escaping, runs through the scalar kernel, whose
 * line lengths are checked directly. Its output then becomes the expected result for the other
 * kernels and the dispatching entry, both in one call and in random blocks. A last test checks the
 * output size bound.
 */
#include "yenc/yenc_encode_kernel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/kernel_levels.h"
#include "yenc/yenc_kernels.h"

namespace mimkelv {
namespace {

using Kernel = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint8_t*, YencEncodeState&);

const Kernel kScalar = YencKernelTables().Own(KernelLevel::kScalar)->encode;

// Bytes whose encodings need an escape, plus ordinary ones, in the given share.
std::vector<std::uint8_t> Data(std::size_t n, unsigned critical_percent, unsigned seed) {
  // Encoding adds 42 modulo 256, so these become 0, 10, 13 and 61: NUL, LF, CR and '='.
  static constexpr std::uint8_t kCritical[] = {214, 224, 227, 19};
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) {
    b = rng() % 100 < critical_percent ? kCritical[rng() % 4] : static_cast<std::uint8_t>(rng());
  }
  return v;
}

// Encodes in blocks cut at the given sizes, carrying the column from call to call.
std::vector<std::uint8_t> EncodeInBlocks(Kernel kernel, const std::vector<std::uint8_t>& in,
                                         std::mt19937* cuts) {
  std::vector<std::uint8_t> out;
  YencEncodeState state;
  std::size_t i = 0;
  while (i < in.size()) {
    std::size_t n = in.size() - i;
    // The cut is 1 to 300 bytes, never 0, so each pass moves forward.
    if (cuts != nullptr) n = std::min<std::size_t>(n, (*cuts)() % 300 + 1);
    std::vector<std::uint8_t> buf(YencEncodeBound(n));
    buf.resize(kernel(in.data() + i, n, buf.data(), state));
    out.insert(out.end(), buf.begin(), buf.end());
    i += n;
  }
  return out;
}

TEST(YencEncodeKernelTest, ScalarKeepsLinesOf128OrEscapedPairsOf129) {
  const auto in = Data(100000, 10, 1);
  const auto out = EncodeInBlocks(kScalar, in, nullptr);
  std::size_t start = 0;
  std::size_t lines = 0;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    // An encoded 13 is escaped, so a CR here can only start a line break.
    if (out[i] != '\r') continue;
    ASSERT_EQ(out[i + 1], '\n');
    const std::size_t len = i - start;
    ASSERT_TRUE(len == 128 || (len == 129 && out[i - 2] == '=')) << "line " << lines;
    start = i + 2;
    ++lines;
  }
  // A line holds at most 128 input bytes, so 100000 bytes fill at least 781.
  EXPECT_GT(lines, 700u);
}

// The kernels this machine may run, scalar first, and the dispatching entry.
std::vector<Kernel> Kernels() {
  std::vector<Kernel> k;
  for (const auto& own : testing::KernelTablesToRun(YencKernelTables(), "yenc"))
    k.push_back(own.table->encode);
  k.push_back(YencEncodeBlock);
  return k;
}

TEST(YencEncodeKernelTest, EveryKernelAndEveryBlockingGivesTheSameBytes) {
  const std::vector<Kernel> kernels = Kernels();
  for (unsigned percent : {0u, 2u, 30u, 100u}) {
    for (std::size_t n :
         {0ul, 1ul, 31ul, 32ul, 33ul, 63ul, 64ul, 127ul, 128ul, 129ul, 4097ul, 100003ul}) {
      const auto in = Data(n, percent, static_cast<unsigned>(n + percent));
      const auto expected = EncodeInBlocks(kScalar, in, nullptr);
      for (std::size_t k = 0; k < kernels.size(); ++k) {
        // Reseeded for each kernel, so all of them get the same cuts.
        std::mt19937 cuts(static_cast<unsigned>(n));
        EXPECT_EQ(EncodeInBlocks(kernels[k], in, nullptr), expected)
            << "kernel " << k << ", " << percent << "% critical, " << n << " bytes";
        EXPECT_EQ(EncodeInBlocks(kernels[k], in, &cuts), expected)
            << "kernel " << k << ", " << percent << "% critical, " << n << " bytes in blocks";
      }
    }
  }
}

TEST(YencEncodeKernelTest, BoundHoldsForTheWorstInput) {
  // Every byte escaped and the column starting just short of a break.
  const std::vector<std::uint8_t> in(1000, 19);
  for (Kernel kernel : Kernels()) {
    YencEncodeState state{127};
    std::vector<std::uint8_t> out(YencEncodeBound(in.size()));
    // The first pair ends its line at 129; the other 999 fill 15 lines of 64 pairs. That makes
    // 2000 characters plus 16 breaks, 2032 bytes, and the bound must leave 64 more.
    EXPECT_LE(kernel(in.data(), in.size(), out.data(), state) + 64, out.size());
  }
}

}  // namespace
}  // namespace mimkelv
