// The kernels and streaming decoders, fed in pieces of every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "decenc/base64.h"
#include "decenc/binhex.h"
#include "decenc/kernels.h"
#include "decenc/quoted_printable.h"
#include "decenc/test_util.h"
#include "decenc/uu.h"
#include "support/kernel_levels.h"

namespace mimkelv::decenc {
namespace {

using mimkelv::testing::AtEveryKernelLevel;
using testing::RandomBytes;

// Every helper below runs its codec under each kernel level (see AtEveryKernelLevel), so each
// table checks the scalar paths against its expectations and the vector paths against scalar.
template <typename Decoder, typename Finish>
std::pair<DecodeStatus, std::string> FeedInPieces(Decoder& d, const std::string& text,
                                                  std::size_t piece, Finish finish) {
  StringSink sink;
  for (std::size_t i = 0; i < text.size(); i += piece)
    if (!d.Feed(text.data() + i, std::min(piece, text.size() - i), sink)) break;
  const DecodeStatus s = finish(d, sink);
  return {s, sink.bytes};
}

std::pair<DecodeStatus, std::string> Base64(const std::string& text, std::size_t piece = 1 << 20) {
  return AtEveryKernelLevel([&] {
    Base64Decoder d;
    return FeedInPieces(d, text, piece,
                        [](Base64Decoder& x, StringSink& s) { return x.Finish(s); });
  });
}

std::string EncodeBase64(const std::string& bytes, std::size_t line = 76) {
  return AtEveryKernelLevel([&] {
    Base64Encoder e(line, "\r\n");
    StringSink sink;
    e.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), sink);
    e.Finish(sink);
    return sink.bytes;
  });
}

// The AVX2 kernels are compiled in every x86-64 build, and the process runs its own level's (an
// AVX-512 processor the AVX2 table, for want of one of its own).
TEST(DecencKernels, TheProcessRunsTheTableOfItsOwnLevelOrTheBestBelow) {
  const auto& tables = DecencKernelTables();
  EXPECT_EQ(tables.Own(KernelLevel::kAvx512), nullptr);
#if defined(__x86_64__)
  EXPECT_NE(tables.Own(KernelLevel::kAvx2), nullptr);
  const KernelLevel runs = std::min(KernelCeiling(), KernelLevel::kAvx2);
  EXPECT_EQ(&tables.Active(), tables.Own(runs)) << KernelLevelName(runs);
#else
  EXPECT_EQ(&tables.Active(), tables.Own(KernelLevel::kScalar));
#endif
  // Every level decodes and encodes; the whole-line steps are a vector level's own.
  for (KernelLevel level : kAllKernelLevels) {
    const DecencKernels* own = tables.Own(level);
    if (own == nullptr) continue;
    EXPECT_TRUE(own->base64_decode_quads && own->base64_encode_block && own->qp_text_run &&
                own->uue_full_line && own->xxe_full_line && own->binhex_six_bits)
        << KernelLevelName(level);
    const bool vector = level != KernelLevel::kScalar;
    EXPECT_EQ(own->base64_decode_lines76 != nullptr, vector) << KernelLevelName(level);
    EXPECT_EQ(own->base64_encode_lines57 != nullptr, vector) << KernelLevelName(level);
    EXPECT_EQ(own->uue_encode_lines45 != nullptr, vector) << KernelLevelName(level);
  }
}

// The tables of the vector levels this machine may run, each tested against the scalar one.
std::vector<mimkelv::testing::LevelTable<DecencKernels>> VectorTables() {
  auto tables = mimkelv::testing::KernelTablesToRun(DecencKernelTables(), "decenc");
  tables.erase(tables.begin());  // scalar
  return tables;
}

const DecencKernels& Scalar() { return *DecencKernelTables().Own(KernelLevel::kScalar); }

TEST(Base64Kernel, Avx2AndScalarGiveTheSameBytesAndStopAtTheSamePlace) {
  const auto tables = VectorTables();
  if (tables.empty()) GTEST_SKIP() << "avx2: " << KernelSkipReason(KernelLevel::kAvx2);
  std::string text;
  {
    const std::string bytes = RandomBytes(3 * 4000, 7);
    text.resize(bytes.size() / 3 * 4);
    Base64EncodeBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                      text.data());
  }
  for (const auto& [level, table] : tables) {
    for (std::size_t bad : {std::size_t{0}, std::size_t{5}, std::size_t{31}, std::size_t{32},
                            std::size_t{999}, text.size() - 1, text.size()}) {
      std::string t = text;
      if (bad < t.size()) t[bad] = '<';
      std::vector<std::uint8_t> a(t.size() + 64), b(t.size() + 64);
      std::size_t used_a = 0, used_b = 0;
      const std::size_t na = Scalar().base64_decode_quads(t.data(), t.size(), a.data(), &used_a);
      const std::size_t nb = table->base64_decode_quads(t.data(), t.size(), b.data(), &used_b);
      ASSERT_EQ(used_a, used_b) << KernelLevelName(level) << " " << bad;
      ASSERT_EQ(na, nb);
      EXPECT_EQ(0, std::memcmp(a.data(), b.data(), na));
      EXPECT_EQ(used_a, bad < t.size() ? bad / 4 * 4 : t.size());
    }
  }
}

TEST(Base64Kernel, EveryCharacterIsJudgedLikeTheScalarPath) {
  const auto tables = VectorTables();
  if (tables.empty()) GTEST_SKIP() << "avx2: " << KernelSkipReason(KernelLevel::kAvx2);
  for (const auto& [level, table] : tables) {
    for (int c = 0; c < 256; ++c) {
      std::string t(64, 'A');
      t[37] = static_cast<char>(c);
      std::vector<std::uint8_t> a(128), b(128);
      std::size_t used_a = 0, used_b = 0;
      Scalar().base64_decode_quads(t.data(), t.size(), a.data(), &used_a);
      table->base64_decode_quads(t.data(), t.size(), b.data(), &used_b);
      ASSERT_EQ(used_a, used_b) << KernelLevelName(level) << " " << c;
      EXPECT_EQ(a, b) << c;
    }
  }
}

TEST(Base64Decoder, RoundTripsOverSizesAndPieces) {
  for (std::size_t size : {0, 1, 2, 3, 44, 45, 46, 57, 58, 1000, 100000}) {
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
    const std::string text = EncodeBase64(bytes);
    for (std::size_t piece : {1, 3, 77, 4096, 1 << 20}) {
      const auto [status, out] = Base64(text, piece);
      EXPECT_EQ(status, DecodeStatus::kOk) << size << " " << piece;
      EXPECT_EQ(out, bytes) << size << " " << piece;
    }
  }
}

struct Base64Case {
  const char* text;
  DecodeStatus status;
  const char* bytes;
};

TEST(Base64Decoder, WhiteSpacePaddingAndDamage) {
  const Base64Case cases[] = {
      {"aGVsbG8=", DecodeStatus::kOk, "hello"},
      {"aGVsbG8", DecodeStatus::kOk, "hello"},  // missing final padding
      {"aGVs\r\nbG8=\r\n", DecodeStatus::kOk, "hello"},
      {"aG Vs\tbG\n8=", DecodeStatus::kOk, "hello"},
      {"aGVsbA==\r\n", DecodeStatus::kOk, "hell"},
      {"aGVsbA", DecodeStatus::kOk, "hell"},
      {"aGVsbG8=<BR>", DecodeStatus::kDamaged, ""},
      {"aGVs<BR>\nbG8=", DecodeStatus::kDamaged, ""},
      {"aGVsbG8=aGVs", DecodeStatus::kDamaged, ""},  // data after the padding
      {"aGVsb", DecodeStatus::kTruncated, ""},       // a lone sixth of a group
      {"a=", DecodeStatus::kDamaged, ""},
      {"aGVs-bG8", DecodeStatus::kDamaged, ""},
  };
  for (const auto& c : cases) {
    const auto [status, out] = Base64(c.text);
    EXPECT_EQ(status, c.status) << c.text;
    if (c.status == DecodeStatus::kOk) {
      EXPECT_EQ(out, c.bytes) << c.text;
    }
  }
}

TEST(Base64Encoder, WritesFullLinesOf76WithCrLf) {
  const std::string text = EncodeBase64(RandomBytes(57 * 3 + 1, 1));
  std::size_t lines = 0, pos = 0;
  while (pos < text.size()) {
    const auto eol = text.find("\r\n", pos);
    ASSERT_NE(eol, std::string::npos);
    if (lines < 3) {
      EXPECT_EQ(eol - pos, 76u);
    }
    pos = eol + 2;
    ++lines;
  }
  EXPECT_EQ(lines, 4u);
  EXPECT_EQ(text.substr(text.size() - 4), "==\r\n");  // one byte in the last group
}

// A plain bit-by-bit encoder to hold the fast paths against.
std::string ReferenceBase64(const std::string& bytes) {
  static const char kAlpha[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t v = 0;
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    for (std::size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlpha[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

TEST(Base64Encoder, MatchesTheReferenceLineByLine) {
  for (std::size_t size : {0, 1, 56, 57, 58, 61, 114, 5701, 100000}) {
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) * 7 + 1);
    const std::string ref = ReferenceBase64(bytes);
    std::string want;
    for (std::size_t i = 0; i < ref.size(); i += 76) want += ref.substr(i, 76) + "\r\n";
    EXPECT_EQ(EncodeBase64(bytes), want) << size;
  }
}

std::pair<DecodeStatus, std::string> Qp(const std::string& text, std::size_t piece = 1 << 20) {
  return AtEveryKernelLevel([&] {
    QuotedPrintableDecoder d;
    return FeedInPieces(d, text, piece,
                        [](QuotedPrintableDecoder& x, StringSink& s) { return x.Finish(s); });
  });
}

TEST(QuotedPrintable, ExactBytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"caf=C3=A9\r\n", "caf\xC3\xA9\r\n"},
      {"caf=c3=a9\n", "caf\xC3\xA9\n"},         // lower-case hex
      {"soft=\r\nbreak\r\n", "softbreak\r\n"},  // soft break, CR LF kept on hard breaks
      {"soft=\nbreak\n", "softbreak\n"},
      {"soft= \t\r\nbreak", "softbreak"},  // blanks after the soft-break "="
      {"trail   \r\nx", "trail\r\nx"},     // trailing blanks dropped
      {"trail \t\nx", "trail\nx"},
      {"in  side", "in  side"},
      {"=3D=20=09", "= \t"},
      {"a=\r\n", "a"},       // a final soft break
      {"bad=ZZ", "bad=ZZ"},  // a stray "=" stays
      {"bad=A", "bad=A"},
      {"end=", "end"},
      {"lone\rcr", "lone\rcr"},
      {"tail  ", "tail"},
  };
  for (const auto& [in, want] : cases) {
    for (std::size_t piece : {1, 2, 1 << 20}) {
      const auto [status, out] = Qp(in, piece);
      EXPECT_EQ(status, DecodeStatus::kOk);
      EXPECT_EQ(out, want) << in << " piece " << piece;
    }
  }
}

TEST(QuotedPrintable, LongMixedTextGivesBackItsBytes) {
  // Long enough for the wide loop: plain runs, "=XX" for every byte that needs it, blanks inside
  // lines and soft breaks.
  const std::string bytes = RandomBytes(20000, 11);
  std::string text;
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const bool plain = (b >= 33 && b <= 126 && b != '=') || (b == ' ' && i % 3 != 0);
    static const char kHex[] = "0123456789ABCDEF";
    text +=
        plain ? std::string(1, static_cast<char>(b)) : std::string{'=', kHex[b >> 4], kHex[b & 15]};
    column += plain ? 1 : 3;
    if (column >= 70 && text.back() != ' ') {  // a blank before a break would be trailing
      text += "=\r\n";
      column = 0;
    }
  }
  for (std::size_t piece : {std::size_t{1}, std::size_t{61}, std::size_t{1} << 20}) {
    const auto [status, out] = Qp(text, piece);
    EXPECT_EQ(status, DecodeStatus::kOk);
    EXPECT_EQ(out, bytes) << "piece " << piece;
  }
}

// Text dense in every character that means something (escapes in either case, broken ones,
// soft breaks of both kinds, blanks and tabs before line ends, lone CR): each kernel level gives
// what the scalar state machine gives, however the text is cut.
TEST(QuotedPrintable, EveryKernelLevelReadsSpecialRichTextAlike) {
  static const char* const kPieces[] = {
      "=3D", "=c3", "=A9",    "=\r\n", "=\n",   "\r\n",  "\n",
      "\r",  " ",   "\t",     "  ",    " \r\n", "\t\n",  "=",
      "=Z",  "=4",  "= \r\n", "=\r",   "x",     "Hello", "0123456789ABCDEF"};
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const std::size_t pieces = rng() % 400;
    const unsigned plain_share = rng() % 90;
    for (std::size_t k = 0; k < pieces; ++k) {
      text += rng() % 100 < plain_share
                  ? std::string(1 + rng() % 40, static_cast<char>('a' + rng() % 26))
                  : std::string(kPieces[rng() % std::size(kPieces)]);
    }
    for (std::size_t piece : {std::size_t{1} << 20, std::size_t{33} + round % 40}) {
      const auto [status, out] = Qp(text, piece);  // compares every level with scalar
      EXPECT_EQ(status, DecodeStatus::kOk) << "round " << round;
      EXPECT_LE(out.size(), text.size());
    }
  }
}

TEST(QuotedPrintable, LongBlankRunsInsideALineStayExact) {
  const std::string blanks(200000, ' ');
  for (std::size_t piece : {std::size_t{1000}, std::size_t{1} << 20}) {
    const auto [status, out] = Qp("a" + blanks + "b\r\nc" + blanks + "\r\nd", piece);
    EXPECT_EQ(status, DecodeStatus::kOk);
    // Inside a line the blanks are text. The second run is trailing: what exceeds the bound on
    // held blanks is passed on in whole bounds, only the rest is dropped.
    EXPECT_EQ(out.substr(0, blanks.size() + 4), "a" + blanks + "b\r\n");
    EXPECT_EQ(out.substr(out.size() - 3), "\r\nd");
    EXPECT_LT(out.size(), 2 * blanks.size());
  }
}

std::pair<DecodeStatus, std::string> Uu(const std::string& text, UuAlphabet alphabet,
                                        bool terminated = true, std::size_t piece = 1 << 20) {
  return AtEveryKernelLevel([&] {
    UuDecoder d(alphabet);
    return FeedInPieces(d, text, piece,
                        [&](UuDecoder& x, StringSink& s) { return x.Finish(s, terminated); });
  });
}

std::string EncodeUu(const std::string& bytes, UuAlphabet alphabet, const std::string& eol = "\n") {
  return AtEveryKernelLevel([&] {
    UuEncoder e(alphabet, eol);
    StringSink sink;
    e.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), sink);
    e.Finish(sink);
    return sink.bytes;
  });
}

TEST(Uu, RoundTripsInBothAlphabets) {
  for (UuAlphabet alphabet : {UuAlphabet::kUue, UuAlphabet::kXxe}) {
    for (std::size_t size : {0, 1, 2, 3, 44, 45, 46, 57, 58, 10000}) {
      const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 3);
      for (const char* eol : {"\n", "\r\n"}) {
        const auto [status, out] = Uu(EncodeUu(bytes, alphabet, eol), alphabet, true, 7);
        EXPECT_EQ(status, DecodeStatus::kOk);
        EXPECT_EQ(out, bytes) << size;
      }
    }
  }
}

TEST(Uu, StrippedAndPaddedBlanksAndDamage) {
  // "#86)C" is "abc"; a line of three zero bytes is "#" + four blanks.
  EXPECT_EQ(Uu("#86)C\n`\n", UuAlphabet::kUue).second, "abc");
  EXPECT_EQ(Uu("#\n`\n", UuAlphabet::kUue).second, std::string(3, '\0'));       // blanks stripped
  EXPECT_EQ(Uu("#86)C      \n`\n", UuAlphabet::kUue).second, "abc");            // blanks added
  EXPECT_EQ(Uu("#86)C\n-- \n`\n", UuAlphabet::kUue).second, "abc");  // too short, none stripped
  EXPECT_EQ(Uu("#86)C\n\n", UuAlphabet::kUue).first, DecodeStatus::kOk);        // empty zero line
  EXPECT_EQ(Uu("#86)c\n`\n", UuAlphabet::kUue).first, DecodeStatus::kDamaged);  // "c" is not UUE
  EXPECT_EQ(Uu("#86)C<BR>\n`\n", UuAlphabet::kUue).second, "abc");  // text after the data
  EXPECT_EQ(Uu("#86)C\n", UuAlphabet::kUue, false).first, DecodeStatus::kTruncated);
  EXPECT_EQ(Uu("#86)C\n`\n#86)C\n", UuAlphabet::kUue).first, DecodeStatus::kDamaged);
  EXPECT_EQ(Uu("-O+\n+\n", UuAlphabet::kXxe).first, DecodeStatus::kDamaged);  // XXE has no blanks
  EXPECT_EQ(Uu("#86)C\n", UuAlphabet::kXxe).first, DecodeStatus::kDamaged);
}

TEST(Uu, LinesThatAreNoDataOfTheirAlphabetAndLengthArePassedOver) {
  // Between the data lines of a joined split posting: part separators, empty lines around them
  // and a saved article's news headers, as the classic decoders pass them over.
  const std::string data = "#86)C\n";  // "abc"
  const std::string between =
      "\n_=_ \n_=_ Part 002 of 003 of file holiday.jpg\n_=_ \n\n"
      "From: anna@example.org (Anna)\nNewsgroups: alt.binaries.pictures\n"
      "Subject: holiday.jpg (2/3)\nMessage-ID: <part2@example.org>\n\n";
  for (const std::string& kind : {std::string("\n"), std::string("\r\n")}) {
    std::string block = data + between + data + "`\n";
    if (kind == "\r\n") {
      std::string crlf;
      for (char c : block) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      block = crlf;
    }
    const auto [status, out] = Uu(block, UuAlphabet::kUue);
    EXPECT_EQ(status, DecodeStatus::kOk);
    EXPECT_EQ(out, "abcabc");
  }
  // A block of nothing but such lines is no block of this alphabet.
  EXPECT_EQ(Uu("Subject: holiday\nfrom nobody\n`\n", UuAlphabet::kUue).first,
            DecodeStatus::kDamaged);
  // A line of the right length with a foreign character is still damage, not text.
  EXPECT_EQ(Uu("#86)c\n`\n", UuAlphabet::kUue).first, DecodeStatus::kDamaged);
  // A real zero-length line followed by more data is still lost or mixed-up lines.
  EXPECT_EQ(Uu("#86)C\n`\n#86)C\n", UuAlphabet::kUue).first, DecodeStatus::kDamaged);
}

TEST(Uu, FullLinesJudgeEveryCharacterLikeTheAlphabet) {
  // Full 45-byte lines take the wide path; a foreign character anywhere must still fail.
  for (UuAlphabet alphabet : {UuAlphabet::kUue, UuAlphabet::kXxe}) {
    const auto& table = UuDecodeTable(alphabet);
    const char full = UuEncodeChars(alphabet)[45];
    for (int c = 0; c < 256; ++c) {
      if (c == '\n' || c == '\r') continue;
      for (std::size_t pos : {std::size_t{1}, std::size_t{30}, std::size_t{60}}) {
        std::string line = std::string(1, full) + std::string(60, UuEncodeChars(alphabet)[33]);
        line[pos] = static_cast<char>(c);
        const auto [status, out] = Uu(line + "\n" + UuEncodeChars(alphabet)[0] + "\n", alphabet);
        EXPECT_EQ(status == DecodeStatus::kOk, table[static_cast<unsigned char>(c)] != kUuInvalid)
            << "char " << c << " at " << pos;
        if (status == DecodeStatus::kOk) {
          EXPECT_EQ(out.size(), 45u);
        }
      }
    }
  }
}

std::string EncodeBinHex(const std::string& name, const std::string& bytes) {
  BinHexEncoder e("\r\n");
  StringSink sink;
  e.Begin(name, static_cast<std::uint32_t>(bytes.size()), sink);
  e.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), sink);
  e.Finish(sink);
  return sink.bytes;
}

std::pair<DecodeStatus, std::string> BinHex(const std::string& text, std::string* name = nullptr,
                                            std::size_t piece = 1 << 20) {
  BinHexDecoder d;
  auto r =
      FeedInPieces(d, text, piece, [](BinHexDecoder& x, StringSink& s) { return x.Finish(s); });
  if (name) *name = d.header().name;
  return r;
}

TEST(BinHex, CrcOfTheCheckString) {
  const std::string check = "123456789";
  EXPECT_EQ(BinHexCrc(0, reinterpret_cast<const std::uint8_t*>(check.data()), check.size()),
            0x31C3);
}

TEST(BinHex, RoundTripsWithRunsAndMarkerBytes) {
  std::string runs =
      std::string(1000, 'x') + std::string(300, '\x90') + "ab\x90\x90" + std::string(3, 'c');
  for (const std::string& bytes : {std::string(), std::string("a"), runs, RandomBytes(10000, 5)}) {
    std::string name;
    const auto [status, out] = BinHex(EncodeBinHex("file.bin", bytes), &name, 5);
    EXPECT_EQ(status, DecodeStatus::kOk);
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(name, "file.bin");
  }
}

TEST(BinHex, AWrongCrcOrACutIsAFailure) {
  const std::string good = EncodeBinHex("a.txt", "hello, world, hello, world");
  // Flip one data character (after the header) to another alphabet character.
  std::string bad = good;
  const auto pos = bad.rfind(':') - 5;
  bad[pos] = bad[pos] == 'a' ? 'b' : 'a';
  EXPECT_EQ(BinHex(bad).first, DecodeStatus::kBadCrc);
  EXPECT_EQ(BinHex(good.substr(0, good.size() - 12)).first, DecodeStatus::kTruncated);
  std::string foreign = good;
  foreign[foreign.find(':') + 3] = 'o';  // "o" is not in the alphabet
  EXPECT_EQ(BinHex(foreign).first, DecodeStatus::kDamaged);
}

// What a failed checksum covered is handed on whole, however the text comes in: the bytes a
// caller keeps of a damaged file do not depend on the pieces.
TEST(BinHex, AFailedDataChecksumHandsOnTheSameBytesInAnyPieces) {
  const std::string data = RandomBytes(20000, 9);
  std::string bad = EncodeBinHex("a.bin", data);
  const auto pos = bad.size() / 2;
  bad[pos] = bad[pos] == 'a' ? 'b' : 'a';
  const auto whole = BinHex(bad);
  ASSERT_EQ(whole.first, DecodeStatus::kBadCrc);
  EXPECT_EQ(whole.second.size(), data.size());
  for (const std::size_t piece : {1, 7, 72, 4096}) {
    const auto cut = BinHex(bad, nullptr, piece);
    EXPECT_EQ(cut.first, DecodeStatus::kBadCrc) << piece;
    EXPECT_EQ(cut.second, whole.second) << piece;
  }
}

}  // namespace
}  // namespace mimkelv::decenc
