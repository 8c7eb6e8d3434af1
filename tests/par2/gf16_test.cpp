/*
 * Checks 16-bit field arithmetic against slow reference code kept in the tests themselves. SlowMul
 * works straight from the reduction polynomial and is the yardstick both for GfMul and for the
 * slice kernels. The kernels run level by level while the scalar table converts the accumulator in
 * and out of the split layout, so a mismatch points at the level being run. Matrix inversion is
 * checked by multiplying back with GfMul. The random input comes from fixed seeds, so a failure
 * repeats.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "par2/gf16.h"
#include "par2/gf16_kernels.h"
#include "par2/gf16_matrix.h"
#include "support/kernel_levels.h"

namespace mimkelv::par2 {
namespace {

// Multiplication the long way: shift and add, reducing by the generator.
std::uint16_t SlowMul(std::uint16_t a, std::uint16_t b) {
  // x has 32 bits so that the bit a shift pushes out of the low 16 can still be seen: 0x8000 times
  // 2 becomes 0x10000, and the XOR with 0x1100B clears that bit and leaves 0x100B.
  std::uint32_t r = 0, x = a;
  for (int i = 0; i < 16; ++i) {
    if (b & (1u << i)) r ^= x;
    x <<= 1;
    if (x & 0x10000) x ^= 0x1100B;
  }
  return static_cast<std::uint16_t>(r);
}

TEST(Gf16, ProductsAgreeWithShiftAndAddAndDivisionUndoesThem) {
  std::mt19937 rng(7);
  const std::uint16_t edges[] = {0, 1, 2, 0x8000, 0xFFFF, 0x100B};
  for (std::uint16_t a : edges) {
    for (std::uint16_t b : edges) EXPECT_EQ(GfMul(a, b), SlowMul(a, b)) << a << " * " << b;
  }
  for (int i = 0; i < 20000; ++i) {
    // The | 1 keeps b from being 0, since a product with 0 could not be divided back into a.
    const auto a = static_cast<std::uint16_t>(rng()), b = static_cast<std::uint16_t>(rng() | 1);
    ASSERT_EQ(GfMul(a, b), SlowMul(a, b)) << a << " * " << b;
    ASSERT_EQ(GfDiv(GfMul(a, b), b), a);
  }
  EXPECT_EQ(GfPow(2, 16), 0x100B);
  EXPECT_EQ(GfPow(3, 65535), 1);  // the multiplicative group's order
  EXPECT_EQ(GfPow(0, 0), 1);
  EXPECT_EQ(GfPow(0, 5), 0);
}

TEST(Gf16, InputConstantsArePowersOfTwoWithLogsCoprimeTo65535) {
  // 2^1, 2^2, 2^4, 2^7, 2^8, 2^11, 2^13, 2^14, 2^16, 2^19, 2^22: 3, 5, 6, 9, 10, 12, 15, ... skipped
  const std::uint16_t first[] = {2, 4, 16, 128, 256, 2048, 8192, 16384, 4107, 32856, 17132};
  for (std::uint32_t i = 0; i < std::size(first); ++i) EXPECT_EQ(InputConstant(i), first[i]) << i;
  // The last of them: 2^65534, whose log is the largest below 65535 coprime to it.
  EXPECT_EQ(InputConstant(kMaxInputSlices - 1), GfPow(2, 65534));
}

// Each level's kernels on slices in the split layout: the layout made and undone as the scalar
// code does, and the multiply-and-add as word-by-word products would give.
TEST(Gf16Kernels, EveryLevelMultipliesAndAddsAsWordByWord) {
  std::mt19937 rng(11);
  const std::size_t sizes[] = {0, kSplitBlock, 2 * kSplitBlock, 16384 + kSplitBlock};
  const std::uint16_t factors[] = {0, 1, 2, 0x8000, 0xFFFF, 0x1234, 0xBEEF};
  const Gf16Kernels& scalar = *Gf16KernelTables().Own(KernelLevel::kScalar);
  for (const auto& run : testing::KernelTablesToRun(Gf16KernelTables(), "par2")) {
    for (std::size_t n : sizes) {
      std::vector<std::uint8_t> src(n), dst(n);
      for (auto& b : src) b = static_cast<std::uint8_t>(rng());
      for (auto& b : dst) b = static_cast<std::uint8_t>(rng());
      std::vector<std::uint8_t> split(n), want_split(n), back(n);
      run.table->to_split(src.data(), split.data(), n);
      scalar.to_split(src.data(), want_split.data(), n);
      // Undoing its own layout is not enough for a level: the steps below mix its mul_add with the
      // scalar conversions, so the split bytes themselves must agree.
      ASSERT_EQ(split, want_split) << KernelLevelName(run.level) << " n=" << n;
      run.table->from_split(split.data(), back.data(), n);
      ASSERT_EQ(back, src) << KernelLevelName(run.level) << " n=" << n;
      for (std::uint16_t value : factors) {
        std::vector<std::uint8_t> want = dst;
        // Words are read low byte first. Writing the bound as i + 1 < n keeps the loop from
        // running at n = 0, where n - 1 would wrap round.
        for (std::size_t i = 0; i + 1 < n; i += 2) {
          const std::uint16_t p =
              SlowMul(value, static_cast<std::uint16_t>(src[i] | src[i + 1] << 8));
          want[i] ^= static_cast<std::uint8_t>(p);
          want[i + 1] ^= static_cast<std::uint8_t>(p >> 8);
        }
        Gf16Factor f;
        PrepareFactor(value, f);
        std::vector<std::uint8_t> acc(n), got(n);
        // The accumulator starts from dst and not from zeros, so a kernel that overwrites instead
        // of adding is caught.
        scalar.to_split(dst.data(), acc.data(), n);
        run.table->mul_add(f, split.data(), acc.data(), n);
        scalar.from_split(acc.data(), got.data(), n);
        ASSERT_EQ(got, want) << KernelLevelName(run.level) << " n=" << n << " factor=" << value;
      }
    }
  }
}

TEST(Gf16Matrix, InverseTimesMatrixIsIdentityAndSingularIsRefused) {
  std::mt19937 rng(3);
  for (std::size_t n : {1u, 2u, 5u, 17u}) {
    GfMatrix m{n, std::vector<std::uint16_t>(n * n)};
    // A random matrix can be singular, though rarely. The fixed seed draws the same ones on each
    // run; another seed or size could draw one that Invert rightly refuses.
    for (auto& v : m.at) v = static_cast<std::uint16_t>(rng());
    const auto inv = Invert(m);
    ASSERT_TRUE(inv) << n;
    for (std::size_t r = 0; r < n; ++r) {
      for (std::size_t c = 0; c < n; ++c) {
        std::uint16_t v = 0;
        for (std::size_t k = 0; k < n; ++k) v ^= GfMul(m(r, k), (*inv)(k, c));
        ASSERT_EQ(v, r == c ? 1 : 0) << n << " " << r << "," << c;
      }
    }
  }
  // A row that is another times 3.
  GfMatrix s{3, {1, 2, 3, 4, 5, 6, 0, 0, 0}};
  // The third row becomes 3, 6, 5 (3 times 3 is 5 without carries), so it depends on the first and
  // no inverse exists.
  for (std::size_t c = 0; c < 3; ++c) s(2, c) = GfMul(3, s(0, c));
  EXPECT_FALSE(Invert(s));
}

}  // namespace
}  // namespace mimkelv::par2
