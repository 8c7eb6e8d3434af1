/*
 * Checks the CRC shortcuts against Crc32 run over the same bytes in full, both when a window
 * slides and when zeros are appended.
 */
#include "par2/rolling_crc.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "yenc/crc32.h"

namespace mimkelv::par2 {
namespace {

TEST(RollingCrc, EveryWindowAsItsOwnCrc) {
  std::mt19937 rng(5);
  std::vector<std::uint8_t> data(3000);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  for (std::size_t window : {1u, 4u, 64u, 1000u}) {
    const RollingCrc rolling(window);
    std::uint32_t reg = RollingCrc::Register(Crc32(0, data.data(), window));
    // Each step drops data[p] and takes in data[p + window], so the bound stops at the last byte
    // that can still enter.
    for (std::size_t p = 0; p + window < data.size(); ++p) {
      reg = rolling.Slide(reg, data[p], data[p + window]);
      // The rolling register is the complement of the finished CRC, hence the ~.
      ASSERT_EQ(~reg, Crc32(0, data.data() + p + 1, window)) << "window " << window << " at " << p + 1;
    }
  }
}

TEST(RollingCrc, ZerosAppendedAsIfFed) {
  std::vector<std::uint8_t> data(5000, 0);
  data[0] = 0x5A;
  data[1] = 0xC3;
  // 4998 zeros and the 2 leading bytes use up the 5000 exactly.
  for (std::size_t zeros : {0u, 1u, 7u, 4998u}) {
    EXPECT_EQ(Crc32Zeros(Crc32(0, data.data(), 2), zeros), Crc32(0, data.data(), 2 + zeros))
        << zeros;
  }
}

}  // namespace
}  // namespace mimkelv::par2
