/*
 * Checks shrinking by area, where each new pixel is the mean of the old area it covers, with
 * partly covered pixels counted by their share. One test runs a table of tightly packed images;
 * the other uses rows with padding to check the strides.
 */
#include "pictures/area_shrink.h"

#include <gtest/gtest.h>

#include <vector>

namespace mimkelv {
namespace {

struct ShrinkCase {
  const char* what;
  int w, h, channels;
  std::vector<std::uint8_t> from;  // rows packed
  int to_w, to_h;
  std::vector<std::uint8_t> want;
};

TEST(ShrinkByArea, AveragesTheAreaUnderEachNewPixel) {
  // In three to two, a new pixel covers one and a half old ones: (0 + 45) / 1.5 = 30 and (45 +
  // 180) / 1.5 = 150. In four to one, 3 / 4 rounds up to 1.
  const ShrinkCase cases[] = {
      {"the same size", 2, 1, 1, {7, 9}, 2, 1, {7, 9}},
      {"four to one, rounded", 2, 2, 1, {0, 1, 1, 1}, 1, 1, {1}},
      {"three to two across: halves of the middle pixel", 3, 1, 1, {0, 90, 180}, 2, 1, {30, 150}},
      {"three to two down", 1, 3, 1, {0, 90, 180}, 1, 2, {30, 150}},
      {"four bytes a pixel, each on its own",
       2,
       1,
       4,
       {10, 20, 30, 255, 20, 40, 60, 255},
       1,
       1,
       {15, 30, 45, 255}},
      {"white stays white",
       5,
       3,
       1,
       std::vector<std::uint8_t>(15, 255),
       2,
       2,
       {255, 255, 255, 255}},
  };
  for (const ShrinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> got(static_cast<std::size_t>(c.to_w) * c.to_h * c.channels, 1);
    ShrinkByArea(c.from.data(), c.w, c.h, static_cast<std::size_t>(c.w) * c.channels, c.channels,
                 got.data(), c.to_w, c.to_h, static_cast<std::size_t>(c.to_w) * c.channels);
    EXPECT_EQ(got, c.want);
  }
}

// Rows further apart than their pixels, on both sides: the padding is never read or written.
TEST(ShrinkByArea, KeepsToTheRowsItIsGiven) {
  const std::vector<std::uint8_t> from = {100, 200, 99, 99,  //
                                          100, 200, 99, 99};
  std::vector<std::uint8_t> to = {0, 0, 7, 7};
  ShrinkByArea(from.data(), 2, 2, 4, 1, to.data(), 1, 1, 4);
  // The mean of 100, 200, 100 and 200. Reading the 99s would change it, and writing past the one
  // pixel would change the 0 or the 7s.
  EXPECT_EQ(to, (std::vector<std::uint8_t>{150, 0, 7, 7}));
}

}  // namespace
}  // namespace mimkelv
