// Line offsets over buffer edges: Next in each of its modes, and the three skips the scanner
// uses, checked against a plain split of the same text with a window small enough that every
// edge case occurs.
#include "base/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/byte_source.h"

namespace mimkelv {
namespace {

struct RefLine {
  std::uint64_t offset, next;
  unsigned eol;
  std::string text;
};

std::vector<RefLine> Split(const std::string& s) {
  std::vector<RefLine> out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const auto nl = s.find('\n', pos);
    const std::size_t end = nl == std::string::npos ? s.size() : nl;
    RefLine l{pos, nl == std::string::npos ? s.size() : nl + 1, nl == std::string::npos ? 0u : 1u,
              s.substr(pos, end - pos)};
    if (l.eol == 1 && !l.text.empty() && l.text.back() == '\r') {
      l.text.pop_back();
      l.eol = 2;
    }
    out.push_back(l);
    pos = l.next;
  }
  return out;
}

// Lines of assorted lengths (some longer than the buffer), CR LF and LF, '-' and ':' here and
// there.
std::string RandomText(unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  for (int i = 0; i < 400; ++i) {
    const unsigned kind = rng() % 20;
    std::size_t len = kind == 0 ? 9000 + rng() % 9000 : rng() % 120;
    std::string line;
    for (std::size_t k = 0; k < len; ++k) line += static_cast<char>('a' + rng() % 26);
    if (rng() % 5 == 0) line.insert(0, "-");
    if (rng() % 7 == 0 && !line.empty()) line[rng() % line.size()] = ':';
    s += line + (rng() % 2 ? "\r\n" : "\n");
  }
  if (seed % 2) s += "last-without-break";
  return s;
}

constexpr std::size_t kSmallBuffer = 2 * LineReader::kKeptChars;
constexpr LineReaderOptions kSmall{.max_line = kSmallBuffer};

TEST(LineReader, NextGivesEveryLineWithItsOffsets) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const std::string text = RandomText(seed);
    MemorySource source(text);
    LineReader reader(source, kSmall);
    Line line;
    for (const RefLine& ref : Split(text)) {
      ASSERT_TRUE(reader.Next(&line));
      EXPECT_EQ(line.offset, ref.offset);
      EXPECT_EQ(line.next_offset, ref.next);
      EXPECT_EQ(line.eol, ref.eol);
      // Lines that do not fit the buffer come back cut to their start.
      const std::string want =
          ref.text.size() >= kSmallBuffer ? ref.text.substr(0, LineReader::kKeptChars) : ref.text;
      EXPECT_EQ(std::string(line.text), want);
    }
    EXPECT_FALSE(reader.Next(&line));
  }
}

TEST(LineReader, SkipsLandOnTheLineTheScannerNeeds) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const std::string text = RandomText(seed);
    const auto ref = Split(text);
    // SkipTo(c) from each line start returns the first later line that begins with c: '-'
    // begins lines only, 'q' is found inside lines too.
    for (const char c : {'-', 'q'})
      for (std::size_t start = 0; start < ref.size(); start += 37) {
        MemorySource source(text);
        LineReader reader(source, kSmall);
        Line line;
        for (std::size_t i = 0; i < start; ++i) ASSERT_TRUE(reader.Next(&line));
        std::uint64_t gap_end = 0;
        unsigned gap_eol = 0;
        const bool got = reader.SkipTo(c, &line, &gap_end, &gap_eol);
        std::size_t want = start;
        while (want < ref.size() && (ref[want].text.empty() || ref[want].text[0] != c)) ++want;
        ASSERT_EQ(got, want < ref.size()) << seed << " " << start << " " << c;
        if (got) {
          EXPECT_EQ(line.offset, ref[want].offset);
          EXPECT_EQ(gap_end, ref[want].offset);
          if (want > start) {
            EXPECT_EQ(gap_eol, ref[want - 1].eol);
          }
        }
      }
    // SkipToContaining(':') returns the first line holding a ':', or one too long to search.
    for (std::size_t start = 0; start < ref.size(); start += 41) {
      MemorySource source(text);
      LineReader reader(source, kSmall);
      Line line;
      for (std::size_t i = 0; i < start; ++i) ASSERT_TRUE(reader.Next(&line));
      std::uint64_t gap_end = 0;
      const bool got = reader.SkipToContaining(':', &line, &gap_end);
      std::size_t want = start;
      while (want < ref.size() && ref[want].text.find(':') == std::string::npos &&
             ref[want].text.size() < 4096)
        ++want;
      if (want < ref.size()) {
        ASSERT_TRUE(got) << seed << " " << start;
        EXPECT_EQ(line.offset, ref[want].offset);
        EXPECT_EQ(gap_end, ref[want].offset);
      } else if (got) {
        EXPECT_EQ(line.next_offset, text.size());  // only the unterminated last line remains
      }
    }
  }
}

TEST(LineReader, SkipAlikeStopsAtTheFirstDifferentLine) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "M" + std::string(60, 'x') + (i % 3 ? "\n" : "\r\n");
  const std::size_t stop = text.size();
  text += "M" + std::string(59, 'x') + "\nend\n";
  MemorySource source(text);
  LineReader reader(source, kSmall);
  EXPECT_EQ(reader.SkipAlike('M', 61), stop);
  Line line;
  ASSERT_TRUE(reader.Next(&line));
  EXPECT_EQ(line.offset, stop);
  EXPECT_EQ(line.text.size(), 60u);
}

// Lines as ended by LF, CR LF and a lone CR.
std::vector<RefLine> SplitAtEveryBreak(const std::string& s) {
  std::vector<RefLine> out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const auto end = std::min(s.find_first_of("\r\n", pos), s.size());
    unsigned eol = end == s.size() ? 0 : 1;
    if (eol && s[end] == '\r' && end + 1 < s.size() && s[end + 1] == '\n') eol = 2;
    out.push_back({pos, end + eol, eol, s.substr(pos, end - pos)});
    pos = end + eol;
  }
  return out;
}

// Lines around the window's edge with every kind of break, and random ones.
std::vector<std::string> LoneCrTexts() {
  std::vector<std::string> texts;
  for (std::size_t k = 60; k <= 70; ++k)
    for (const char* eol : {"\r", "\n", "\r\n", ""})
      for (const char* tail : {"", "\r", "tail\r\nx"})
        texts.push_back(std::string(k, 'x') + eol + tail);
  std::mt19937 rng(5);
  for (int t = 0; t < 20; ++t) {
    std::string s;
    while (s.size() < 3000) {
      const unsigned r = rng() % 10;
      s += r == 0 ? '\r' : r == 1 ? '\n' : static_cast<char>('a' + rng() % 26);
      if (rng() % 40 == 0) s += std::string(rng() % 200, 'L');
    }
    texts.push_back(s);
  }
  return texts;
}

TEST(LineReader, PiecesGiveEveryByteOfALongLineAndLoneCrEndsALine) {
  const LineReaderOptions pieces{
      .max_line = 64, .long_lines = LongLines::kPieces, .lone_cr_ends_line = true};
  for (const std::string& text : LoneCrTexts()) {
    MemorySource source(text);
    LineReader reader(source, pieces);
    Line line;
    for (const RefLine& ref : SplitAtEveryBreak(text)) {
      // A long line comes in pieces of exactly 64 bytes; the last part carries the break.
      std::string whole;
      std::uint64_t first = 0;
      for (bool start = true;; start = false) {
        ASSERT_TRUE(reader.Next(&line)) << text;
        if (start) first = line.offset;
        EXPECT_EQ(line.offset, first + whole.size());
        whole += line.text;
        if (!line.piece) break;
        EXPECT_EQ(line.text.size(), 64u);
        EXPECT_EQ(line.eol, 0u);
      }
      EXPECT_EQ(whole, ref.text) << text;
      EXPECT_EQ(first, ref.offset);
      EXPECT_EQ(line.next_offset, ref.next);
      EXPECT_EQ(line.eol, ref.eol);
    }
    EXPECT_FALSE(reader.Next(&line));
  }
}

TEST(LineReader, ACutLongLineKeepsItsStartAndCountsItsWholeLength) {
  for (std::size_t kept : {std::size_t{16}, std::size_t{64}}) {
    const LineReaderOptions cut{.max_line = 64, .kept_chars = kept, .lone_cr_ends_line = true};
    for (const std::string& text : LoneCrTexts()) {
      MemorySource source(text);
      LineReader reader(source, cut);
      Line line;
      for (const RefLine& ref : SplitAtEveryBreak(text)) {
        ASSERT_TRUE(reader.Next(&line));
        // Long: no break within the first 64 bytes, and more than those 64 bytes to the line.
        const bool long_line = ref.text.size() > 64 || (ref.text.size() == 64 && ref.eol > 0);
        EXPECT_EQ(std::string(line.text), long_line ? ref.text.substr(0, kept) : ref.text);
        EXPECT_FALSE(line.piece);
        EXPECT_EQ(line.offset, ref.offset);
        EXPECT_EQ(line.next_offset, ref.next) << text;
        EXPECT_EQ(line.eol, ref.eol);
      }
      EXPECT_FALSE(reader.Next(&line));
    }
  }
}

TEST(LineReader, WithoutLoneCrEndsACrIsText) {
  MemorySource source(std::string_view("a\rb\r\nc\r\r\nd"));
  LineReader reader(source);
  Line line;
  std::vector<std::pair<std::string, unsigned>> got;
  while (reader.Next(&line)) got.emplace_back(line.text, line.eol);
  EXPECT_EQ(got,
            (std::vector<std::pair<std::string, unsigned>>{{"a\rb", 2}, {"c\r", 2}, {"d", 0}}));
}

}  // namespace
}  // namespace mimkelv
