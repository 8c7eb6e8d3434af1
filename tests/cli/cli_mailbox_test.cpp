// mimkelv-cli decode on whole mailboxes: mbox files of every kind, Maildir and plain folders of
// messages, --by-message folders, damaged messages and the order of the names taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_run.h"
#include "decode/cli_decode.h"
#include "decode/split_fixtures.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::DirNames;
using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

using Result = testing::CliResult;

// Checks decoding of mailboxes and message folders that the tests build as strings in a temporary
// folder. The helpers make the messages, which are joined behind separator lines into an mbox or
// written out as single files. Cli then runs the command, and the tests compare its exit code, its
// two output streams and the files in the output folder with what was put in. One test calls the
// decoder directly instead, to choose the number of workers, and another takes both its input and
// the expected files from a Python script.
Result Cli(const std::vector<std::string>& args) { return testing::RunCliCaptured(args); }

// Starts a message in the mboxes below. It ends in a line break, so the first header can follow
// directly. Its date counts too: ByMessageFolders expects the folder 2026-12-20 for a message
// without a Date field.
const std::string kSep = "From a@b Thu Dec 20 11:00:00 2026\n";

// A message with a text part and one plain attachment per (name, body); each body is decoded
// as it stands (its last line break belongs to the boundary).
std::string Message(const std::string& subject,
                    const std::vector<std::pair<std::string, std::string>>& files,
                    const std::string& extra_headers = "") {
  // extra_headers goes in between two header lines, so it must be whole lines, each ending in a
  // line break. The boundary is always "b", so no body may hold a line that starts with "--b".
  std::string m = "Subject: " + subject + "\n" + extra_headers +
                  "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
                  "--b\nContent-Type: text/plain\n\nSee attached.\n";
  for (const auto& [name, body] : files) {
    m += "--b\nContent-Type: text/plain; name=\"" + name +
         "\"\nContent-Disposition: attachment; filename=\"" + name + "\"\n\n" + body + "\n";
  }
  return m + "--b--\n";
}

// The same with the body counted by a Content-Length field, as the writers that quote nothing do.
std::string CountedMessage(const std::string& subject, const std::string& name,
                           const std::string& body) {
  const std::string whole = Message(subject, {{name, body}});
  // The first blank line ends the headers. With "A: b\n\nxy" the search gives 4 and cut is 6:
  // headers keeps "A: b\n" with one line break, rest is "xy", and the new field reads
  // "Content-Length: 2" before the blank line is put back.
  const std::size_t cut = whole.find("\n\n") + 2;
  const std::string headers = whole.substr(0, cut - 1);
  const std::string rest = whole.substr(cut);
  return headers + "Content-Length: " + std::to_string(rest.size()) + "\n\n" + rest;
}

// Uuencoded data lines of 45 bytes each, with the closing "`" line.
std::vector<std::string> UuLines(const std::string& data) {
  // Maps 6 bits to a printable character: 1 to 63 become codes 33 to 95, and 0 becomes "`" rather
  // than a space, which could get lost at the end of a line.
  auto c = [](unsigned v) { return static_cast<char>(v == 0 ? '`' : v + 32); };
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < data.size(); i += 45) {
    const std::string chunk = data.substr(i, 45);
    // A line starts with its count of data bytes in the same coding: 45 gives "M", and the last 30
    // of 300 bytes give ">".
    std::string line(1, c(static_cast<unsigned>(chunk.size())));
    for (std::size_t k = 0; k < chunk.size(); k += 3) {
      unsigned v = 0;
      // Packs three bytes into 24 bits, then cuts them into four characters: "Cat" is 0x436174,
      // the values 16, 54, 5 and 52, so "0V%T". A short last group is filled with zero bytes,
      // which the count at the line's start tells a decoder to drop. The cast to unsigned char
      // keeps bytes above 127 from being sign-extended over their neighbours.
      for (std::size_t b = 0; b < 3; ++b)
        v = v << 8 | (k + b < chunk.size() ? static_cast<unsigned char>(chunk[k + b]) : 0u);
      for (int sh = 18; sh >= 0; sh -= 6) line += c((v >> sh) & 63);
    }
    lines.push_back(line);
  }
  // Empty data yields this line alone.
  lines.push_back("`");
  return lines;
}

// A uuencoded file posted in parts, one message each.
std::vector<std::string> UuParts(const std::string& name, const std::string& data, int parts) {
  const std::vector<std::string> lines = UuLines(data);
  std::vector<std::string> out;
  // Rounded up, so that no line is left over. 5000 bytes make 112 data lines and the closing one;
  // for three parts per is (113 + 2) / 3 = 38, and the parts get 38, 38 and 37 lines. parts must
  // be at least 1.
  const std::size_t per = (lines.size() + parts - 1) / parts;
  for (int p = 0; p < parts; ++p) {
    std::string m =
        "Subject: " + name + " (" + std::to_string(p + 1) + "/" + std::to_string(parts) + ")\n\n";
    // Only the first part carries "begin" and only the last one "end". A middle part is bare data
    // lines, so just its subject, such as "parts.bin (2/3)", tells where it belongs.
    if (p == 0) m += "begin 644 " + name + "\n";
    for (std::size_t i = p * per; i < std::min(lines.size(), (p + 1) * per); ++i)
      m += lines[i] + "\n";
    if (p == parts - 1) m += "end\n";
    out.push_back(m);
  }
  return out;
}

std::string Sample(std::size_t n) {
  // The same bytes on each call, which lets a case build its parts and its expected file
  // separately. The values run through 0 to 250 in a mixed order that repeats after 251 bytes; as
  // 45 does not divide 251, the full uuencoded lines of these samples differ, and a lost or
  // swapped part shows.
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 7919) % 251);
  return s;
}

// The markup breaks the base64 data after "aGVs", which decodes to "hel"; that is the content
// expected in x.gif.damaged.
const std::string kDamaged =
    "Subject: broken\nContent-Type: image/gif; name=x.gif\nContent-Transfer-Encoding: base64\n\n"
    "aGVs<BR>bG8=\n";

TEST(CliMailbox, Kinds) {
  struct Case {
    const char* what;
    std::string mbox;
    // The map sorts by name, so its keys can be compared with the folder listing as they come:
    // "a(2).txt" stands before "a.txt" because "(" sorts before ".".
    std::map<std::string, std::string> files;  // every file the output folder holds
    // 1 when a file is damaged or none is found, even if other messages decoded well; a mere
    // warning leaves it 0.
    int code;
    // Put behind the mailbox's path for the search, hence the leading colon. When empty, standard
    // error is not checked for a message.
    std::string err;  // a line standard error must hold
  };
  // Two pairs of cases are easy to confuse. Without a closing boundary, "aGVsbG8g" fills its
  // base64 groups and gives no sign of an end, so the file counts as damaged; "aGVsbG8=" ends in
  // padding, so it counts as complete, with a warning. In the quoting cases one ">" is taken off,
  // while a body counted by Content-Length keeps its ">From" and even a whole separator line.
  const std::vector<Case> cases = {
      {"mboxo quoting",
       kSep + Message("one", {{"a.txt", ">From me\nbye"}}) + "\n" + kSep +
           Message("two", {{"b.txt", "x"}}),
       {{"a.txt", "From me\nbye"}, {"b.txt", "x"}},
       0,
       ""},
      {"mboxrd quoting",
       kSep + Message("rd", {{"a.txt", ">>From x\n>From y\n>>>From z"}}),
       {{"a.txt", ">From x\nFrom y\n>>From z"}},
       0,
       ""},
      {"a From line without a date is no separator",
       kSep + Message("one", {{"a.txt", "From me to you, with love\nFrom here Mon\nend"}}) + "\n" +
           kSep + Message("two", {{"b.txt", "y"}}),
       {{"a.txt", "From me to you, with love\nFrom here Mon\nend"}, {"b.txt", "y"}},
       0,
       ""},
      {"Thunderbird's From - lines",
       "From - Sat Jan  3 01:05:34 1996\nX-Mozilla-Status: 0001\n" +
           Message("t1", {{"a.txt", "1"}}) + "From - Sat Jan  3 01:06:00 1996\n" +
           Message("t2", {{"b.txt", "2"}}),
       {{"a.txt", "1"}, {"b.txt", "2"}},
       0,
       ""},
      {"Content-Length counts the body",
       kSep + CountedMessage("cl", "a.txt", kSep + ">From kept") + "\n" + kSep +
           CountedMessage("cl2", "b.txt", "z"),
       {{"a.txt", kSep + ">From kept"}, {"b.txt", "z"}},
       0,
       ""},
      {"two attachments of one name",
       kSep + Message("twins", {{"a.txt", "first"}, {"a.txt", "second"}}),
       {{"a.txt", "first"}, {"a(2).txt", "second"}},
       0,
       ""},
      {"a damaged message among good ones",
       kSep + Message("good", {{"a.txt", "1"}}) + "\n" + kSep + kDamaged + "\n" + kSep +
           Message("good too", {{"c.txt", "3"}}),
       {{"a.txt", "1"}, {"c.txt", "3"}, {"x.gif.damaged", "hel"}},
       1,
       ": message 2 \"broken\": x.gif: damaged"},
      {"a message cut off before its closing boundary",
       kSep + Message("good", {{"a.txt", "1"}}) + "\n" + kSep +
           "Subject: cut\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
           "Content-Type: application/octet-stream; name=c.bin\n"
           "Content-Transfer-Encoding: base64\n\naGVsbG8g\naGVsbG8g\n",
       {{"a.txt", "1"}, {"c.bin.damaged", "hello hello "}},
       1,
       ": message 2 \"cut\": c.bin: "},
      {"a message whose data ends in padding, only its closing boundary missing",
       kSep + Message("good", {{"a.txt", "1"}}) + "\n" + kSep +
           "Subject: open\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
           "Content-Type: application/octet-stream; name=c.bin\n"
           "Content-Transfer-Encoding: base64\n\naGVsbG8=\n",
       {{"a.txt", "1"}, {"c.bin", "hello"}},
       0,
       ": c.bin: no close delimiter, the data looks complete\n"},
      {"the same, the file taking a free name: the warning names it so",
       kSep + "Subject: open\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
              "Content-Type: application/octet-stream; name=c.bin\n"
              "Content-Transfer-Encoding: base64\n\nb25l\n--b\n"
              "Content-Type: application/octet-stream; name=c.bin\n"
              "Content-Transfer-Encoding: base64\n\naGVsbG8=\n",
       {{"c(2).bin", "hello"}, {"c.bin", "one"}},
       0,
       ": c(2).bin: no close delimiter, the data looks complete\n"},
      {"a split posting whose parts are messages of one mbox",
       kSep + UuParts("parts.bin", Sample(5000), 3)[0] + "\n" + kSep +
           UuParts("parts.bin", Sample(5000), 3)[1] + "\n" + kSep +
           UuParts("parts.bin", Sample(5000), 3)[2] + "\n" + kSep +
           Message("after", {{"after.txt", "z"}}),
       {{"after.txt", "z"}, {"parts.bin", Sample(5000)}},
       0,
       ""},
      {"a lone uuencoded message, no part of a posting",
       kSep + UuParts("note.bin", Sample(300), 1)[0] + "\n" + kSep +
           Message("two", {{"b.txt", "y"}}),
       {{"b.txt", "y"}, {"note.bin", Sample(300)}},
       0,
       ""},
      {"a mailbox without attachments",
       kSep + "Subject: hi\n\nNo files here.\n\n" + kSep + "Subject: again\n\nNone.\n",
       {},
       1,
       ": no encoded file found\n"},
      {"an empty mailbox", "", {}, 1, ": no encoded file found\n"},
  };
  for (const Case& c : cases) {
    // A fresh folder per case, so that a name used by one case cannot push the next one to
    // "a(2).txt".
    TempDir dir;
    WriteFile(dir.File("Inbox"), c.mbox);
    std::filesystem::create_directory(dir.File("out"));
    const Result r = Cli({"decode", "-d", dir.File("out"), dir.File("Inbox")});
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
    std::vector<std::string> want_names;
    std::string want_out;
    for (const auto& [name, content] : c.files) {
      want_names.push_back(name);
      EXPECT_EQ(ReadFile(dir.File("out/" + name)), content) << c.what << ": " << name;
      // A damaged file is named on standard error only.
      const bool damaged = name.ends_with(".damaged");
      // The line break after the path makes the match run to the end of a line, so a longer name
      // with the same beginning does not pass for this one.
      EXPECT_NE((damaged ? r.err : r.out)
                    .find((damaged ? ", kept as " : "") + dir.File("out/" + name) + "\n"),
                std::string::npos)
          << c.what;
    }
    // Compares the whole listing, so a file too many fails as well; for the cases with no files it
    // shows that the folder stayed empty.
    EXPECT_EQ(DirNames(dir.File("out")), want_names) << c.what;
    if (!c.err.empty()) {
      EXPECT_NE(r.err.find(dir.File("Inbox") + c.err), std::string::npos) << c.what << "\n"
                                                                          << r.err;
    }
    EXPECT_EQ(ReadFile(dir.File("Inbox")), c.mbox) << c.what;  // never changed
  }
}

// The first messages are the slowest to decode: with eight workers the later ones finish first,
// yet the names follow the messages' order.
TEST(CliMailbox, NamesFollowTheMessagesWhateverTheTiming) {
  TempDir dir;
  constexpr int kMessages = 40;
  std::string mbox;
  for (int i = 1; i <= kMessages; ++i) {
    // A padding character becomes one line of 76 bytes, so message i carries about (40 - i) *
    // 20000 bytes: 10263 lines or 779,988 bytes for the first, none for the last.
    const std::string padding((kMessages - i) * 20000 / 76, 'x');
    std::string filler;
    for (char c : padding) filler += std::string(75, c) + "\n";
    mbox += kSep +
            Message("m" + std::to_string(i), {{"pad" + std::to_string(i) + ".txt", filler},
                                              {"same.txt", "message " + std::to_string(i)}}) +
            "\n";
  }
  WriteFile(dir.File("box"), mbox);
  std::filesystem::create_directory(dir.File("out"));
  const CliDecodeResult r = DecodeFileForCli(dir.File("box"), dir.File("out"), {}, {false, 8});
  // Two files per message. This must stop the test on failure, since the loop below indexes into
  // written.
  ASSERT_EQ(r.written.size(), 2u * kMessages);
  for (int i = 1; i <= kMessages; ++i) {
    const std::string name = i == 1 ? "same.txt" : "same(" + std::to_string(i) + ").txt";
    EXPECT_EQ(ReadFile(dir.File("out/" + name)), "message " + std::to_string(i)) << name;
    // Files are listed by message and then by attachment: message 3 has its pad file at index 4
    // and its same.txt, written as same(3).txt, at index 5.
    EXPECT_EQ(r.written[2 * (i - 1) + 1], dir.File("out/" + name));
  }
}

// With --by-message a folder is named by date and subject. The Date field wins over the
// separator's date, which serves only when the field is absent; "/" turns into "-"; a second
// folder of the same name gets "(2)"; a message without files gets no folder. A missing subject,
// or the subject "..", leaves the date alone.
TEST(CliMailbox, ByMessageFolders) {
  TempDir dir;
  const std::string date = "Date: Fri, 21 Dec 2026 08:00:00 +0000\n";
  const std::string mbox = kSep + Message("Hi / there", {{"a.txt", "1"}}, date) + "\n" + kSep +
                           Message("Hi / there", {{"a.txt", "2"}}, date) + "\n" + kSep +
                           "Subject: no files\n\ntext\n\n" + kSep +
                           "Content-Type: text/plain; name=c.txt\n\n3\n\n" +
                           "From - Sat Jan  3 01:05:34 1996\n" + Message("..", {{"d.txt", "4"}});
  WriteFile(dir.File("box"), mbox);
  std::filesystem::create_directory(dir.File("out"));
  const Result r = Cli({"decode", "--by-message", "-d", dir.File("out"), dir.File("box")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(DirNames(dir.File("out")),
            (std::vector<std::string>{"1996-01-03", "2026-12-20", "2026-12-21 Hi - there",
                                      "2026-12-21 Hi - there(2)"}));
  EXPECT_EQ(ReadFile(dir.File("out/2026-12-21 Hi - there/a.txt")), "1");
  EXPECT_EQ(ReadFile(dir.File("out/2026-12-21 Hi - there(2)/a.txt")), "2");
  // The line break stays here, unlike in the multipart messages: no boundary follows to claim it,
  // and only the blank line before the next separator is dropped.
  EXPECT_EQ(ReadFile(dir.File("out/2026-12-20/c.txt")), "3\n");
  EXPECT_EQ(ReadFile(dir.File("out/1996-01-03/d.txt")), "4");
}

TEST(CliMailbox, FoldersOfMessages) {
  TempDir dir;
  namespace fs = std::filesystem;
  // A Maildir: cur/ and new/ are read, tmp/ (deliveries under way) and hidden files are not.
  for (const char* sub :
       {"md", "md/cur", "md/new", "md/tmp", "plain", "empty", "empty/cur", "empty/new", "out"}) {
    // Makes one level at a time, so the list must name a parent before its subfolders.
    fs::create_directory(dir.File(sub));
  }
  WriteFile(dir.File("md/cur/1700000000.1.host:2,S"), Message("one", {{"a.txt", "1"}}));
  WriteFile(dir.File("md/cur/1700000001.2.host:2,"), kDamaged);
  WriteFile(dir.File("md/new/1700000002.3.host"), Message("three", {{"c.txt", "3"}}));
  WriteFile(dir.File("md/tmp/1700000003.4.host"), Message("four", {{"d.txt", "4"}}));
  WriteFile(dir.File("md/cur/.hidden"), Message("five", {{"e.txt", "5"}}));
  WriteFile(dir.File("plain/x.eml"), Message("x", {{"x.txt", "x"}}));
  WriteFile(dir.File("plain/y.eml"), Message("y", {{"y.txt", "y"}}));

  // Without -d the files go into the folder that was named, here beside cur/ and new/.
  const Result md = Cli({"decode", dir.File("md")});
  EXPECT_EQ(md.code, 1);
  // Compared whole, which shows both the order, cur/ before new/, and that nothing from tmp/ or
  // the hidden file was decoded.
  EXPECT_EQ(md.out, dir.File("md/a.txt") + "\n" + dir.File("md/c.txt") + "\n");
  // Searching backwards from position 0 matches only at the start. The number 2 is the message's
  // place among the files read, as a Maildir has no separators to count.
  EXPECT_EQ(md.err.rfind(dir.File("md") + ": message 2 \"broken\": x.gif: damaged", 0), 0u)
      << md.err;
  EXPECT_EQ(std::count(md.err.begin(), md.err.end(), '\n'), 1);
  EXPECT_EQ(DirNames(dir.File("md/cur")),
            (std::vector<std::string>{".hidden", "1700000000.1.host:2,S", "1700000001.2.host:2,"}));

  const Result plain = Cli({"decode", "-d", dir.File("out"), dir.File("plain")});
  EXPECT_EQ(plain.code, 0) << plain.err;
  EXPECT_EQ(plain.out, dir.File("out/x.txt") + "\n" + dir.File("out/y.txt") + "\n");

  // A Maildir with nothing in it ends like an empty mbox: the same message and exit code 1.
  const Result empty = Cli({"decode", dir.File("empty")});
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(empty.err, dir.File("empty") + ": no encoded file found\n");
}

// The same folder names and contents.
void ExpectSameFiles(const std::string& got, const std::string& want) {
  // Listing both folders first catches files that exist only in got; the loop then reads just the
  // names in want.
  const std::vector<std::string> names = DirNames(want);
  EXPECT_EQ(DirNames(got), names);
  for (const std::string& name : names) {
    EXPECT_EQ(ReadFile(got + "/" + name), ReadFile(want + "/" + name)) << name;
  }
}

TEST(CliMailbox, PythonsMailboxesDecodeToWhatItsEmailPackageFinds) {
  // Tries the imports as well, so a Python that lacks these modules skips the test rather than
  // failing it.
  if (std::system("python3 -c 'import mailbox, email' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3 is not installed";
  }
  TempDir dir;
  const std::string script = std::string(MIMKELV_TEST_DATA) + "/decode/make_mailboxes.py";
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + dir.path() + "' 30").c_str()), 0);
  // Guards against a script that succeeds but writes little: with an empty expected folder, a
  // decoder that found nothing would pass.
  ASSERT_GT(DirNames(dir.File("expected-mbox")).size(), 20u);
  for (const char* out : {"out-mbox", "out-maildir"})
    std::filesystem::create_directory(dir.File(out));
  const Result box = Cli({"decode", "-d", dir.File("out-mbox"), dir.File("box")});
  EXPECT_EQ(box.code, 0) << box.err;
  ExpectSameFiles(dir.File("out-mbox"), dir.File("expected-mbox"));
  const Result md = Cli({"decode", "-d", dir.File("out-maildir"), dir.File("maildir")});
  EXPECT_EQ(md.code, 0) << md.err;
  ExpectSameFiles(dir.File("out-maildir"), dir.File("expected-maildir"));
}

// The parts of a split posting of each kind as messages of one mbox, out of order and among
// ordinary messages, and as the files of a Maildir; with a part missing, nothing of it is
// written and the missing part is named.
TEST(CliMailbox, SplitPostingsWhosePartsAreMessages) {
  using mimkelv::testing::split::Kind;
  const std::string data = mimkelv::testing::split::Bytes(9000, 7);
  for (const Kind kind : {Kind::kYenc, Kind::kMime, Kind::kUue}) {
    for (const bool missing : {false, true}) {
      std::vector<std::string> parts =
          mimkelv::testing::split::MakeParts(kind, "joined.bin", data, 4);
      // The order becomes 3, 2, 1, 4. Index 1 still holds part 2, so erasing it leaves 3, 1, 4,
      // and the error expected below names part 2 of 4.
      std::swap(parts[0], parts[2]);
      if (missing) parts.erase(parts.begin() + 1);  // the second part, now the first
      TempDir dir;
      std::filesystem::create_directories(dir.File("md/cur"));
      std::filesystem::create_directories(dir.File("md/new"));
      for (const char* out : {"out-mbox", "out-md"})
        std::filesystem::create_directory(dir.File(out));
      std::string mbox = kSep + Message("before", {{"before.txt", "b"}}) + "\n";
      for (std::size_t i = 0; i < parts.size(); ++i) {
        mbox += kSep + parts[i] + "\n";
        // Counting from 100 gives the names equal length, so sorted by name the files keep the
        // shuffled order of the mbox.
        WriteFile(dir.File("md/cur/" + std::to_string(100 + i)), parts[i]);
      }
      mbox += kSep + Message("after", {{"after.txt", "a"}});
      WriteFile(dir.File("box"), mbox);
      const std::string what = std::to_string(static_cast<int>(kind)) + (missing ? " missing" : "");
      for (const auto& [input, out] :
           {std::pair<std::string, std::string>{"box", "out-mbox"}, {"md", "out-md"}}) {
        const Result r = Cli({"decode", "-d", dir.File(out), dir.File(input)});
        if (missing) {
          EXPECT_EQ(r.code, 1) << what << " " << input;
          EXPECT_NE(r.err.find("joined.bin: part 2 of 4 missing"), std::string::npos)
              << what << " " << input << "\n"
              << r.err;
          EXPECT_FALSE(std::filesystem::exists(dir.File(out + "/joined.bin"))) << what;
        } else {
          EXPECT_EQ(r.code, 0) << what << " " << input << "\n" << r.err;
          EXPECT_EQ(ReadFile(dir.File(out + "/joined.bin")), data) << what << " " << input;
        }
        // Only the mbox has ordinary messages around the parts. They must come out even when the
        // posting is incomplete and the exit code is 1.
        if (input == "box") {
          EXPECT_EQ(ReadFile(dir.File(out + "/before.txt")), "b") << what;
          EXPECT_EQ(ReadFile(dir.File(out + "/after.txt")), "a") << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace mimkelv::cli
