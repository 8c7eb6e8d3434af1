// Our encoder's postings come back whole through our decoder, lines that end in two 246 bytes
// (two blanks) included.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "yenc/yenc_decoder.h"
#include "yenc/yenc_encoder.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

enum class Kind { kRandom, kPairAtLineEnds, kMostlyBlanks };

constexpr unsigned char kBlank = 246;  // encodes to " "

bool Escaped(unsigned char b) {
  const auto e = static_cast<unsigned char>(b + 42);
  return e == 0 || e == 10 || e == 13 || e == 61;
}

// kPairAtLineEnds follows the encoder's count of 128 characters a line and puts 246 246 at the
// end of about half of the lines; kMostlyBlanks is blanks with escapes between them, so that
// lines of 129 characters (an escape pair at the end) and lines ending in blanks mix.
std::string Data(std::size_t n, Kind kind, unsigned seed) {
  static constexpr unsigned char kMix[] = {kBlank, kBlank, kBlank, 214, 224, 19, 0};
  std::mt19937 rng(seed);
  std::string s;
  std::size_t column = 0;
  while (s.size() < n) {
    unsigned char b = static_cast<unsigned char>(rng());
    if (kind == Kind::kMostlyBlanks) b = kMix[rng() % sizeof kMix];
    if (kind == Kind::kPairAtLineEnds && column == 126 && n - s.size() >= 2 && rng() % 2 == 0) {
      s += "\xF6\xF6";
      column = 0;
      continue;
    }
    s += static_cast<char>(b);
    column += Escaped(b) ? 2 : 1;
    if (column >= 128) column = 0;
  }
  // The short last line ends in a pair as well.
  if (kind != Kind::kRandom && n >= 2) s.replace(n - 2, 2, "\xF6\xF6");
  return s;
}

std::vector<std::size_t> Sizes() {
  std::vector<std::size_t> sizes = {0, 1, 2, 3, 64};
  for (std::size_t base : {128ul, 256ul, 128ul * 40}) {
    for (std::size_t d : {base - 2, base - 1, base, base + 1, base + 2}) sizes.push_back(d);
  }
  sizes.push_back((1u << 20) - 1);
  sizes.push_back((1u << 20) + 129);
  sizes.push_back(3u << 20);
  return sizes;
}

TEST(YencOwnLinesTest, DecodingGivesBackTheEncodedInput) {
  TempDir t;
  unsigned seed = 1;
  for (Kind kind : {Kind::kRandom, Kind::kPairAtLineEnds, Kind::kMostlyBlanks}) {
    for (std::size_t n : Sizes()) {
      const std::string input = Data(n, kind, seed++);
      const std::string in_path = t.File("data.bin");
      WriteFile(in_path, input);
      ASSERT_EQ(YencEncodeToFile(in_path, t.File("post.ync")).status, YencEncodeStatus::kWritten);
      WriteFile(in_path, "");
      const auto r = DecodeYencFile(t.File("post.ync"), "");
      ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
      ASSERT_EQ(r.output_path, in_path);
      EXPECT_TRUE(ReadFile(in_path) == input) << "kind " << static_cast<int>(kind) << ", " << n;
    }
  }
}

// The encoded text itself shows that the cases above meet their point: full data lines that end
// in two blanks.
TEST(YencOwnLinesTest, TheDataReallyEndsLinesInBlankPairs) {
  TempDir t;
  for (Kind kind : {Kind::kPairAtLineEnds, Kind::kMostlyBlanks}) {
    WriteFile(t.File("data.bin"), Data(128 * 40, kind, 5));
    ASSERT_EQ(YencEncodeToFile(t.File("data.bin"), t.File("post.ync")).status,
              YencEncodeStatus::kWritten);
    const std::string text = ReadFile(t.File("post.ync"));
    std::size_t pairs = 0;
    for (std::size_t at = text.find("  \r\n"); at != std::string::npos;
         at = text.find("  \r\n", at + 1)) {
      const std::size_t begin = text.rfind('\n', at) + 1;
      if (at + 2 - begin >= 128) ++pairs;
    }
    EXPECT_GE(pairs, 5u) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace mimkelv
