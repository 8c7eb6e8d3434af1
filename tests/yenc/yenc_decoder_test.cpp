/*
 * Decodes small hand-built postings from a temporary folder with DecodeYencFile and compares
 * status, output name and written bytes. The helpers encode bytes and wrap them in header, begin
 * and end lines; the tables then vary one aspect at a time, such as line ends, newsreader marks,
 * padding or target names. Listings of the folder show whether a run left anything besides its
 * result. The last tables call the begin-line parsers directly, without a file.
 */
#include "yenc/yenc_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "yenc/crc32.h"
#include "yenc/yenc_header.h"
#include "yenc/yenc_output_name.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Encodes bytes the simple way (no line breaks) for building postings by hand.
std::string Enc(const std::string& bytes) {
  std::string s;
  for (unsigned char b : bytes) {
    // The cast wraps at 256: 0xD6 is 214, and 214 + 42 = 256 becomes 0.
    const auto e = static_cast<unsigned char>(b + 42);
    // NUL, LF, CR and "=" would be misread as data, so they are sent as "=" and the value plus 64:
    // 0xD6 becomes "=@", 0xE0 becomes "=J" and 0x13 becomes "=}". A blank, from byte 0xF6, is not
    // escaped, which is why blanks at a line's end need rules of their own.
    if (e == 0 || e == 10 || e == 13 || e == 61) {
      s += '=';
      s += static_cast<char>(e + 64);
    } else {
      s += static_cast<char>(e);
    }
  }
  return s;
}

// Both size values are a fixed 9 whatever the body holds, so such a posting suits tests of status,
// name and bytes, not of r.check. The headers must bring their own line ends, and name= stands
// last because the name runs to the end of the line.
std::string Posting(const std::string& headers, const std::string& name, const std::string& body,
                    const std::string& eol = "\r\n") {
  return headers + "Subject: test" + eol + eol + "=ybegin line=128 size=9 name=" + name + eol +
         body + eol + "=yend size=9" + eol;
}

// Sorted because a directory iterator gives no fixed order. Subfolders are listed by name but not
// entered.
std::vector<std::string> DirEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct VariantCase {
  const char* label;
  std::string headers;
  const char* command_tail;
  bool newsreader;
};

class YencVariantTest : public ::testing::TestWithParam<VariantCase> {};

// The first ".." follows the begin line directly, so the start of the data has to count as a line
// start too. "." is 46, and 46 - 42 = 4: the newsreader variant yields one 4 per line, the plain
// one two.
TEST_P(YencVariantTest, DoubledLineStartDotsFollowTheVariant) {
  const VariantCase& c = GetParam();
  TempDir t;
  // Two data lines that begin with "..": the newsreader doubled a "." (byte 4).
  WriteFile(t.File("post.txt"), Posting(c.headers, "out.bin", "..k\r\n..k"));
  const auto r = DecodeYencFile(t.File("post.txt"), c.command_tail);
  ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
  EXPECT_EQ(r.newsreader, c.newsreader);
  // "k" decodes to "A" (octal 101).
  EXPECT_EQ(ReadFile(t.File("out.bin")), c.newsreader ? "\4\101\4\101" : "\4\4\101\4\4\101");
}

// Either a header or the "&" command tail selects the newsreader variant. The Pan case shows that
// an X-Newsreader header is not enough without a known program in it, and the last case has header
// lines of two to four characters, shorter than the header names looked for.
INSTANTIATE_TEST_SUITE_P(
    Table, YencVariantTest,
    ::testing::Values(
        VariantCase{"noMark", "From: a@b\r\n", "", false},
        VariantCase{"forteAgent", "X-Newsreader: Forte Agent 1.93/32.576\r\n", "", true},
        VariantCase{"yencPowerPost", "X-Newsposter: yEnc-Power-Post-A&A v1\r\n", "", true},
        VariantCase{"thoth", "User-Agent: Thoth/1.6.9\r\n", "", true},
        VariantCase{"otherReader", "X-Newsreader: Pan 0.14\r\n", "", false},
        VariantCase{"commandTail", "From: a@b\r\n", "&", true},
        VariantCase{"shortHeaderLines", "X: 1\r\nY: 2\r\nab\r\n", "", false}),
    [](const auto& info) { return std::string(info.param.label); });

struct LineEndCase {
  const char* label;
  const char* eol;
};

class YencLineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(YencLineEndTest, DataStartsAfterTheRealLineEnds) {
  const std::string eol = GetParam().eol;
  TempDir t;
  const std::string data = "hello, world\x01\xD6\xE0";
  // The second data line ends in "=J" and two blanks: the escape takes the "J", so both blanks
  // remain as a pair. Enc("") adds nothing, which leaves a last line of one blank, decoded as
  // 0xF6.
  const std::string body =
      Enc(data.substr(0, 5)) + eol + Enc(data.substr(5)) + "  " + eol + Enc("") + " ";
  // The "=ypart" line has to be passed over as a header; were it taken as data, its text would
  // show up in front of "hello".
  WriteFile(t.File("post.txt"), "From: x" + eol + "=ybegin size=15 name=o.bin" + eol +
                                    "=ypart begin=1 end=15" + eol + body + eol + "=yend size=15" +
                                    eol);
  const auto r = DecodeYencFile(t.File("post.txt"), "");
  ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
  // No line length is declared: the trailing pair of blanks is dropped, the single blank at the
  // end is data.
  EXPECT_EQ(ReadFile(t.File("o.bin")), data + "\xF6");
}

INSTANTIATE_TEST_SUITE_P(Table, YencLineEndTest,
                         ::testing::Values(LineEndCase{"crlf", "\r\n"}, LineEndCase{"lf", "\n"},
                                           LineEndCase{"cr", "\r"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(YencDecoderTest, EndLineStopsDecodingAndLaterDataIsIgnored) {
  TempDir t;
  // The text after the end line is valid encoded data, so reading on would add visible bytes to
  // the output.
  WriteFile(t.File("post.txt"), "=ybegin line=128 size=3 name=o.bin\r\n" + Enc("abc") +
                                    "\r\n=yend size=3\r\n" + Enc("more data, not ours") + "\r\n");
  ASSERT_EQ(DecodeYencFile(t.File("post.txt"), "").status, YencDecodeStatus::kWritten);
  EXPECT_EQ(ReadFile(t.File("o.bin")), "abc");
}

TEST(YencDecoderTest, EscapeAtTheEndOfAReadBlockUsesTheNextByte) {
  // The reader takes the data in blocks of 1 MiB; put escape pairs across that edge.
  TempDir t;
  const std::string head = "=ybegin line=128 size=1 name=o.bin\r\n";
  // Shift 1 leaves "=" as the last byte of the first block and "@" as the first of the next. Shift
  // 2 ends the block exactly after "=@", and shift 3 splits the second pair, "=}".
  for (std::size_t shift : {1ul, 2ul, 3ul}) {
    std::string data((1u << 20) - shift, 'k');
    data += "=@=}=J";
    WriteFile(t.File("post.txt"), head + data + "\r\n=yend size=1\r\n");
    ASSERT_EQ(DecodeYencFile(t.File("post.txt"), "").status, YencDecodeStatus::kWritten);
    // Compared inside EXPECT_TRUE so that a failure does not print a megabyte of text.
    EXPECT_TRUE(ReadFile(t.File("o.bin")) ==
                std::string((1u << 20) - shift, 'A') + std::string("\xD6\x13\xE0", 3))
        << shift;
  }
}

TEST(YencDecoderTest, NewsreaderVariantNeverOverwritesANonEmptyFile) {
  TempDir t;
  WriteFile(t.File("pic.jpg"), "keep 1");
  WriteFile(t.File("pic-a.jpg"), "keep 2");
  // An empty file counts as free, so the probe passes the two filled names and stops here.
  WriteFile(t.File("pic-a-a.jpg"), "");
  WriteFile(t.File("post.txt"),
            Posting("X-Newsreader: Forte Agent 2.0\r\n", "pic.jpg", Enc("new")));
  const auto r = DecodeYencFile(t.File("post.txt"), "");
  ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
  EXPECT_EQ(r.output_path, t.File("pic-a-a.jpg"));
  EXPECT_EQ(ReadFile(t.File("pic.jpg")), "keep 1");
  EXPECT_EQ(ReadFile(t.File("pic-a.jpg")), "keep 2");
  EXPECT_EQ(ReadFile(t.File("pic-a-a.jpg")), "new");
  // Once more: the empty file is now taken, so the probe goes one step further.
  const auto again = DecodeYencFile(t.File("post.txt"), "");
  EXPECT_EQ(again.output_path, t.File("pic-a-a-a.jpg"));
  EXPECT_EQ(ReadFile(t.File("pic-a-a.jpg")), "new");
}

struct ProbeCase {
  std::vector<std::string> existing;  // non-empty files already there
  const char* name;
  const char* expected;
};

class NewsreaderNameTest : public ::testing::TestWithParam<ProbeCase> {};

// The "-a" goes before the last dot, or at the end when there is no dot, and is repeated until a
// name is free: "a.tar.gz" gives "a.tar-a.gz". The files get one byte of content because an empty
// one would not count as taken. The result is a bare name, not a path.
TEST_P(NewsreaderNameTest, ProbesDashANames) {
  TempDir t;
  for (const auto& f : GetParam().existing) WriteFile(t.File(f), "x");
  EXPECT_EQ(NewsreaderOutputName(t.path(), GetParam().name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, NewsreaderNameTest,
                         ::testing::Values(ProbeCase{{}, "pic.jpg", "pic.jpg"},
                                           ProbeCase{{"pic.jpg"}, "pic.jpg", "pic-a.jpg"},
                                           ProbeCase{
                                               {"pic.jpg", "pic-a.jpg"}, "pic.jpg", "pic-a-a.jpg"},
                                           ProbeCase{{"movie.mpeg"}, "movie.mpeg", "movie-a.mpeg"},
                                           ProbeCase{{"README"}, "README", "README-a"},
                                           ProbeCase{{"a.tar.gz"}, "a.tar.gz", "a.tar-a.gz"}));

TEST(YencDecoderTest, PlainVariantReplacesTheTargetOnlyWhenComplete) {
  TempDir t;
  WriteFile(t.File("pic.jpg"), "old picture");
  WriteFile(t.File("post.txt"), Posting("", "pic.jpg", Enc("new picture")));
  const auto r = DecodeYencFile(t.File("post.txt"), "");
  ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
  EXPECT_EQ(ReadFile(t.File("pic.jpg")), "new picture");
  // The full listing also shows that no temporary file stays behind beside the finished picture.
  EXPECT_EQ(DirEntries(t.path()), (std::vector<std::string>{"pic.jpg", "post.txt"}));
}

TEST(YencDecoderTest, FailedWriteLeavesTheOldTargetAlone) {
  TempDir t;
  WriteFile(t.File("pic.jpg"), "old picture");
  WriteFile(t.File("post.txt"), Posting("", "pic.jpg", Enc(std::string(50000, 'x'))));
  YencDecodeResult r;
  {
    // Taken after the posting of more than 50000 bytes is on disk, and released at the end of the
    // block, before the checks. The output needs 50000 bytes, so the write fails partway, when
    // some of it may already be on disk.
    testing::FileSizeLimit limit(10000);
    r = DecodeYencFile(t.File("post.txt"), "");
  }
  EXPECT_EQ(r.status, YencDecodeStatus::kOutputFailed);
  EXPECT_EQ(ReadFile(t.File("pic.jpg")), "old picture");
  EXPECT_EQ(DirEntries(t.path()), (std::vector<std::string>{"pic.jpg", "post.txt"}));
}

TEST(YencDecoderTest, PostingNamingItselfIsKept) {
  TempDir t;
  WriteFile(t.File("pic.jpg"), Posting("", "pic.jpg", Enc("inside")));
  const auto r = DecodeYencFile(t.File("pic.jpg"), "");
  ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
  // The plain variant would replace an existing pic.jpg, but here that is the posting being read,
  // so a numbered name is taken instead.
  EXPECT_EQ(r.output_path, t.File("pic(2).jpg"));
  EXPECT_EQ(ReadFile(r.output_path), "inside");
  EXPECT_NE(ReadFile(t.File("pic.jpg")).find("=ybegin"), std::string::npos);
}

struct HostileCase {
  const char* label;
  std::string target;
  const char* written_as;
};

class YencHostileNameTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(YencHostileNameTest, WritesOnlyAPlainNameInThePostingsFolder) {
  TempDir t;
  // The posting lies one folder down, so a file written beside "in" would show in the outer
  // listing. The inner folder must end up with two entries, the posting and its output.
  std::filesystem::create_directory(t.File("in"));
  WriteFile(t.File("in/post.txt"), Posting("", GetParam().target, Enc("payload")));
  const auto r = DecodeYencFile(t.File("in/post.txt"), "");
  ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
  EXPECT_EQ(r.output_path, t.File("in/" + std::string(GetParam().written_as)));
  EXPECT_EQ(ReadFile(r.output_path), "payload");
  EXPECT_EQ(DirEntries(t.path()), std::vector<std::string>{"in"});
  EXPECT_EQ(DirEntries(t.File("in")).size(), 2u);
}

// Everything up to the last slash or backslash is dropped, and control characters are removed from
// what remains. When no usable name is left, as with ".." or blanks alone, kYencMadeName is used.
INSTANTIATE_TEST_SUITE_P(
    Table, YencHostileNameTest,
    ::testing::Values(HostileCase{"parentDirs", "../../evil.bin", "evil.bin"},
                      HostileCase{"absolute", "/tmp/evil.bin", "evil.bin"},
                      HostileCase{"backslashes", "..\\..\\evil.bin", "evil.bin"},
                      HostileCase{"dotDot", "..", kYencMadeName},
                      HostileCase{"blanks", "   ", kYencMadeName},
                      HostileCase{"controls", "a\1\33b.bin", "ab.bin"},
                      // A final "=" does not count: the name is what follows the one before.
                      HostileCase{"emptyName", "", "9 name="}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(YencDecoderTest, PostingWithoutBeginLineIsLeftAlone) {
  TempDir t;
  // Neither a bare "=ybegin" without values nor the cut-off "=ybegi" starts the data. The result
  // is kNoYencData and no output file, which is kept apart from a posting that cannot be opened.
  WriteFile(t.File("post.txt"), "Subject: hi\r\n=ybegin\r\n=ybegi\r\nno data here\r\n");
  const auto r = DecodeYencFile(t.File("post.txt"), "");
  EXPECT_EQ(r.status, YencDecodeStatus::kNoYencData);
  EXPECT_EQ(DirEntries(t.path()), std::vector<std::string>{"post.txt"});
  EXPECT_EQ(DecodeYencFile(t.File("missing.txt"), "").status, YencDecodeStatus::kInputUnreadable);
}

TEST(YencDecoderTest, ProgressRunsToTheEnd) {
  TempDir t;
  // Three MiB, so that the data spans several read blocks and progress is reported more than once.
  // Each "k" gives one byte, which makes the body's size the expected number of bytes written.
  const std::string body = std::string(3u << 20, 'k');
  WriteFile(t.File("post.txt"), Posting("", "o.bin", body));
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  const auto r = DecodeYencFile(
      t.File("post.txt"), "",
      [&](std::uint64_t done, std::uint64_t total) { calls.emplace_back(done, total); });
  ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
  EXPECT_EQ(r.bytes_written, body.size());
  ASSERT_GE(calls.size(), 3u);
  // Equal neighbours are allowed; progress just must not run backwards.
  for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].first, calls[i - 1].first);
  EXPECT_EQ(calls.back().first, calls.back().second);
  // The total counts from the first data byte to the end of the posting, trailer included. This
  // text repeats what Posting builds for these arguments and has to change along with it.
  const std::string head = "Subject: test\r\n\r\n=ybegin line=128 size=9 name=o.bin\r\n";
  EXPECT_EQ(calls.back().second, r.posting_size - head.size());
}

// The begin line is given whole because its line value, or the lack of one, decides what happens
// to the blanks.
struct PaddingCase {
  const char* label;
  std::string headers;
  std::string ybegin;
  std::string body;
  std::string expected;
};

class YencPaddingTest : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(YencPaddingTest, BlankPairsGoOnlyFromLinesLongerThanDeclared) {
  const PaddingCase& c = GetParam();
  TempDir t;
  WriteFile(t.File("post.txt"), c.headers + "Subject: test\r\n\r\n" + c.ybegin + "\r\n" + c.body +
                                    "\r\n=yend size=9\r\n");
  ASSERT_EQ(DecodeYencFile(t.File("post.txt"), "").status, YencDecodeStatus::kWritten);
  EXPECT_TRUE(ReadFile(t.File("o.bin")) == c.expected);
}

// With two blanks added these make 128 characters, exactly the declared length, so the cases below
// can step across the limit by adding one or two.
const std::string k126(126, 'k');  // "k" decodes to "A"
const std::string a126(126, 'A');

// A blank pair goes when the line is longer than the declared length plus one, the extra one
// allowing for an escape at the end. With 128 declared, lines of 128 and 129 keep their blanks;
// 126 + 2 + 2 = 130 loses them. A missing or unreadable value means no limit, so the pair goes
// even from short lines. In the newsreader case the doubled dot counts once: 2 + 125 + 2 = 129
// counts as 128 and keeps its pair, 2 + 127 + 2 = 131 counts as 130 and loses it.
INSTANTIATE_TEST_SUITE_P(
    Table, YencPaddingTest,
    ::testing::Values(
        PaddingCase{"ownLinesKeepTheirBlanks", "", "=ybegin line=128 size=9 name=o.bin",
                    k126 + "  \r\n" + k126 + "k  \r\nk  ",
                    a126 + "\xF6\xF6" + a126 +
                        "A\xF6\xF6"
                        "A\xF6\xF6"},
        PaddingCase{"paddedLinesLoseTwoBlanks", "", "=ybegin part=1 line=128 size=9 name=o.bin",
                    k126 + "kk  \r\n" + k126 + "k=J  \r\nk", a126 + "AA" + a126 + "A\xE0" + "A"},
        PaddingCase{"noLineValue", "", "=ybegin size=9 name=o.bin", k126 + "  \r\nk  ", a126 + "A"},
        PaddingCase{"unusableLineValue", "", "=ybegin line=12x size=9 name=o.bin",
                    k126 + "  \r\nk  ", a126 + "A"},
        PaddingCase{"newsreader", "X-Newsreader: Forte Agent 2.0\r\n",
                    "=ybegin line=128 size=9 name=o.bin",
                    ".." + k126.substr(1) + "  \r\n.." + k126 + "k  ",
                    "\x04" + a126.substr(1) + "\xF6\xF6\x04" + a126 + "A"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(YencDecoderTest, TheEndLineIsCheckedAgainstTheBytesAsTheyAreWritten) {
  // "k" decodes to "A".
  const std::string data = "AAA";
  // The checksum covers the decoded bytes, not the characters in the posting.
  const std::uint32_t crc = Crc32(0, reinterpret_cast<const unsigned char*>(data.data()), 3);
  // Eight hex digits and the terminating NUL.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", crc);
  // The second case takes the right checksum and swaps its last digit for "0" or "1", whichever
  // differs, so the value is wrong for certain. A bare "=yend" gives nothing to compare and is
  // told apart from a match.
  struct Case {
    std::string trailer;
    YencCheck check;
  } cases[] = {
      {"=yend size=3 crc32=" + std::string(hex), YencCheck::kOk},
      {"=yend size=3 crc32=" + std::string(hex, 7) + (hex[7] == '0' ? "1" : "0"),
       YencCheck::kCrcMismatch},
      {"=yend size=4", YencCheck::kSizeMismatch},
      {"=yend", YencCheck::kNotGiven},
      // No "=yend" at a line start where the data ends: the later line-start one counts.
      {"x=yend size=4\r\n=yend size=5", YencCheck::kSizeMismatch},
  };
  for (const Case& c : cases) {
    TempDir t;
    // The "x" case joins the data line, so decoding yields four bytes, "AAAN", and ends at the
    // "=yend" in mid-line. That one's size=4 would match; the expected mismatch proves that size=5
    // from the line-start one is used.
    const std::string body = c.trailer.rfind("x", 0) == 0 ? "kkk" : "kkk\r\n";
    WriteFile(t.File("post.txt"), "=ybegin line=128 size=3 name=a.bin\r\n" + body + c.trailer + "\r\n");
    const auto r = DecodeYencFile(t.File("post.txt"), "");
    ASSERT_EQ(r.status, YencDecodeStatus::kWritten) << c.trailer;
    EXPECT_EQ(r.check, c.check) << c.trailer;
    // The check made while decoding must agree with the one that reads the finished file again,
    // starting from the data offset the decoder reported.
    EXPECT_EQ(r.check, CheckYencTrailer(t.File("post.txt"), r.data_start, r.output_path))
        << c.trailer;
  }
}

// A part of a split posting decoded on its own is a piece of the file: it is told as a size
// mismatch (and kept as damaged when asked), unless it holds the whole file.
TEST(YencDecoderTest, APartAloneIsNotTheWholeFile) {
  const std::string piece = "AAA";  // "k" decodes to "A"
  const std::uint32_t crc = Crc32(0, reinterpret_cast<const unsigned char*>(piece.data()), 3);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", crc);
  // The trailer's size and pcrc32 fit the three bytes in both cases, so the verdict rests on the
  // range alone: bytes 4 to 6 are a piece of 9, while 1 to 3 of 3 is the whole file.
  struct Case {
    std::string numbers;  // "=ybegin" size and "=ypart" range
    YencCheck check;
  } cases[] = {
      {"part=2 total=3 line=128 size=9 name=a.bin\r\n=ypart begin=4 end=6", YencCheck::kSizeMismatch},
      {"part=1 total=1 line=128 size=3 name=a.bin\r\n=ypart begin=1 end=3", YencCheck::kOk},
  };
  for (const Case& c : cases) {
    TempDir t;
    WriteFile(t.File("post.txt"), "=ybegin " + c.numbers + "\r\nkkk\r\n=yend size=3 part=1 pcrc32=" +
                                      std::string(hex) + "\r\n");
    YencDecodeOptions options;
    options.damaged_suffix = ".damaged";
    const auto r = DecodeYencFile(t.File("post.txt"), "", {}, options);
    ASSERT_EQ(r.status, YencDecodeStatus::kWritten) << c.numbers;
    EXPECT_EQ(r.check, c.check) << c.numbers;
    // A failed check still counts as written; what changes is that the suffix is added to the
    // name.
    const char* kept = c.check == YencCheck::kOk ? "a.bin" : "a.bin.damaged";
    EXPECT_EQ(ReadFile(t.File(kept)), piece) << c.numbers;
  }
}

TEST(YencDecoderTest, ACancelledDecodeLeavesNothing) {
  TempDir t;
  WriteFile(t.File("post.txt"), Posting("", "out.bin", Enc(std::string(1000, 'x'))));
  // Set before the call, so the decoder meets the request at its first look. The options hold a
  // pointer, which means the flag must outlive the call.
  std::atomic<bool> cancel{true};
  YencDecodeOptions options;
  options.cancel = &cancel;
  const auto r = DecodeYencFile(t.File("post.txt"), "", {}, options);
  EXPECT_EQ(r.status, YencDecodeStatus::kCancelled);
  EXPECT_EQ(DirEntries(t.path()), std::vector<std::string>{"post.txt"});
}

TEST(YencDecoderTest, NeverReplacingTakesAFreeNameInTheOutputDirectory) {
  TempDir t, out;
  WriteFile(t.File("post.txt"), Posting("", "out.bin", Enc("abc")));
  WriteFile(out.File("out.bin"), "mine");
  YencDecodeOptions options;
  options.output_dir = out.path();
  // Without this the plain variant would replace out.bin. The free name is numbered from 2, and
  // the posting's own folder gets no file.
  options.never_replace = true;
  const auto r = DecodeYencFile(t.File("post.txt"), "", {}, options);
  ASSERT_EQ(r.status, YencDecodeStatus::kWritten);
  EXPECT_EQ(r.output_path, out.File("out(2).bin"));
  EXPECT_EQ(ReadFile(out.File("out.bin")), "mine");
  EXPECT_EQ(ReadFile(out.File("out(2).bin")), "abc");
  EXPECT_EQ(DirEntries(t.path()), std::vector<std::string>{"post.txt"});
}

struct LineLengthCase {
  const char* line;
  std::uint64_t length;
};

class YencLineLengthTest : public ::testing::TestWithParam<LineLengthCase> {};

TEST_P(YencLineLengthTest, ReadsTheLineKeyword) {
  EXPECT_EQ(YencLineLength(GetParam().line), GetParam().length);
}

// Zero stands for no usable length, which covers a missing keyword, an empty value, a literal 0
// and anything that is not all digits, such as "1e3". The keyword must be a word of its own, so
// "xline" does not match, and text after name= belongs to the name even if it reads
// "line=128.bin".
INSTANTIATE_TEST_SUITE_P(
    Table, YencLineLengthTest,
    ::testing::Values(LineLengthCase{"=ybegin line=128 size=9 name=pic.jpg", 128},
                      LineLengthCase{"=ybegin part=2 total=3 line=64 size=9 name=a", 64},
                      LineLengthCase{"=ybegin size=9 line=7", 7},
                      LineLengthCase{"=ybegin size=9 name=pic.jpg", 0},
                      LineLengthCase{"=ybegin line= size=9 name=a", 0},
                      LineLengthCase{"=ybegin line=0 size=9 name=a", 0},
                      LineLengthCase{"=ybegin line=-5 size=9 name=a", 0},
                      LineLengthCase{"=ybegin line=1e3 size=9 name=a", 0},
                      LineLengthCase{"=ybegin size=9 name=a line=128.bin", 0},
                      LineLengthCase{"=ybegin xline=128 size=9 name=a", 0}));

struct TargetCase {
  const char* line;
  const char* name;
};

class YencTargetNameTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(YencTargetNameTest, TakesTheTextAfterTheLastEquals) {
  EXPECT_EQ(YencTargetName(GetParam().line), GetParam().name);
}

// The name starts after the last "=" that is not the final character: "a=b.jpg" gives "b.jpg", but
// "ab=" is kept whole. Two blanks at the end are dropped like a padding pair in the data, while a
// single one stays part of the name.
INSTANTIATE_TEST_SUITE_P(
    Table, YencTargetNameTest,
    ::testing::Values(TargetCase{"=ybegin line=128 size=9 name=pic.jpg", "pic.jpg"},
                      TargetCase{"=ybegin line=128 size=9 name=pic one.jpg  ", "pic one.jpg"},
                      TargetCase{"=ybegin line=128 size=9 name=pic.jpg ", "pic.jpg "},
                      TargetCase{"=ybegin line=128 name=a=b.jpg", "b.jpg"},
                      TargetCase{"=ybegin line=128 name=ab=", "ab="}));

}  // namespace
}  // namespace mimkelv
