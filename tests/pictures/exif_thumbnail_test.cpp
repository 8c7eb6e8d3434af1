/*
 * Checks what is read from a JPEG's Exif block: the orientation and the embedded thumbnail. The
 * blocks are built by WithExif and put into a tiny JPEG, sound at first, then with one value
 * astray, then cut short. Whatever cannot be used falls back to orientation 1 and an empty
 * thumbnail, each independently of the other.
 */
#include "pictures/exif_thumbnail.h"

#include <gtest/gtest.h>

#include "pictures/exif_fixtures.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ExifBlock;

const std::string kEmbedded = std::string("\xFF\xD8", 2) + "tiny jpeg" + "\xFF\xD9";
// A JPEG start with a JFIF segment, then the picture's data.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\x00\x06JFIF\xFF\xDA\x00\x02zz", 16);

TEST(ParseExif, OrientationAndEmbeddedThumbnailOrTheDefaults) {
  // Values left out of a row take the defaults of ExifBlock. The last row moves the start by 1 and
  // shortens the length by 1, so the range still ends inside the block but no longer begins with a
  // JPEG's first byte.
  const struct {
    const char* what;
    ExifBlock block;
    int orientation;
    bool thumbnail;
  } cases[] = {
      {"little-endian", {false, 6, kEmbedded}, 6, true},
      {"big-endian", {true, 8, kEmbedded}, 8, true},
      {"no IFD1", {false, 3, ""}, 3, false},
      {"no orientation", {false, 0, kEmbedded}, 1, true},
      {"orientation out of range", {false, 9, kEmbedded}, 1, true},
      {"not JPEG compressed", {false, 1, kEmbedded, 1}, 1, false},
      {"no compression entry", {false, 1, kEmbedded, 0}, 1, true},
      {"offset past the block", {false, 1, kEmbedded, 6, 1000}, 1, false},
      {"length past the block", {false, 1, kEmbedded, 6, 0, 1}, 1, false},
      {"offset not at a JPEG", {false, 1, kEmbedded, 6, 1, -1}, 1, false},
  };
  for (const auto& c : cases) {
    const ExifData exif = ParseExif(testing::WithExif(kJpeg, c.block));
    EXPECT_EQ(exif.orientation, c.orientation) << c.what;
    EXPECT_EQ(exif.thumbnail, c.thumbnail ? kEmbedded : std::string()) << c.what;
  }
}

TEST(ParseExif, DamagedOrForeignInputGivesTheDefaults) {
  const std::string good = testing::WithExif(kJpeg, {false, 6, kEmbedded});
  // Cut anywhere inside the Exif block (the picture's 6 bytes follow it): nothing of it is taken.
  for (std::size_t cut = 0; cut < good.size() - 6; ++cut) {
    // The longest cut leaves the block one byte short, and even then the orientation, which lies
    // well before the cut, is not taken.
    const ExifData exif = ParseExif(std::string_view(good).substr(0, cut));
    EXPECT_TRUE(exif.thumbnail.empty()) << cut;
    EXPECT_EQ(exif.orientation, 1) << cut;
  }
  // Cut exactly at the block's end, everything is there again, so the limit is not one byte too
  // strict.
  EXPECT_EQ(ParseExif(std::string_view(good).substr(0, good.size() - 6)).thumbnail, kEmbedded);
  // The fourth has a segment length of 1, less than the two bytes the length field itself takes.
  const std::string foreign[] = {"", "GIF89a", std::string("\xFF\xD8\x00\x00", 4),
                                 std::string("\xFF\xD8\xFF\xE1\x00\x01", 6),
                                 std::string("\xFF\xD8\xFF\xE1\x00\x0AExif\0\0MM", 14)};
  for (const std::string& f : foreign) {
    const ExifData exif = ParseExif(f);
    EXPECT_EQ(exif.orientation, 1);
    EXPECT_TRUE(exif.thumbnail.empty());
  }
}

TEST(ReadExif, ReadsTheFilesHead) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("p.jpg"), testing::WithExif(kJpeg, {true, 5, kEmbedded}));
  const ExifData exif = ReadExif(dir.File("p.jpg"));
  EXPECT_EQ(exif.orientation, 5);
  EXPECT_EQ(exif.thumbnail, kEmbedded);
  // A file that cannot be opened gives an empty thumbnail and no exception.
  EXPECT_TRUE(ReadExif(dir.File("missing.jpg")).thumbnail.empty());
}

}  // namespace
}  // namespace mimkelv
