#include "yenc/yenc_decode_kernel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/kernel_levels.h"
#include "yenc/yenc_kernels.h"
#include "yenc/yenc_reference.h"

namespace mimkelv {
namespace {

using Kernel = YencDecodeStep (*)(const std::uint8_t*, std::size_t, bool, std::uint8_t*,
                                  YencDecodeState&);

// Feeds the kernel the way a file reader does: blocks of the given sizes, the unconsumed rest
// offered again with the next block.
std::string DecodeInBlocks(Kernel kernel, const std::string& text, bool newsreader,
                           const std::vector<std::size_t>& cuts, std::uint64_t line_limit = 0) {
  YencDecodeState state;
  state.newsreader = newsreader;
  state.line_limit = line_limit;
  std::string out;
  std::string pending;
  std::size_t pos = 0;
  std::size_t cut = 0;
  while (!state.ended) {
    const std::size_t want = cut < cuts.size() ? cuts[cut++] : text.size();
    const std::size_t take = std::min(want, text.size() - pos);
    pending.append(text, pos, take);
    pos += take;
    const bool at_end = pos == text.size();
    std::vector<std::uint8_t> buf(pending.size() + 1);
    const auto step = kernel(reinterpret_cast<const std::uint8_t*>(pending.data()), pending.size(),
                             at_end, buf.data(), state);
    out.append(reinterpret_cast<const char*>(buf.data()), step.written);
    pending.erase(0, step.consumed);
    if (at_end) break;
  }
  return out;
}

// Every kernel this machine may run, scalar first.
std::vector<Kernel> Kernels() {
  std::vector<Kernel> kernels;
  for (const auto& own : testing::KernelTablesToRun(YencKernelTables(), "yenc"))
    kernels.push_back(own.table->decode);
  return kernels;
}

// The vector kernels are compiled in every x86-64 build, and the process runs its own level's.
TEST(YencKernelsTest, TheProcessRunsTheTableOfItsOwnLevel) {
  const auto& tables = YencKernelTables();
#if defined(__x86_64__)
  EXPECT_NE(tables.Own(KernelLevel::kAvx2), nullptr);
  EXPECT_NE(tables.Own(KernelLevel::kAvx512), nullptr);
  EXPECT_EQ(&tables.Active(), tables.Own(KernelCeiling())) << KernelLevelName(KernelCeiling());
#else
  EXPECT_EQ(&tables.Active(), tables.Own(KernelLevel::kScalar));
#endif
  // The CRC fold goes with the vector levels where the processor has carry-less multiplication.
  EXPECT_EQ(tables.Own(KernelLevel::kScalar)->crc32_fold, nullptr);
  EXPECT_EQ(tables.Active().crc32_fold != nullptr, ClmulFoldMayRun());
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

// Lines of a posting that declares a line length: a blank pair is dropped only from a line longer
// than the declared length allows (the length, or one more for an escape pair at the end).
struct LineCase {
  const char* label;
  std::uint64_t line_limit;
  bool newsreader;
  std::string line;  // one data line without its line end
  const char* eol;
  std::string expected;
};

std::string Ks(std::size_t n) { return std::string(n, 'k'); }  // "k" decodes to "A"
std::string As(std::size_t n) { return std::string(n, 'A'); }

class YencDecodeLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(YencDecodeLineTest, DropsBlankPairsOnlyFromOverlongLines) {
  const LineCase& c = GetParam();
  const std::string text = Ks(200) + c.eol + c.line + c.eol + Ks(200);
  const std::string expected = As(200) + c.expected + As(200);
  ASSERT_EQ(testing::ReferenceYencDecode(text, c.newsreader, c.line_limit), expected);
  for (Kernel kernel : Kernels()) {
    EXPECT_EQ(DecodeInBlocks(kernel, text, c.newsreader, {}, c.line_limit), expected);
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
      ASSERT_EQ(DecodeInBlocks(kernel, text, c.newsreader, {cut}, c.line_limit), expected)
          << "cut " << cut;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, YencDecodeLineTest,
    ::testing::Values(
        // Our encoder's lines that end in two 246 bytes: always kept.
        LineCase{"own127", 128, false, Ks(125) + "  ", "\r\n", As(125) + "\xF6\xF6"},
        LineCase{"own128", 128, false, Ks(126) + "  ", "\r\n", As(126) + "\xF6\xF6"},
        LineCase{"own129", 128, false, Ks(127) + "  ", "\r\n", As(127) + "\xF6\xF6"},
        LineCase{"ownOnlyBlanks", 128, false, "  ", "\r\n", "\xF6\xF6"},
        LineCase{"ownLf", 128, false, Ks(126) + "  ", "\n", As(126) + "\xF6\xF6"},
        LineCase{"escapeBeforePair", 128, false, Ks(124) + "=J  ", "\r\n",
                 As(124) + "\xE0\xF6\xF6"},
        // Whole lines padded in transit lose exactly the two blanks.
        LineCase{"padded128", 128, false, Ks(128) + "  ", "\r\n", As(128)},
        LineCase{"padded129EscapeEnd", 128, false, Ks(127) + "=J  ", "\r\n", As(127) + "\xE0"},
        LineCase{"paddedOwnPair", 128, false, Ks(126) + "    ", "\r\n", As(126) + "\xF6\xF6"},
        LineCase{"paddedLf", 128, false, Ks(128) + "  ", "\n", As(128)},
        LineCase{"paddedCr", 128, false, Ks(128) + "  ", "\r", As(128)},
        LineCase{"paddedSmallLimit", 4, false, "kkkk  ", "\r\n", As(4)},
        // An escaped blank is the escape's byte: the blank after it is a single data blank.
        LineCase{"escapeTakesFirstBlank", 128, false, Ks(127) + "=  ", "\r\n",
                 As(127) + "\xB6\xF6"},
        // No declared length: every pair before a line break goes.
        LineCase{"noLimitShortLine", 0, false, Ks(126) + "  ", "\r\n", As(126)},
        LineCase{"noLimitOnlyBlanks", 0, false, "  ", "\r\n", ""},
        // The newsreader's doubled "." makes a line one longer and is still our line.
        LineCase{"newsreaderOwn", 128, true, ".." + Ks(125) + "  ", "\r\n",
                 "\x04" + As(125) + "\xF6\xF6"},
        LineCase{"newsreaderPairAtLimit", 128, true, ".." + Ks(126) + "  ", "\r\n",
                 "\x04" + As(126)},
        LineCase{"newsreaderPadded", 128, true, ".." + Ks(127) + "  ", "\r\n", "\x04" + As(127)},
        LineCase{"newsreaderNoLimit", 0, true, ".." + Ks(125) + "  ", "\r\n", "\x04" + As(125)}),
    [](const auto& info) { return std::string(info.param.label); });

// Cases placed at the edges of the vector kernels' 32-byte steps, which start at the block's
// first byte: each text begins at byte `at` of the third step and is decoded in one block.
struct StepEdgeCase {
  const char* label;
  std::size_t at;  // 0..31
  std::string text;
  bool newsreader;
  std::uint64_t line_limit;
  std::string expected;  // of text; the filler after it follows unless text ends the data
};

class YencDecodeStepEdgeTest : public ::testing::TestWithParam<StepEdgeCase> {};

TEST_P(YencDecodeStepEdgeTest, DecodesAsThePlainReading) {
  const StepEdgeCase& c = GetParam();
  const std::string text = Ks(64 + c.at) + c.text + Ks(100);
  const bool ends = c.text.find("=yen") != std::string::npos;
  const std::string expected = As(64 + c.at) + c.expected + (ends ? "" : As(100));
  ASSERT_EQ(testing::ReferenceYencDecode(text, c.newsreader, c.line_limit), expected);
  for (Kernel kernel : Kernels()) {
    EXPECT_EQ(DecodeInBlocks(kernel, text, c.newsreader, {}, c.line_limit), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, YencDecodeStepEdgeTest,
    ::testing::Values(
        // An escape whose "=" ends a step that holds nothing else to drop.
        StepEdgeCase{"escapeAcrossSteps", 31, "=J", false, 0, "\xE0"},
        StepEdgeCase{"escapedCrAcrossSteps", 31, "=\r", false, 0, "\xA3"},
        StepEdgeCase{"escapedEqualsLastInStep", 30, "=}", false, 0, "\x13"},
        StepEdgeCase{"doubleEqualsAcrossSteps", 31, "==", false, 0, "\xD3"},
        StepEdgeCase{"equalsYAcrossSteps", 31, "=y", false, 0, "\x0F"},
        StepEdgeCase{"endMarkAcrossSteps", 31, "=yend", false, 0, ""},
        // Line breaks at a step's last or first byte.
        StepEdgeCase{"crLfAcrossSteps", 31, "\r\n", false, 0, ""},
        StepEdgeCase{"crLastInStep", 31, "\r", false, 0, ""},
        StepEdgeCase{"lfFirstInStep", 0, "\n", false, 0, ""},
        // Blank pairs that end a step or straddle two, before a break or not.
        StepEdgeCase{"blankPairEndsStepBeforeBreak", 30, "  \r\n", false, 0, ""},
        StepEdgeCase{"blankPairStraddlesBeforeBreak", 31, "  \r\n", false, 0, ""},
        StepEdgeCase{"blankPairStraddlesMidLine", 31, "  ", false, 0, "\xF6\xF6"},
        StepEdgeCase{"blankPairStraddlesShortLine", 31, "  \r\n", false, 128, "\xF6\xF6"},
        StepEdgeCase{"blankLastInStepAlone", 31, " \r\n", false, 0, "\xF6"},
        StepEdgeCase{"threeBlanksAcrossSteps", 30, "   \r\n", false, 0, "\xF6"},
        // Two blanks are padding only before a line break as written, not an escaped one.
        StepEdgeCase{"blankPairMidLine", 10, "  k", false, 0, "\xF6\xF6\x41"},
        StepEdgeCase{"blankPairBeforeEscapedCr", 10, "  =\r", false, 0, "\xF6\xF6\xA3"},
        // The newsreader's doubled "." after a break in the step before.
        StepEdgeCase{"dotsAfterCrLfEndingStep", 30, "\r\n..", true, 0, "\x04"},
        StepEdgeCase{"dotsAfterLfEndingStep", 31, "\n..", true, 0, "\x04"},
        StepEdgeCase{"dotsStraddleAfterBreak", 30, "\n..", true, 0, "\x04"},
        StepEdgeCase{"singleDotAfterBreak", 31, "\n.k", true, 0, "\x04\x41"},
        StepEdgeCase{"dotsFirstInStepMidLine", 0, "..", true, 0, "\x04\x04"},
        StepEdgeCase{"dotThenEscapeAtLineStart", 31, "\n.=J", true, 0, "\x04\xE0"},
        StepEdgeCase{"dotThenBlankAtLineStart", 31, "\n. ", true, 0, "\x04\xF6"},
        StepEdgeCase{"dotsPlainAfterBreak", 31, "\n..", false, 0, "\x04\x04"}),
    [](const auto& info) { return std::string(info.param.label); });

// A rare case sends the vector kernel to the scalar one for a stretch; a line that starts where
// the vector steps take over again is known only from the column the stretch ended at.
TEST(YencDecodeKernelTest, NewsreaderDotsWhereVectorStepsResume) {
  for (std::size_t before : {0ul, 1ul, 2ul, 3ul, 126ul, 127ul, 128ul, 129ul, 130ul, 131ul}) {
    for (const char* eol : {"\r\n", "\n", ""}) {
      // "=y" (not the end mark) sends a stretch from its step on to the scalar kernel.
      const std::string text = Ks(64) + "=y" + Ks(before) + eol + ".." + Ks(100);
      for (bool newsreader : {false, true}) {
        const std::string expected = testing::ReferenceYencDecode(text, newsreader);
        for (Kernel kernel : Kernels()) {
          EXPECT_EQ(DecodeInBlocks(kernel, text, newsreader, {}), expected)
              << before << " " << newsreader;
        }
      }
    }
  }
}

TEST(YencDecodeKernelTest, EndMarkStopsMidBlock) {
  const std::string text = std::string(200, 'k') + "\r\n=yend size=200\r\n" + std::string(300, 'k');
  for (Kernel kernel : Kernels()) {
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
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = rng() % 3000;
    const unsigned share = rng() % 60;
    std::string text(n, '\0');
    for (auto& c : text) {
      c = rng() % 100 < share ? kSpecial[rng() % sizeof kSpecial] : static_cast<char>(rng());
    }
    std::vector<std::size_t> cuts;
    for (int k = 0; k < 8; ++k) cuts.push_back(rng() % 200 + 1);
    const std::uint64_t limit = std::vector<std::uint64_t>{0, 1, 3, 20, 128}[round % 5];
    for (bool newsreader : {false, true}) {
      const std::string expected = testing::ReferenceYencDecode(text, newsreader, limit);
      for (Kernel kernel : Kernels()) {
        ASSERT_EQ(DecodeInBlocks(kernel, text, newsreader, {}, limit), expected)
            << "round " << round;
        ASSERT_EQ(DecodeInBlocks(kernel, text, newsreader, cuts, limit), expected)
            << "round " << round;
      }
    }
  }
}

// Lines around the declared length, ending in blanks, escapes, dots and either line end, as
// encoders and news programs write them; every kernel against the plain reading at every cut.
std::string PostingLikeText(std::mt19937& rng, std::size_t limit, std::size_t lines) {
  static constexpr const char* kTails[] = {"", " ", "  ", "    ", "=J", "=J  ", "=  ", ". "};
  std::string text;
  for (std::size_t l = 0; l < lines; ++l) {
    if (rng() % 4 == 0) text += "..";
    const std::size_t len = limit + rng() % 7 - 3;
    for (std::size_t k = 0; k < len; ++k) {
      const unsigned r = rng() % 40;
      text += r == 0 ? '=' : r == 1 ? ' ' : static_cast<char>('A' + rng() % 26);
      if (r == 0) text += "@J}M"[rng() % 4];
    }
    text += kTails[rng() % 8];
    text += rng() % 3 == 0 ? "\n" : "\r\n";
  }
  return text;
}

TEST(YencDecodeKernelTest, MatchesThePlainReadingOnPostingLinesAtEveryCut) {
  std::mt19937 rng(11);
  for (int round = 0; round < 6; ++round) {
    const std::uint64_t limit = round % 2 == 0 ? 128 : 40;
    const std::string text = PostingLikeText(rng, limit, round < 4 ? 5 : 12);
    for (bool newsreader : {false, true}) {
      for (std::uint64_t line_limit : {limit, std::uint64_t{0}}) {
        const std::string expected = testing::ReferenceYencDecode(text, newsreader, line_limit);
        for (Kernel kernel : Kernels()) {
          for (std::size_t cut = 0; cut < text.size(); ++cut) {
            std::vector<std::size_t> cuts;
            if (cut > 0) cuts = {cut, 64};
            ASSERT_EQ(DecodeInBlocks(kernel, text, newsreader, cuts, line_limit), expected)
                << "round " << round << ", cut " << cut << ", limit " << line_limit;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace mimkelv
