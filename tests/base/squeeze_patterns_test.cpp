#include "base/squeeze_patterns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace mimkelv {
namespace {

// Applying a pattern as a byte shuffle does: index bytes pick, 0x80 gives zero.
std::vector<std::uint8_t> Shuffle(const SqueezePattern& pattern, const std::uint8_t* bytes) {
  std::vector<std::uint8_t> out(16);
  for (int k = 0; k < 16; ++k) out[k] = pattern[k] & 0x80 ? 0 : bytes[pattern[k] & 15];
  return out;
}

TEST(SqueezePatterns, EveryMaskKeepsItsBytesInOrderAndZerosTheRest) {
  const SqueezePattern* patterns = SqueezePatterns();
  std::uint8_t bytes[16];
  for (int k = 0; k < 16; ++k) bytes[k] = static_cast<std::uint8_t>(0xA0 + k);
  for (unsigned mask = 0; mask < 65536; ++mask) {
    std::vector<std::uint8_t> want;
    for (int k = 0; k < 16; ++k) {
      if (mask & (1u << k)) want.push_back(bytes[k]);
    }
    want.resize(16, 0);
    ASSERT_EQ(Shuffle(patterns[mask], bytes), want) << "mask " << mask;
  }
  EXPECT_EQ(SqueezePatterns(), patterns);  // made once
}

}  // namespace
}  // namespace mimkelv
