/*
 * Checks which part number, if any, ReadPartNumber gets from a file that holds one part of a
 * posting. Each case is written to a file of its own and read back by path.
 */
#include "decode/part_number_reader.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace mimkelv {
namespace {

struct Case {
  const char* what;
  std::string file;
  // No value means the file must be reported as unnumbered.
  std::optional<std::uint64_t> number;
};

TEST(PartNumberReaderTest, TheNumberAPartCarries) {
  testing::TempDir dir;
  // Carries no number itself, so a number found must come from the text put before it.
  const std::string uue_body = "begin 644 report.bin\nM86)C\n";
  // The Subject's 3 wins over the marker's 1, "(2/4)" in body text does not count, and part 5 of 4
  // is refused rather than cut down to 4.
  const Case cases[] = {
      {"Part N of M", "From: a@b\nSubject: report.bin - Part 002 of 004\n\n" + uue_body, 2},
      {"(N/M)", "Subject: Re: report.bin (3/4)\r\n\r\n" + uue_body, 3},
      {"[N/M]", "Subject: [4/4] report.bin\n\nM86)C\n", 4},
      {"yEnc part=",
       "Subject: report.bin yEnc\n\n=ybegin part=12 total=20 line=128 size=9 name=r.bin\n"
       "=ypart begin=1 end=9\n",
       12},
      {"message/partial number=",
       "Subject: report\nContent-Type: message/partial; id=\"x@y\"; number=5; total=6\n\nbody\n",
       5},
      {"no number anywhere", "Subject: report.bin\n\n" + uue_body, std::nullopt},
      {"a marker line ahead of the data",
       "\n_=_ \n_=_ Part 002 of 007 of file holiday.bin\n_=_ \n\n" + uue_body, 2},
      {"the Subject's number goes before a marker's",
       "Subject: report.bin (3/7)\n\n_=_ Part 001 of 007\n" + uue_body, 3},
      {"brackets in the body are no part number", "Subject: report\n\nsee (2/4) below\n",
       std::nullopt},
      {"an impossible part (5 of 4)", "Subject: report.bin part 5 of 4\n\n" + uue_body,
       std::nullopt},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string path = dir.File("part" + std::to_string(i++));
    testing::WriteFile(path, c.file);
    EXPECT_EQ(ReadPartNumber(path), c.number) << c.what;
  }
  // A file that cannot be opened gives no number, the same answer as an unnumbered one.
  EXPECT_EQ(ReadPartNumber(dir.File("missing")), std::nullopt);
}

}  // namespace
}  // namespace mimkelv
