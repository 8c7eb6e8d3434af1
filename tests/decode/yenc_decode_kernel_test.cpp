/*
 * Runs the scalar yEnc kernel, and the AVX2 and AVX-512 ones where the processor has them, over
 * the same inputs and compares the output with hand-worked bytes or with the plain decoder in
 * yenc_reference.h. DecodeInBlocks plays the file reader, keeping one YencDecodeState and the
 * unconsumed bytes between calls. The output must not depend on the kernel or on where the text is
 * cut.
 */
#include "decode/yenc_decode_kernel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "decode/yenc_reference.h"

namespace mimkelv {
namespace {

using Kernel = YencDecodeStep (*)(const std::uint8_t*, std::size_t, bool, std::uint8_t*,
                                  YencDecodeState&);

// Feeds the kernel the way a file reader does: blocks of the given sizes, the unconsumed rest
// offered again with the next block.
std::string DecodeInBlocks(Kernel kernel, const std::string& text, bool newsreader,
                           const std::vector<std::size_t>& cuts) {
  // One state serves all calls, since the meaning of a byte can depend on bytes already consumed,
  // such as a dot after a line break.
  YencDecodeState state;
  state.newsreader = newsreader;
  std::string out;
  std::string pending;
  std::size_t pos = 0;
  std::size_t cut = 0;
  while (!state.ended) {
    // Once the cuts are used up the whole rest is asked for, so an empty list means one block.
    // With a text of 302 bytes and the single cut 5, the blocks are 5 and 297 bytes.
    const std::size_t want = cut < cuts.size() ? cuts[cut++] : text.size();
    const std::size_t take = std::min(want, text.size() - pos);
    pending.append(text, pos, take);
    pos += take;
    const bool at_end = pos == text.size();
    // The kernel is told no output size, so the buffer is sized from the input; the extra byte
    // keeps it non-empty when nothing is pending.
    std::vector<std::uint8_t> buf(pending.size() + 1);
    const auto step = kernel(reinterpret_cast<const std::uint8_t*>(pending.data()), pending.size(),
                             at_end, buf.data(), state);
    out.append(reinterpret_cast<const char*>(buf.data()), step.written);
    pending.erase(0, step.consumed);
    if (at_end) break;
  }
  return out;
}

std::vector<Kernel> Kernels() {
  std::vector<Kernel> k = {YencDecodeBlockScalar};
  // The vector kernels are added only after the processor check, because running instructions it
  // lacks would crash the test program.
  if (YencDecodeHasAvx2()) k.push_back(YencDecodeBlockAvx2);
  if (YencDecodeHasAvx512()) k.push_back(YencDecodeBlockAvx512);
  return k;
}

struct TokenCase {
  const char* label;
  std::string text;
  bool newsreader;
  std::string expected;
};

class YencDecodeTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(YencDecodeTokenTest, DecodesInOneBlockAndSplitAnywhere) {
  const TokenCase& c = GetParam();
  // Long filler on both sides so that the vector kernel meets the case too.
  const std::string filler(150, 'k');
  // 'k' is 107, and 107 - 42 = 65, which is 'A', so the filler decodes to this pad.
  const std::string pad = std::string(150, 'A');
  const std::string text = filler + c.text + filler;
  const std::string expected = pad + c.expected + pad;
  for (Kernel kernel : Kernels()) {
    EXPECT_EQ(DecodeInBlocks(kernel, text, c.newsreader, {}), expected);
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
      ASSERT_EQ(DecodeInBlocks(kernel, text, c.newsreader, {cut}), expected) << "cut " << cut;
    }
  }
}

// Plain bytes lose 42 and escaped ones 106, modulo 256: "=J" gives 74 - 106 = -32, which is 0xE0.
// In the case with three blanks, the first is followed by two more and is data (0xF6), while the
// last two go with the break.
INSTANTIATE_TEST_SUITE_P(
    Table, YencDecodeTokenTest,
    // Each text is followed by filler, so a case may end in the middle of a token.
    ::testing::Values(TokenCase{"crlfDropped", "\r\n", false, ""},
                      TokenCase{"loneLfIsABreak", "\n", false, ""},
                      TokenCase{"loneCrIsABreak", "\r", false, ""},
                      TokenCase{"twoBlanksBeforeCrLfDropped", "  \r\n", false, ""},
                      TokenCase{"twoBlanksBeforeLfDropped", "  \n", false, ""},
                      TokenCase{"oneBlankIsData", " \r\n", false, "\xF6"},
                      TokenCase{"threeBlanksKeepOne", "   \r\n", false, "\xF6"},
                      TokenCase{"blanksInsideALine", "  ", false, "\xF6\xF6"},
                      TokenCase{"escapes", "=@=J=M=}", false, std::string("\xD6\xE0\xE3\x13", 4)},
                      TokenCase{"escapedLineBreakIsData", "=\r", false, "\xA3"},
                      TokenCase{"doubleEquals", "==", false, "\xD3"},
                      TokenCase{"equalsYNotEnd", "=y", false, "\x0F"},
                      TokenCase{"dotsPlain", "\r\n..", false, "\x04\x04"},
                      TokenCase{"dotsNewsreader", "\r\n..", true, "\x04"},
                      TokenCase{"dotsNewsreaderAfterLf", "\n..", true, "\x04"},
                      TokenCase{"dotsNewsreaderAfterCr", "\r..", true, "\x04"},
                      TokenCase{"dotsNewsreaderMidLine", "..", true, "\x04\x04"},
                      TokenCase{"singleDotNewsreader", "\r\n.", true, "\x04"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(YencDecodeKernelTest, EndMarkStopsMidBlock) {
  const std::string text = std::string(200, 'k') + "\r\n=yend size=200\r\n" + std::string(300, 'k');
  for (Kernel kernel : Kernels()) {
    // The '=' of the end mark is at index 202, so the cuts 201 to 205 fall between CR and LF, just
    // before the mark, and after one, two and three of its bytes; 0 means no cut.
    for (std::size_t cut : {0ul, 1ul, 150ul, 201ul, 202ul, 203ul, 204ul, 205ul}) {
      std::vector<std::size_t> cuts;
      if (cut > 0) cuts.push_back(cut);
      EXPECT_EQ(DecodeInBlocks(kernel, text, false, cuts), std::string(200, 'A')) << cut;
    }
  }
}

TEST(YencDecodeKernelTest, EqualsAtTheVeryEndWritesNothing) {
  for (Kernel kernel : Kernels()) EXPECT_EQ(DecodeInBlocks(kernel, "kk=", false, {}), "AA");
}

// Random text rich in every byte that means something, against the plain reading.
TEST(YencDecodeKernelTest, MatchesThePlainReadingOnRandomText) {
  static constexpr char kSpecial[] = {'=', '\r', '\n', ' ', '.', 'y', 'e', 'n', '@', 'J'};
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = rng() % 3000;
    const unsigned share = rng() % 60;
    std::string text(n, '\0');
    for (auto& c : text) {
      c = rng() % 100 < share ? kSpecial[rng() % sizeof kSpecial] : static_cast<char>(rng());
    }
    std::vector<std::size_t> cuts;
    // Eight cuts of 1 to 200 bytes cover at most 1600 of up to 2999 bytes; what remains goes in
    // one last block.
    for (int k = 0; k < 8; ++k) cuts.push_back(rng() % 200 + 1);
    for (bool newsreader : {false, true}) {
      const std::string expected = testing::ReferenceYencDecode(text, newsreader);
      for (Kernel kernel : Kernels()) {
        ASSERT_EQ(DecodeInBlocks(kernel, text, newsreader, {}), expected) << "round " << round;
        ASSERT_EQ(DecodeInBlocks(kernel, text, newsreader, cuts), expected) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace mimkelv
