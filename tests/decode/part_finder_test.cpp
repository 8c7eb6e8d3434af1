/*
 * Checks how FindPartStretches cuts one file of joined parts and articles into byte ranges. The
 * first test gives texts together with the pieces expected from them, and runs each both cancelled
 * and in full. The second wraps the source in a byte counter, to hold the search to a share of the
 * file's size even when part headers claim more data than follows.
 */
#include "decode/part_finder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/byte_source.h"

namespace mimkelv {
namespace {

// Builds part k, 1 or 2, of a 6 byte file with 3 bytes in each; part 2 declares begin=4 and end=6.
// A nonzero declared_end changes the claimed range and size but not the data, so YencPart(1, 300)
// claims 300 bytes and holds 3.
std::string YencPart(int k, std::uint64_t declared_end = 0) {
  const std::string n = std::to_string(k);
  const std::uint64_t first = (k - 1) * 3 + 1;
  const std::uint64_t last = declared_end ? declared_end : first + 2;
  return "=ybegin part=" + n +
         " total=2 line=128 size=6 name=x.bin\r\n=ypart begin=" + std::to_string(first) +
         " end=" + std::to_string(last) + "\r\n" + (k == 1 ? "abc" : "def") +
         "\r\n=yend size=" + std::to_string(last - first + 1) + " part=" + n + "\r\n";
}

// The first "M" is the length character for 45 bytes, which take 60 more characters, hence 61.
const std::string kFull(61, 'M');  // a full UUE data line of "M" characters
const std::string kFrom = "From anna@example.org Sat Jan  3 01:05:34 1996\n";

// Within this one part stand an enclosed message header, a body part header and a "begin" line,
// each of which could pass for the start of something new.
const std::string kPartial1 =
    "Subject: h (1/2)\nContent-Type: message/partial; id=\"i@x\"; number=1; total=2\n\n"
    "MIME-Version: 1.0\nSubject: h\nContent-Type: multipart/mixed; boundary=\"-\"\n\n"
    "---\nContent-Type: application/octet-stream\nMIME-Version: 1.0\n"
    "Content-Transfer-Encoding: x-uuencode\n\nbegin 644 h.bin\n";
// With the boundary "-", the closing line is "--", "-" and "--" again, five dashes in all.
const std::string kPartial2 =
    "Subject: h (2/2)\nContent-Type: message/partial; id=\"i@x\"; number=2; total=2\n\n"
    "#86)C\n`\nend\n-----\n";

struct Case {
  const char* what;
  std::string input;
  std::vector<std::string> stretches;  // what each stretch holds
  // How much the search may look through at a time; small values below make parts larger than the
  // window.
  std::uint64_t window = 1 << 20;
  // The most stretches that may be returned.
  std::size_t max = 100;
};

std::string Join(const std::vector<std::string>& pieces) {
  std::string all;
  for (const std::string& p : pieces) all += p;
  return all;
}

// For inputs cut without a gap, where the stretches joined together give back the input. A case
// that drops bytes between stretches, or needs its own window or limit, is written out in full
// instead.
Case Pieces(const char* what, std::vector<std::string> pieces) {
  return {what, Join(pieces), pieces};
}

TEST(PartFinderTest, CutsWhereAPartOrArticleBegins) {
  // The empty line before the marker belongs to the part, so the cut must fall ahead of it.
  const std::string u1 = "\n_=_ \n_=_ Part 001 of 002 of file a.bin\n_=_ \n\nbegin 644 a.bin\n" +
                         kFull + "\n" + kFull + "\n";
  const std::string u2 = "\n_=_ \n_=_ Part 002 of 002 of file a.bin\n_=_ \n\n" + kFull + "\n" +
                         kFull + "\n#86)C\n`\nend\n";
  // One message with a base64 and a uuencoded attachment; neither the inner headers nor the
  // "begin" line may split it.
  const std::string mime =
      "Subject: one file\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
      "Content-Type: application/octet-stream; name=a.bin\nContent-Transfer-Encoding: base64\n\n"
      "aGVsbG8=\n--b\nContent-Type: application/octet-stream\nMIME-Version: 1.0\n"
      "Content-Transfer-Encoding: x-uuencode\n\nbegin 644 b.bin\n#86)C\n`\nend\n--b--\n";
  // In the first case with a window of 64, 100 empty lines fill the window, so the two parts
  // behind them are not looked for and the whole is one stretch. A numbered part is still cut in a
  // window that small, while unnumbered blocks are not. With a limit of 2, the second stretch
  // takes all that is left.
  const std::vector<Case> cases = {
      Pieces("yEnc parts one after another", {YencPart(2), YencPart(1)}),
      Pieces("articles, each with its header", {"From: a@b\nSubject: x (2/2)\n\n" + YencPart(2),
                                                "From: a@b\nSubject: x (1/2)\n\n" + YencPart(1)}),
      {"From lines between articles: the empty line before one is in neither stretch",
       "a note\n\n" + kFrom + "Subject: x\n\n" + YencPart(1) + "\n" + kFrom + "Subject: y\n\n" +
           YencPart(2),
       {"a note\n", kFrom + "Subject: x\n\n" + YencPart(1),
        kFrom + "Subject: y\n\n" + YencPart(2)}},
      Pieces("a yEnc part cut off, shorter than it says, ends where the next begins",
             {YencPart(1, 300).substr(0, YencPart(1, 300).find("=yend")), YencPart(2)}),
      Pieces("message/partial: the enclosed header, a body part's and a begin line are the "
             "part's own; a closing boundary may end it",
             {kPartial2, kPartial1, "From: a@b\nSubject: note\n\nhello\n"}),
      Pieces("a message whose body holds articles",
             {"Subject: saved articles\n\n", "From: a@b\nSubject: x (2/2)\n\n" + YencPart(2),
              "From: a@b\nSubject: x (1/2)\n\n" + YencPart(1)}),
      Pieces("UUE parts with their markers", {u2, u1}),
      Pieces("whole UUE blocks with damaged lines",
             {"begin 644 a\n#abcd\nend\n", "begin 644 a\n#abcd\nend\n"}),
      Pieces("an ordinary message with a uuencoded part", {mime}),
      {"nothing of a part in the window",
       std::string(100, '\n') + YencPart(1) + YencPart(2),
       {std::string(100, '\n') + YencPart(1) + YencPart(2)},
       64},
      {"a whole block larger than the window, nothing numbered: as a message",
       "begin 644 a\n" + kFull + "\n" + kFull + "\n`\nend\nbegin 644 b\n#86)C\n`\nend\n",
       {"begin 644 a\n" + kFull + "\n" + kFull + "\n`\nend\nbegin 644 b\n#86)C\n`\nend\n"},
       64},
      {"a numbered part larger than the window",
       "Subject: a (1/2)\n\nbegin 644 a\n" + kFull + "\n" + kFull + "\nSubject: a (2/2)\n\n" +
           kFull + "\n`\nend\n",
       {"Subject: a (1/2)\n\nbegin 644 a\n" + kFull + "\n" + kFull + "\n",
        "Subject: a (2/2)\n\n" + kFull + "\n`\nend\n"},
       64},
      {"no more stretches than asked",
       YencPart(1) + YencPart(2) + YencPart(1),
       {YencPart(1), YencPart(2) + YencPart(1)},
       1 << 20,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // A cancel stops the look: the whole as one stretch.
      const std::atomic<bool> cancel{true};
      MemorySource source(c.input);
      // The flag is set before the call, so no cut is made, but the caller still gets a range that
      // covers all the input.
      EXPECT_EQ(FindPartStretches(source, c.window, c.max, &cancel),
                (std::vector<PartStretch>{{0, c.input.size()}}));
    }
    // The full run gets a source of its own, apart from the cancelled one.
    MemorySource source(c.input);
    std::vector<std::string> found;
    for (const PartStretch& s : FindPartStretches(source, c.window, c.max))
      found.push_back(c.input.substr(s.begin, s.end - s.begin));
    // Comparing the texts checks the number of stretches, their order and both ends of each.
    EXPECT_EQ(found, c.stretches);
  }
}

// Counts the bytes read through it.
class CountingSource : public ByteSource {
 public:
  explicit CountingSource(const std::string& bytes) : inner_(bytes), size_(bytes.size()) {}
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    const long long n = inner_.ReadAt(offset, buffer, size);
    // Zero and negative results add nothing; a negative one cast to unsigned would make the count
    // huge. Bytes read twice count twice, which is what the limits below measure.
    if (n > 0) read += static_cast<std::uint64_t>(n);
    return n;
  }
  std::uint64_t SizeHint() const override { return size_; }
  std::uint64_t read = 0;

 private:
  MemorySource inner_;
  std::uint64_t size_;
};

// A yEnc part's data is passed over, not read; parts that claim more than they hold cost no
// more than a second read of the file.
TEST(PartFinderTest, ReadsLittleOfYencDataAndBoundsWhatLiesCost) {
  constexpr int kPart = 500000;
  std::string big;
  for (int k = 1; k <= 4; ++k) {
    const std::string first = std::to_string((k - 1) * kPart + 1);
    const std::string last = std::to_string(k * kPart);
    big += "=ybegin part=" + std::to_string(k) + " total=4 line=128 size=2000000 name=x\r\n" +
           "=ypart begin=" + first + " end=" + last + "\r\n";
    // 500000 / 128 gives 3906 full lines, or 499968 bytes; the remaining 32 go on the short line
    // after them, so the data matches the declared size.
    for (int line = 0; line < kPart / 128; ++line) big += std::string(128, 'a') + "\r\n";
    big += std::string(kPart % 128, 'a') + "\r\n=yend size=" + std::to_string(kPart) +
           " part=" + std::to_string(k) + "\r\n";
  }
  std::string lying;
  for (int k = 0; k < 2000; ++k)
    lying += "=ybegin part=1 total=9 line=128 size=900000 name=x\n=ypart begin=1 end=100000\nab\n";
  // The 2000 headers take 80 bytes each, 160000 in all. With this tail even the last claim of
  // 100000 bytes ends inside the file, so a claim cannot be dismissed just for running past the
  // end.
  lying += std::string(300000, 'a');
  struct Case {
    const char* what;
    const std::string& input;
    std::size_t stretches;
    // A factor and not a byte count: 0.25 allows a quarter of the file to be read, 3.0 three times
    // its size.
    double most_read;  // of the input's size
  };
  const Case cases[] = {
      {"four parts of 500 kB", big, 4, 0.25},
      {"parts that claim 100 kB and hold 2 bytes", lying, 2000, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingSource source(c.input);
    // The limit of 100000 is far above the 2000 stretches expected, so it does not shape the
    // count.
    EXPECT_EQ(FindPartStretches(source, 1 << 20, 100000).size(), c.stretches);
    EXPECT_LE(static_cast<double>(source.read), c.most_read * static_cast<double>(c.input.size()));
  }
}

}  // namespace
}  // namespace mimkelv
