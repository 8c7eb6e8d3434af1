/*
 * Checks that PartCollector joins the parts of split yEnc, MIME, UUE and XXE postings and reports
 * what stops a join. Postings are cut from generated bytes, then reordered, repeated, damaged or
 * left short. Collect writes each message to its own file, adds the files one by one and finishes,
 * and the tests compare the outcomes with the expected problem texts and bytes. Inputs and output
 * have separate temporary directories, so a listing of the output directory shows just what
 * joining and decoding left there. The last test calls FindPartNumbers on plain strings, without a
 * collector.
 */
#include "decode/part_collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "decenc/byte_sink.h"
#include "decenc/encoder.h"
#include "decode/cli_decode.h"
#include "decode/split_fixtures.h"
#include "support/temp_dir.h"
#include "yenc/crc32.h"
#include "yenc/yenc_encode_kernel.h"

namespace mimkelv {
namespace {

using testing::DirNames;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using testing::split::Bytes;
using testing::split::Kind;
using testing::split::MakeParts;
using testing::split::SplitLines;

// The bytes at which a and b differ, and those one has beyond the other.
std::size_t DifferingBytes(const std::string& a, const std::string& b) {
  // The smaller size is taken from the larger because the sizes are unsigned and would wrap the
  // other way. "abc" against "abXd" gives 1 here and 1 more from the loop, 2 in all.
  std::size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

// The result of one run of Collect, with taken[i] being what Add returned for messages[i].
struct Collected {
  std::vector<PostingOutcome> outcomes;  // a rebuilt message's path replaced by its decoded file
  std::vector<bool> taken;
};

// Runs one whole collection: every message is added in the order given before Finish is called
// once. A rebuilt MIME message is then decoded into the same out_dir, so that tests can compare a
// path's bytes with the original data whatever the kind.
Collected Collect(const TempDir& in, const std::string& out_dir,
                  const std::vector<std::string>& messages, bool keep_partial = false) {
  PartCollector c(out_dir);
  c.SetKeepPartial(keep_partial);
  Collected r;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    // Files are named by position, "m0", "m1" and so on, which lets a test predict the paths in an
    // outcome's inputs.
    const std::string path = in.File("m" + std::to_string(i));
    WriteFile(path, messages[i]);
    r.taken.push_back(c.Add(path));
  }
  r.outcomes = c.Finish();
  for (PostingOutcome& o : r.outcomes) {
    // Only message/partial outcomes need the extra decode, since their path is a message and not
    // the posted file. An empty path means nothing was rebuilt, so there is nothing to decode.
    if (o.kind != SplitKind::kMimePartial || o.path.empty()) continue;
    const CliDecodeResult d = DecodeFileForCli(o.path, out_dir);
    // Anything but exactly one decoded file leaves the path empty, so a test that goes on to read
    // the file cannot pass on a wrong count.
    o.path = d.written.size() == 1 ? d.written[0] : std::string();
  }
  return r;
}

struct OrderCase {
  // Becomes the end of the generated test name, so it may hold only letters, digits and
  // underscores and must be unique within the table.
  const char* what;
  std::vector<int> order;             // part numbers from 1, in the order given
  std::vector<std::string> problems;  // empty: the posting is complete
};

// Each test gets one kind and one order: 4 kinds by 8 orders make 32 tests.
class PartOrderTest : public ::testing::TestWithParam<std::tuple<Kind, OrderCase>> {};

// The same expectations hold for every kind, so the problem texts may not depend on how a posting
// was encoded.
TEST_P(PartOrderTest, JoinsCompletePostingsAndNamesWhatIsMissing) {
  const auto& [kind, c] = GetParam();
  TempDir in, out;
  const std::string data = Bytes(9000, 7);
  const std::vector<std::string> parts = MakeParts(kind, "holiday.bin", data);
  std::vector<std::string> given;
  // Part numbers count from 1 and the vector from 0, so part 5 is parts[4].
  for (int n : c.order) given.push_back(parts[n - 1]);
  const Collected r = Collect(in, out.path(), given);
  // A second copy of a part must be taken as well, not refused as already seen.
  for (bool t : r.taken) EXPECT_TRUE(t);
  ASSERT_EQ(r.outcomes.size(), 1u);
  const PostingOutcome& o = r.outcomes[0];
  // The whole list is compared, so the order of the problems counts too: missing parts are named
  // by rising number.
  EXPECT_EQ(o.problems, c.problems);
  if (c.problems.empty()) {
    // Stops the test here, before an empty path is read.
    ASSERT_FALSE(o.path.empty());
    // Compared inside EXPECT_TRUE, so a failure does not print thousands of binary bytes.
    EXPECT_TRUE(ReadFile(o.path) == data);
    // The listing must match exactly, so a temporary file left behind fails the test as surely as
    // a wrong name.
    EXPECT_EQ(DirNames(out.path()), std::vector<std::string>{"holiday.bin"});
  } else {
    EXPECT_TRUE(o.path.empty());
    EXPECT_TRUE(DirNames(out.path()).empty());  // nothing under the real name, no temporary
  }
}

// "Duplicate" gives parts 2 and 3 twice and is still complete. "LastMissing" shows that the total
// of 5 is known without part 5 itself being there.
const OrderCase kOrders[] = {
    {"InOrder", {1, 2, 3, 4, 5}, {}},
    {"Reversed", {5, 4, 3, 2, 1}, {}},
    {"Shuffled", {3, 1, 5, 2, 4}, {}},
    {"Duplicate", {2, 1, 3, 3, 5, 4, 2}, {}},
    {"FirstMissing", {2, 3, 4, 5}, {"holiday.bin: part 1 of 5 missing"}},
    {"MiddleMissing", {5, 1, 2, 4}, {"holiday.bin: part 3 of 5 missing"}},
    {"LastMissing", {4, 3, 2, 1}, {"holiday.bin: part 5 of 5 missing"}},
    {"TwoMissing",
     {4, 1, 5},
     {"holiday.bin: part 2 of 5 missing", "holiday.bin: part 3 of 5 missing"}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PartOrderTest,
                         ::testing::Combine(::testing::Values(Kind::kYenc, Kind::kMime, Kind::kUue,
                                                              Kind::kXxe),
                                            ::testing::ValuesIn(kOrders)),
                         [](const auto& info) {
                           // Joins kind and case into names such as "YencInOrder". kXxe is the
                           // fallback of the chain, so a kind added to the list above needs its
                           // own branch, or its names would repeat the Xxe ones, which GoogleTest
                           // refuses.
                           const Kind k = std::get<0>(info.param);
                           return std::string(k == Kind::kYenc   ? "Yenc"
                                              : k == Kind::kMime ? "Mime"
                                              : k == Kind::kUue  ? "Uue"
                                                                 : "Xxe") +
                                  std::get<1>(info.param).what;
                         });

// Every part of a posting saved into one file, as a newsreader saves the articles it is given
// or cat joins them: in order or not, with "From " lines between them or none.
struct OneFileCase {
  // Part of the generated test name, as in OrderCase, so no spaces.
  const char* what;
  std::vector<int> order;
  // Puts a mailbox "From " line before each part and an empty line after it.
  bool from_lines;
  std::vector<std::string> problems;
};

class OneFileTest : public ::testing::TestWithParam<std::tuple<Kind, OneFileCase>> {};

// One file holds all the parts here, so the collector has to find where each begins before it can
// sort them.
TEST_P(OneFileTest, PartsInOneFileJoin) {
  const auto& [kind, c] = GetParam();
  TempDir in, out;
  const std::string data = Bytes(9000, 21);
  const std::vector<std::string> parts = MakeParts(kind, "holiday.bin", data);
  std::string file;
  for (int n : c.order) {
    if (c.from_lines) file += "From anna@example.org Sat Jan  3 01:05:34 1996\n";
    file += parts[n - 1];
    // The empty line sets the part off from the "From " line that comes next.
    if (c.from_lines) file += "\n";
  }
  const Collected r = Collect(in, out.path(), {file});
  // One file was added, so there is one answer, however many parts it holds.
  ASSERT_EQ(r.taken, std::vector<bool>{true});
  // A single outcome also means that the "From " lines and empty lines between the parts are not
  // handed back as a leftover of their own.
  ASSERT_EQ(r.outcomes.size(), 1u);
  EXPECT_EQ(r.outcomes[0].problems, c.problems);
  if (c.problems.empty()) {
    EXPECT_TRUE(ReadFile(r.outcomes[0].path) == data);
    EXPECT_EQ(DirNames(out.path()), std::vector<std::string>{"holiday.bin"});
  } else {
    EXPECT_TRUE(DirNames(out.path()).empty());
  }
}

// "OneMissing" must give the same problem text as when the parts come in separate files.
const OneFileCase kOneFile[] = {
    {"InOrder", {1, 2, 3, 4, 5}, false, {}},
    {"Shuffled", {3, 1, 5, 2, 4}, false, {}},
    {"ShuffledWithFromLines", {4, 2, 5, 1, 3}, true, {}},
    {"OneMissing", {5, 1, 2, 4}, false, {"holiday.bin: part 3 of 5 missing"}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, OneFileTest,
                         ::testing::Combine(::testing::Values(Kind::kYenc, Kind::kMime, Kind::kUue,
                                                              Kind::kXxe),
                                            ::testing::ValuesIn(kOneFile)),
                         [](const auto& info) {
                           const Kind k = std::get<0>(info.param);
                           return std::string(k == Kind::kYenc   ? "Yenc"
                                              : k == Kind::kMime ? "Mime"
                                              : k == Kind::kUue  ? "Uue"
                                                                 : "Xxe") +
                                  std::get<1>(info.param).what;
                         });

// The parts from first to last of a yEnc posting as a merge joins them: the first part's
// "=ybegin" and "=ypart" lines, the data of them all, the last part's "=yend" line.
std::string JoinedYenc(const std::vector<std::string>& parts, std::size_t first, std::size_t last) {
  // first and last count from 0 and both are included, so 0 and 2 join parts 1 to 3. The result
  // still carries the "=ypart" range of part 1 alone, while its "=yend" line is that of part 3.
  std::string out;
  for (std::size_t k = first; k <= last; ++k) {
    const std::string& p = parts[k];
    // Whatever header stands before "=ybegin" is left out of the joined text.
    const std::size_t ybegin = p.find("=ybegin");
    // The data starts after the line end of "=ypart"; the 2 steps over "\r\n".
    const std::size_t data = p.find("\r\n", p.find("=ypart")) + 2;
    // yEnc keeps "=y" at a line's start for its keyword lines, so the first "=yend" is the trailer
    // and not data.
    const std::size_t yend = p.find("=yend");
    if (k == first) out += p.substr(ybegin, data - ybegin);
    // Earlier parts stop at their "=yend", so their part CRCs are lost; the last part runs to its
    // end and keeps its trailer.
    out += p.substr(data, (k == last ? p.size() : yend) - data);
  }
  return out;
}

// After such a merge just the last part's CRC and the whole file's CRC are left to check against,
// which decides how exactly an error can be named.
TEST(PartCollectorTest, YencPartsJoinedByAMergeAreCheckedAsTheirParts) {
  const std::string data = Bytes(9000, 23);
  const std::vector<std::string> parts = MakeParts(Kind::kYenc, "holiday.bin", data);
  // Where to change a byte of the data: none, in the last part, in the second part.
  auto damage = [](std::string s, std::size_t near) {
    while (s[near] == '=' || s[near - 1] == '=' || s[near] == '\r' || s[near] == '\n') ++near;
    // Both letters are plain yEnc characters, so one decoded byte changes and the length stays the
    // same. The loop above has stepped past escapes and line ends, where a change would alter more
    // than one byte.
    s[near] = s[near] == 'a' ? 'b' : 'a';
    return s;
  };
  const std::string whole = JoinedYenc(parts, 0, 4);
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> problems;
  };
  // A change 100 characters before the final "=yend" lies in part 5, whose own CRC is still there,
  // so part 5 is named. A change a third of the way in lies in part 2, whose trailer the merge
  // dropped; only the whole file's CRC fails and no part can be named. Parts 1 to 3 joined, with
  // part 5 apart, leave exactly part 4 open.
  const Case cases[] = {
      {"all five", {whole}, {}},
      {"three joined, two apart", {parts[4], JoinedYenc(parts, 0, 2), parts[3]}, {}},
      {"the last part changed",
       {damage(whole, whole.rfind("=yend") - 100)},
       {"holiday.bin: part 5 CRC error"}},
      {"an earlier part changed", {damage(whole, whole.size() / 3)}, {"holiday.bin: CRC error"}},
      {"one left out", {JoinedYenc(parts, 0, 2), parts[4]}, {"holiday.bin: part 4 of 5 missing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir in, out;
    const Collected r = Collect(in, out.path(), c.files);
    ASSERT_EQ(r.outcomes.size(), 1u);
    EXPECT_EQ(r.outcomes[0].problems, c.problems);
    if (c.problems.empty()) {
      EXPECT_TRUE(ReadFile(r.outcomes[0].path) == data);
    } else if (c.problems[0].ends_with(" missing")) {
      // A gap leaves no file at all, since Collect does not ask for partial postings by default.
      EXPECT_TRUE(DirNames(out.path()).empty());
    } else {
      // A CRC error keeps what was joined, one byte off.
      EXPECT_EQ(DirNames(out.path()), std::vector<std::string>{"holiday.bin.damaged"});
      EXPECT_EQ(r.outcomes[0].damaged, out.File("holiday.bin.damaged"));
      // One byte off shows that the rest of the data was joined in the right places.
      EXPECT_EQ(DifferingBytes(ReadFile(r.outcomes[0].damaged), data), 1u);
    }
  }
}

// What else a file of parts holds is handed back by where it lies, to be decoded as usual.
TEST(PartCollectorTest, TheRestOfAFileOfPartsIsHandedBack) {
  const std::string data = Bytes(5000, 25);
  const std::vector<std::string> parts = MakeParts(Kind::kYenc, "holiday.bin", data, 2);
  decenc::StringSink uue;
  const std::string small = "small";
  MemorySource src(small);
  decenc::EncodeStream(decenc::EncodeKind::kUue, src, small.size(), "small.txt", uue);
  // An ordinary message with a header and a complete UUE block, which belongs to no split posting.
  const std::string note = "Subject: small.txt\n\n" + uue.bytes;
  TempDir in, out;
  // The note lies between the parts, and part 2 comes first, so the collector must both sort the
  // parts and cut the note out exactly.
  WriteFile(in.File("saved"), parts[1] + note + parts[0]);
  PartCollector collector(out.path());
  // A file counts as taken even when only some of it is parts.
  ASSERT_TRUE(collector.Add(in.File("saved")));
  const std::vector<PostingOutcome> outcomes = collector.Finish();
  // The posting comes first because part 2 starts at offset 0, ahead of the note.
  ASSERT_EQ(outcomes.size(), 2u);  // in the order they lie
  EXPECT_TRUE(ReadFile(outcomes[0].path) == data);
  const PostingOutcome& rest = outcomes[1];
  EXPECT_TRUE(rest.not_split);
  EXPECT_TRUE(rest.rest);
  EXPECT_FALSE(rest.quoted);
  EXPECT_EQ(rest.inputs, std::vector<std::string>{in.File("saved")});
  // begin and end are byte offsets into the saved file, with end one past the last byte, so the
  // range covers the note and nothing of either part.
  EXPECT_EQ(rest.begin, parts[1].size());
  EXPECT_EQ(rest.end, parts[1].size() + note.size());
}

// A part whose data was changed in transit: its own CRC names it, and nothing is written.
TEST(PartCollectorTest, YencPartWithBadCrcIsNamed) {
  struct Case {
    const char* what;
    int bad_part;  // from 1
    bool twice;    // a good copy of the bad part comes too
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"middle", 3, false, {"holiday.bin: part 3 CRC error"}},
      {"last", 5, false, {"holiday.bin: part 5 CRC error"}},
      {"good copy too", 3, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir in, out;
    const std::string data = Bytes(9000, 11);
    std::vector<std::string> parts = MakeParts(Kind::kYenc, "holiday.bin", data);
    // A copy, taken before the reference below changes the same element.
    const std::string good = parts[c.bad_part - 1];
    std::string& bad = parts[c.bad_part - 1];
    // Steps over "\r\n" and 8 characters more, to land inside the first line of data.
    const std::size_t at = bad.find("\r\n", bad.find("=ypart")) + 10;
    bad[at] = bad[at] == 'a' ? 'b' : 'a';
    // Appending may move the vector's elements, so the reference to the bad part must not be used
    // after this. The good copy therefore comes last, after the damaged one has been seen.
    if (c.twice) parts.push_back(good);
    const Collected r = Collect(in, out.path(), parts);
    ASSERT_EQ(r.outcomes.size(), 1u);
    EXPECT_EQ(r.outcomes[0].problems, c.problems);
    if (c.problems.empty()) {
      EXPECT_TRUE(ReadFile(r.outcomes[0].path) == data);
      // With a good copy at hand the damaged one is dropped, and no damaged file is reported.
      EXPECT_EQ(r.outcomes[0].damaged, "");
    } else {
      EXPECT_EQ(r.outcomes[0].path, "");
      // The joined bytes are kept, but never under the real name, so a damaged file cannot be
      // taken for a complete one.
      EXPECT_EQ(DirNames(out.path()), std::vector<std::string>{"holiday.bin.damaged"});
      EXPECT_EQ(DifferingBytes(ReadFile(r.outcomes[0].damaged), data), 1u);
    }
  }
}

// One name and size posted twice, and copies of a part: the postings are told apart by their
// CRCs, and a copy is taken when the whole file's CRC holds with it.
TEST(PartCollectorTest, YencRepostsAndCopiesAreToldApartByTheirCrcs) {
  const std::string a = Bytes(9000, 31), b = Bytes(9000, 32);
  const std::vector<std::string> pa = MakeParts(Kind::kYenc, "holiday.bin", a);
  const std::vector<std::string> pb = MakeParts(Kind::kYenc, "holiday.bin", b);
  // " pcrc32=" is 8 characters and the hex value 8 more, hence 16. Without it a part cannot be
  // checked by itself.
  auto without_part_crc = [](std::string s) { return s.erase(s.find(" pcrc32="), 16); };
  auto changed = [](std::string s) {
    const std::size_t at = s.find("\r\n", s.find("=ypart")) + 10;
    s[at] = s[at] == 'a' ? 'b' : 'a';
    return s;
  };
  struct Case {
    const char* what;
    std::vector<std::string> given;
    std::vector<std::string> written;  // the postings' bytes, in the order of their first parts
  };
  // pa followed by pb in one case, alternating parts in the next, and one posting with a repeated
  // part in the last.
  std::vector<std::string> after = pa, interleaved, copies;
  after.insert(after.end(), pb.begin(), pb.end());
  for (std::size_t k = 0; k < pa.size(); ++k) {
    // The part of b goes in first, so b's first part arrives before a's and b is expected as the
    // first outcome.
    interleaved.push_back(pb[k]);
    interleaved.push_back(pa[k]);
    copies.push_back(without_part_crc(pa[k]));
    // Inserts before the last element, which gives the order 1, 2, damaged 3, good 3, 4, 5.
    // Neither copy of part 3 has a CRC of its own, so taking the first to come would fail the
    // whole file's CRC.
    if (k == 2) copies.insert(copies.end() - 1, changed(copies.back()));  // damaged copy first
  }
  const Case cases[] = {
      {"re-posted after the first", after, {a, b}},
      {"re-posted, interleaved", interleaved, {b, a}},
      {"the same posting twice", {pa[0], pa[1], pa[2], pa[3], pa[4], pa[2], pa[0]}, {a}},
      {"a copy without part CRCs, damaged first", copies, {a}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir in, out;
    const Collected r = Collect(in, out.path(), c.given);
    // Checked before the loop, which indexes the outcomes by the expected postings.
    ASSERT_EQ(r.outcomes.size(), c.written.size());
    for (std::size_t i = 0; i < c.written.size(); ++i) {
      // The message after << is evaluated only on failure, when there is a first problem to show.
      EXPECT_TRUE(r.outcomes[i].problems.empty()) << r.outcomes[i].problems.front();
      EXPECT_TRUE(ReadFile(r.outcomes[i].path) == c.written[i]) << i;
    }
    if (c.written.size() == 2) {
      EXPECT_EQ(r.outcomes[0].path, out.File("holiday.bin"));
      // The second posting of the same name gets a number before the extension, so it does not
      // overwrite the first.
      EXPECT_EQ(r.outcomes[1].path, out.File("holiday(2).bin"));
      // Its inputs are its own five files and none of the other posting's.
      EXPECT_EQ(r.outcomes[1].inputs.size(), pa.size());
    }
  }
}

// What there is of a posting with a part missing is kept when asked for, the gap as zeros.
TEST(PartCollectorTest, YencPostingWithAPartMissingIsKeptWhenAskedFor) {
  const std::string data = Bytes(9000, 33);
  std::vector<std::string> parts = MakeParts(Kind::kYenc, "holiday.bin", data);
  // Index 2 is part 3 of 5.
  parts.erase(parts.begin() + 2);
  std::string holed = data;
  // Five equal parts of 9000 bytes hold 1800 each, so part 3 covers offsets 3600 to 5399.
  std::fill(holed.begin() + 3600, holed.begin() + 5400, '\0');
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    TempDir in, out;
    const Collected r = Collect(in, out.path(), parts, keep);
    ASSERT_EQ(r.outcomes.size(), 1u);
    EXPECT_EQ(r.outcomes[0].problems, std::vector<std::string>{"holiday.bin: part 3 of 5 missing"});
    // The path stays empty even when the file is kept; the incomplete file is reported through
    // damaged instead.
    EXPECT_EQ(r.outcomes[0].path, "");
    if (keep) {
      EXPECT_EQ(DirNames(out.path()), std::vector<std::string>{"holiday.bin.damaged"});
      EXPECT_TRUE(ReadFile(r.outcomes[0].damaged) == holed);
    } else {
      EXPECT_TRUE(DirNames(out.path()).empty());
      EXPECT_EQ(r.outcomes[0].damaged, "");
    }
  }
}

// The whole file's crc32 is checked as well as each part's.
TEST(PartCollectorTest, YencFileCrcIsChecked) {
  TempDir in, out;
  const std::string data = Bytes(5000, 3);
  std::vector<std::string> parts = MakeParts(Kind::kYenc, "x.bin", data, 3);
  std::string& last = parts.back();
  // " crc32=" is 7 characters, so this is the first digit of the value. The leading space keeps
  // the search from stopping inside "pcrc32=".
  const std::size_t at = last.find(" crc32=") + 7;
  // Another valid hex digit, so the line still parses and only the value is wrong.
  last[at] = last[at] == '0' ? '1' : '0';
  const Collected r = Collect(in, out.path(), parts);
  ASSERT_EQ(r.outcomes.size(), 1u);
  // Every part passes its own check, so the problem names the file and no part.
  EXPECT_EQ(r.outcomes[0].problems, std::vector<std::string>{"x.bin: CRC error"});
  EXPECT_EQ(DirNames(out.path()), std::vector<std::string>{"x.bin.damaged"});
  EXPECT_TRUE(ReadFile(r.outcomes[0].damaged) == data);  // only the declared CRC was changed
}

// Postings of all kinds mixed with ordinary messages; a part of another posting among them.
TEST(PartCollectorTest, PostingsAreKeptApart) {
  TempDir in, out;
  const std::string a = Bytes(7000, 1), b = Bytes(6000, 2), c = Bytes(5000, 3), d = Bytes(4000, 4);
  const auto ya = MakeParts(Kind::kYenc, "a.bin", a, 3);
  const auto yd = MakeParts(Kind::kYenc, "d.bin", d, 3);
  const auto ub = MakeParts(Kind::kUue, "b.bin", b, 3);
  const auto mc = MakeParts(Kind::kMime, "c.bin", c, 3);
  decenc::StringSink whole;
  MemorySource plain_data(d);
  decenc::EncodeStream(decenc::EncodeKind::kUue, plain_data, d.size(), "plain.bin", whole);
  // The parts of four postings are interleaved, with a complete UUE message and a plain text among
  // them. Those two, at positions 3 and 8, are the ones Add must refuse.
  const std::vector<std::string> messages = {
      ub[2], ya[1], mc[0], whole.bytes, ya[2], ub[0], mc[2], yd[1], "Subject: hello\n\njust text\n",
      ya[0], mc[1], ub[1]};
  const Collected r = Collect(in, out.path(), messages);
  const std::vector<bool> taken = {true, true, true,  false, true, true,
                                   true, true, false, true,  true, true};
  EXPECT_EQ(r.taken, taken);
  // The first parts to arrive are ub[2], ya[1], mc[0] and yd[1], which gives the order b, a, c, d.
  ASSERT_EQ(r.outcomes.size(), 4u);  // in the order their first parts came
  EXPECT_TRUE(ReadFile(r.outcomes[0].path) == b);
  EXPECT_TRUE(ReadFile(r.outcomes[1].path) == a);
  EXPECT_TRUE(ReadFile(r.outcomes[2].path) == c);
  // Only part 2 of d.bin was given, so the parts on both sides of it are missing.
  EXPECT_EQ(r.outcomes[3].problems,
            (std::vector<std::string>{"d.bin: part 1 of 3 missing", "d.bin: part 3 of 3 missing"}));
  EXPECT_EQ(r.outcomes[1].inputs.size(), 3u);
}

// UUE parts that carry no numbers: the "begin" part first, the "end" part last; a line cut
// where a part ends is continued by the part that starts with its rest.
TEST(PartCollectorTest, UuePartsWithoutNumbersFollowTheirData) {
  const std::string data = Bytes(20000, 9);
  decenc::StringSink sink;
  MemorySource source(data);
  decenc::EncodeStream(decenc::EncodeKind::kUue, source, data.size(), "cut.bin", sink);
  const std::string& text = sink.bytes;
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<int> order;
    std::vector<std::string> problems;
  };
  // These pieces end at line ends, so no cut line links one to the next.
  const std::vector<std::string> lines3 = SplitLines(text, 3);
  std::vector<std::string> cut;  // cut anywhere, as a byte splitter does
  for (std::size_t at = 0, k = 0; at < text.size(); ++k) {
    // Sizes run 4000, 5237, 6474 and then start over, so the cuts fall at varying places within
    // lines. The last piece is shorter because substr stops at the end of the text.
    const std::size_t n = 4000 + 1237 * (k % 3);
    cut.push_back(text.substr(at, n));
    at += n;
  }
  std::vector<int> cut_order;
  for (int k = static_cast<int>(cut.size()); k >= 1; --k) cut_order.push_back(k);
  // Spoils the plain reversal: six pieces come as 4, 5, 6, 3, 2, 1, so neither the order given nor
  // its reverse is right.
  std::swap(cut_order[0], cut_order[2]);
  // With three pieces the "begin" and "end" fix the outer two and the middle one falls into place.
  // With four, cut at line ends, nothing tells the two middle pieces apart, so the order is
  // reported as unknown. Without a total, the missing part is named as "part 3" and not "part 3
  // of" some number.
  const Case cases[] = {
      {"three parts shuffled", lines3, {2, 3, 1}, {}},
      {"cut lines reversed", cut, cut_order, {}},
      {"two middles without numbers",
       SplitLines(text, 4),
       {1, 3, 2, 4},
       {"cut.bin: order of the parts unknown"}},
      {"end part missing", lines3, {2, 1}, {"cut.bin: part 3 missing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir in, out;
    std::vector<std::string> given;
    for (int n : c.order) given.push_back(c.pieces[n - 1]);
    const Collected r = Collect(in, out.path(), given);
    for (bool t : r.taken) EXPECT_TRUE(t);
    ASSERT_EQ(r.outcomes.size(), 1u);
    EXPECT_EQ(r.outcomes[0].problems, c.problems);
    if (c.problems.empty()) {
      EXPECT_TRUE(ReadFile(r.outcomes[0].path) == data);
    }
  }
}

TEST(PartCollectorTest, OrdinaryMessagesAreNotTaken) {
  const std::string d = Bytes(3000, 5);
  decenc::StringSink uue;
  MemorySource src(d);
  decenc::EncodeStream(decenc::EncodeKind::kUue, src, d.size(), "one.bin", uue);
  // Each lacks something a split posting needs: the UUE block is complete, the "(1/2)" mail has no
  // data, one yEnc message has no part number and another is part 1 of 1, and the message/partial
  // has no id to match its parts by.
  const std::vector<std::string> messages = {
      uue.bytes,
      "Subject: report (1/2)\n\nThe first of two mails, no data in it.\n",
      "=ybegin line=128 size=3 name=a\nabc\n=yend size=3\n",
      "=ybegin part=1 total=1 line=128 size=3 name=a\n=ypart begin=1 end=3\nabc\n=yend "
      "size=3\n",
      "Content-Type: message/partial; number=1\n\nno id\n",
  };
  TempDir in, out;
  const Collected r = Collect(in, out.path(), messages);
  EXPECT_EQ(r.taken, std::vector<bool>(messages.size(), false));
  EXPECT_TRUE(r.outcomes.empty());
}

// A "begin" without its "end", or data without a "begin", and nothing that numbers or continues
// it: handed back, to be decoded as usual.
TEST(PartCollectorTest, ALoneUnnumberedUuePieceIsNoSplitPosting) {
  const std::string d = Bytes(3000, 8);
  decenc::StringSink uue;
  MemorySource src(d);
  decenc::EncodeStream(decenc::EncodeKind::kUue, src, d.size(), "cut.bin", uue);
  // The first half has the "begin" line and the second the "end" line; each is tried alone below.
  const std::vector<std::string> halves = SplitLines(uue.bytes, 2);
  for (const std::string& piece : halves) {
    TempDir in, out;
    const Collected r = Collect(in, out.path(), {piece});
    // Add takes the piece because a later file could still continue it; only Finish can tell that
    // none did.
    EXPECT_EQ(r.taken, std::vector<bool>{true});
    ASSERT_EQ(r.outcomes.size(), 1u);
    EXPECT_TRUE(r.outcomes[0].not_split);
    EXPECT_EQ(r.outcomes[0].inputs, std::vector<std::string>{in.File("m0")});
    // The range handed back reaches the end of the file, so no byte of the piece is lost to the
    // ordinary decoder.
    EXPECT_EQ(r.outcomes[0].end, piece.size());
    EXPECT_TRUE(r.outcomes[0].problems.empty());
    EXPECT_TRUE(DirNames(out.path()).empty());
  }
}

TEST(PartCollectorTest, FindsPartNumbers) {
  struct Case {
    const char* text;
    bool found;
    std::uint64_t n, m;
  };
  // Leading zeros are read as decimal and "OF" matches in any case. A part above its total, part
  // 0, a bare "1/2" and "partial", where "part" is no whole word, are all refused.
  const Case cases[] = {
      {"holiday.bin (2/5)", true, 2, 5},
      {"[03/12] - holiday.bin", true, 3, 12},
      {"Part 002 of 012 of file x", true, 2, 12},
      {"pictures part 4 OF 9", true, 4, 9},
      {"(6/5) too far", false, 0, 0},
      {"(0/5)", false, 0, 0},
      {"1/2 cup of sugar", false, 0, 0},
      {"partial 2 of 3", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint64_t n = 0, m = 0;
    EXPECT_EQ(FindPartNumbers(c.text, &n, &m), c.found);
    // The numbers are compared only when found; what a refused text leaves in them is not laid
    // down here.
    if (c.found) {
      EXPECT_EQ(n, c.n);
      EXPECT_EQ(m, c.m);
    }
  }
}

}  // namespace
}  // namespace mimkelv
