// The DC preview's refusals: kinds of JPEG it leaves to the general decoder, and damaged files
// (tables, sizes, a marker or the end inside the data), which give nothing rather than a guess.
// Its pixels against the image reader's are in tests/pictures/ui.
#include "pictures/jpeg_dc_preview.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

// MIMKELV_TEST_DATA has to be defined by the build as a string holding the test data directory.
std::string Fixture(const std::string& name) {
  return testing::ReadFile(std::string(MIMKELV_TEST_DATA) + "/pictures/dc/" + name);
}

std::optional<JpegDcPreview> Decode(const std::string& bytes) {
  MemorySource source(bytes);
  return DecodeJpegDcPreview(source);
}

// Where a marker's segment starts (its 0xFF), or npos.
std::size_t Segment(const std::string& jpeg, unsigned char marker) {
  // A plain byte search from the start, which also matches inside a segment's payload. It suits
  // files where the first such pair is the real marker.
  return jpeg.find(std::string{'\xFF', static_cast<char>(marker)});
}

// The first byte of the entropy-coded data.
std::size_t ScanData(const std::string& jpeg) {
  const std::size_t sos = Segment(jpeg, 0xDA);
  // The length is big-endian and counts its own two bytes but not the marker. Bytes 00 0C give 12,
  // so the data starts at sos + 14. The casts keep bytes of 0x80 and above from turning negative.
  const auto length = static_cast<std::size_t>((static_cast<unsigned char>(jpeg[sos + 2]) << 8) |
                                               static_cast<unsigned char>(jpeg[sos + 3]));
  return sos + 2 + length;
}

TEST(JpegDcPreviewTest, TakesSequentialGreyAndThreeComponentFilesAtAnEighthRoundedUp) {
  const struct {
    const char* file;
    int width, height;
  } cases[] = {
      {"magick-444.jpg", 203, 157},          {"magick-422.jpg", 203, 157},
      {"magick-420.jpg", 203, 157},          {"magick-440.jpg", 203, 157},
      {"magick-grey.jpg", 203, 157},         {"magick-420-1001x777.jpg", 1001, 777},
      {"cjpeg-restart-rows.jpg", 203, 157},  {"cjpeg-restart-blocks.jpg", 203, 157},
      {"cjpeg-rgb.jpg", 203, 157},           {"pil-420-optimized.jpg", 203, 157},
      {"pil-422.jpg", 203, 157},
  };
  for (const auto& c : cases) {
    const auto preview = Decode(Fixture(c.file));
    ASSERT_TRUE(preview.has_value()) << c.file;
    EXPECT_EQ(preview->natural_width, c.width) << c.file;
    EXPECT_EQ(preview->natural_height, c.height) << c.file;
    const Picture& p = preview->picture;
    // Rounding up keeps the partial block at the edge: 203 gives 210 / 8 = 26 and 157 gives 164 /
    // 8 = 20, while 1001 x 777 gives 126 x 98.
    EXPECT_EQ(p.width, (c.width + 7) / 8) << c.file;
    EXPECT_EQ(p.height, (c.height + 7) / 8) << c.file;
    ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height) << c.file;
    // The top byte is alpha and must be opaque. ASSERT stops at the first bad pixel instead of
    // reporting thousands.
    for (const std::uint32_t px : p.pixels) ASSERT_EQ(px >> 24, 0xFFu) << c.file;
  }
}

TEST(JpegDcPreviewTest, LeavesProgressiveArithmeticAndCmykFilesToTheReader) {
  for (const char* file :
       {"refused-progressive.jpg", "refused-arithmetic.jpg", "refused-cmyk.jpg"}) {
    EXPECT_FALSE(Decode(Fixture(file)).has_value()) << file;
  }
}

TEST(JpegDcPreviewTest, AFileCutAnywhereBeforeTheEndOfItsDataGivesNothing) {
  for (const char* file : {"magick-420.jpg", "cjpeg-restart-blocks.jpg", "magick-grey.jpg"}) {
    const std::string whole = Fixture(file);
    // Shows that the fixture decodes when whole, so the refusals below come from the cut.
    ASSERT_TRUE(Decode(whole).has_value()) << file;
    // Without the end marker the data is still whole.
    EXPECT_TRUE(Decode(whole.substr(0, whole.size() - 2)).has_value()) << file;
    // Steps of 97 bytes, starting with an empty file, land in headers, tables and data without
    // trying each length.
    for (std::size_t cut = 0; cut < whole.size() - 2; cut += 97)
      EXPECT_FALSE(Decode(whole.substr(0, cut)).has_value()) << file << " cut at " << cut;
    // The end marker takes 2 bytes, so dropping 3 also removes the last byte of picture data.
    EXPECT_FALSE(Decode(whole.substr(0, whole.size() - 3)).has_value()) << file;
  }
}

TEST(JpegDcPreviewTest, DamagedHeadersAndDataGiveNothing) {
  const std::string good = Fixture("magick-420.jpg");
  const std::string restarts = Fixture("cjpeg-restart-rows.jpg");
  const std::size_t sof = Segment(good, 0xC0), dht = Segment(good, 0xC4);
  // A marker that was not found must stop the test here: npos + 5 wraps round to 4 and would patch
  // unrelated bytes.
  ASSERT_NE(sof, std::string::npos);
  ASSERT_NE(dht, std::string::npos);
  // Overwrites as many bytes as it is given, so the file keeps its size and later offsets stay
  // valid.
  const auto patched = [](std::string jpeg, std::size_t at, std::string bytes) {
    jpeg.replace(at, bytes.size(), bytes);
    return jpeg;
  };
  // From the 0xFF of the frame header, precision is at +4, height at +5, width at +7 and the first
  // component's sampling at +11. 0x3E80 is 16000. In the Huffman segment +2 is the length and +5
  // the number of 1-bit codes; three cannot exist, as one bit gives two. Strings with zero bytes
  // need an explicit length, or they would end at the first zero.
  const struct {
    const char* what;
    std::string jpeg;
  } cases[] = {
      {"no start of image", good.substr(2)},
      {"65535 x 65535", patched(good, sof + 5, "\xFF\xFF\xFF\xFF")},
      // Within the pixel bound, but far more blocks than the file has bits for.
      {"16000 x 16000", patched(good, sof + 5, "\x3E\x80\x3E\x80")},
      {"no height (a DNL marker would give it)", patched(good, sof + 5, std::string("\0\0", 2))},
      {"12 bits", patched(good, sof + 4, "\x0C")},
      {"sampling 3x1", patched(good, sof + 11, "\x31")},
      {"a segment running past the file", patched(good, dht + 2, "\xFF\xF0")},
      {"Huffman counts that are no prefix code", patched(good, dht + 5, "\x03")},
      {"a marker in the data", patched(good, ScanData(good) + 200, "\xFF\xD9")},
      {"a restart marker out of turn", patched(restarts, Segment(restarts, 0xD0), "\xFF\xD3")},
      {"a restart marker missing",
       patched(restarts, Segment(restarts, 0xD0), std::string("\x12\x00", 2))},
  };
  for (const auto& c : cases) EXPECT_FALSE(Decode(c.jpeg).has_value()) << c.what;
}

}  // namespace
}  // namespace mimkelv
