/*
 * Checks the making of thumbnails, from the size a picture is scaled to, through the 81 x 61
 * bitmap, to the 24-bit BMP field that stores it. MakeThumbnailFields runs the whole path for many
 * pictures and keeps one result for each path.
 */
#include "pictures/thumbnail.h"

#include <gtest/gtest.h>

#include "fakes/fake_picture_loader.h"

namespace mimkelv {
namespace {

TEST(ThumbnailTest, TargetSizes) {
  // A picture at least as wide as tall gets width 100, others height 80, and the other side
  // follows in proportion: 400 x 300 gives 100 x 75. A side that would vanish is held at 1, as
  // 1000 x 1 shows, while an empty picture stays empty.
  const struct {
    PictureSize natural, target;
  } cases[] = {
      {{400, 300}, {100, 75}}, {{300, 400}, {60, 80}},  {{500, 500}, {100, 100}},
      {{1000, 1}, {100, 1}},   {{3, 1000}, {1, 80}},    {{4000, 3000}, {100, 75}},
      {{333, 200}, {100, 60}},  // 60.06
      {{200, 333}, {48, 80}},   // 48.048
      {{0, 10}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThumbnailTarget(c.natural), c.target) << c.natural.width << "x" << c.natural.height;
  }
}

// The fake loader gives grey pictures; the bitmap keeps what fits of them on white.
TEST(ThumbnailTest, BitmapKeepsTheTopLeftOnTheBackground) {
  testing::FakePictureLoader loader;
  loader.sizes["land.jpg"] = {400, 300};
  loader.sizes["port.jpg"] = {300, 400};
  const struct {
    const char* path;
    int grey_w, grey_h;
  } cases[] = {{"land.jpg", 81, 61}, {"port.jpg", 60, 61}};
  // 400 x 300 scales to 100 x 75 and covers the whole bitmap; 300 x 400 scales to 60 x 80, which
  // leaves 21 white columns on the right.
  for (const auto& c : cases) {
    const auto t = MakeThumbnail(loader, c.path);
    ASSERT_TRUE(t) << c.path;
    ASSERT_EQ(t->width, 81);
    ASSERT_EQ(t->height, 61);
    int grey_w = 0, grey_h = 0;
    for (int x = 0; x < 81; ++x) grey_w += t->pixels[x] == 0xFF808080u;
    for (int y = 0; y < 61; ++y) grey_h += t->pixels[static_cast<std::size_t>(y) * 81] == 0xFF808080u;
    EXPECT_EQ(grey_w, c.grey_w) << c.path;
    EXPECT_EQ(grey_h, c.grey_h) << c.path;
    if (c.grey_w < 81) {
      EXPECT_EQ(t->pixels[80], kThumbnailBackground);
    }
  }
  EXPECT_FALSE(MakeThumbnail(loader, "missing.jpg"));
}

TEST(ThumbnailTest, BmpIsTheWholeFieldWithBottomUpPaddedRows) {
  Picture p{81, 61, std::vector<std::uint32_t>(81 * 61, 0xFFFFFFFFu)};
  p.pixels[0] = 0xFF112233u;                // top-left
  p.pixels[60 * 81 + 80] = 0xFFAABBCCu;     // bottom-right
  const std::string bmp = EncodeBmp24(p);
  ASSERT_EQ(bmp.size(), kThumbnailFieldSize);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // 81 pixels of 3 bytes are 243, padded to 244; 61 such rows and the 54 header bytes make 14938,
  // stored low byte first.
  EXPECT_EQ(static_cast<unsigned char>(bmp[2]) | static_cast<unsigned char>(bmp[3]) << 8, 14938);
  EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
  // The first stored row is the bottom one: its last pixel at 54 + 240, then one padding byte.
  EXPECT_EQ(bmp.substr(54 + 240, 4), std::string("\xCC\xBB\xAA\0", 4));
  // The last stored row is the top one.
  EXPECT_EQ(bmp.substr(54 + 60 * 244, 3), "\x33\x22\x11");
}

TEST(ThumbnailTest, FieldsOfManyPicturesKeepTheirOrderOnSeveralThreads) {
  testing::FakePictureLoader loader;
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    paths.push_back("p" + std::to_string(i));
    if (i % 3 != 0) loader.sizes[paths.back()] = {100 + i, 50};
  }
  const auto fields = MakeThumbnailFields(loader, paths, nullptr, 4);
  // Every third path is unknown to the loader and fails. Its place stays empty, so fields[i] still
  // belongs to paths[i].
  ASSERT_EQ(fields.size(), 40u);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(fields[i].has_value(), i % 3 != 0) << i;
    if (fields[i]) {
      EXPECT_EQ(fields[i]->size(), kThumbnailFieldSize);
    }
  }
}

}  // namespace
}  // namespace mimkelv
