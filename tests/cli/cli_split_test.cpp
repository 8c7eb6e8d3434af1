// mimkelv-cli decode given the parts of split postings made by other tools, in shuffled order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "cli/cli_run.h"
#include "support/temp_dir.h"

namespace mimkelv::cli {
namespace {

using mimkelv::testing::DirNames;
using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

using testing::RunTool;

// The shell's own lookup decides, so a program counts as present exactly when the commands run
// later through std::system would find it.
bool Have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A linear congruential generator with a fixed seed, so equal sizes give equal bytes on each run
// and a failure can be repeated. Unsigned arithmetic wraps by definition; the byte is taken from
// bits 16 to 23, as the low bits of such a generator repeat quickly. The first byte is 0xA5.
std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  unsigned seed = 77;
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

// Python's email package cuts a message into message/partial parts, as RFC 2046 describes.
constexpr char kPartialScript[] = R"(import sys
from email.mime.multipart import MIMEMultipart
from email.mime.application import MIMEApplication
from email.message import Message
data = open(sys.argv[1], 'rb').read()
outer = MIMEMultipart()
outer['Subject'] = 'holiday'
att = MIMEApplication(data)
att.add_header('Content-Disposition', 'attachment', filename='holiday.bin')
outer.attach(att)
lines = outer.as_string().splitlines(True)
n = 4
per = (len(lines) + n - 1) // n
for k in range(n):
    m = Message()
    m['Subject'] = 'holiday (%d/%d)' % (k + 1, n)
    m['Content-Type'] = 'message/partial'
    m.set_param('id', 'h1@example.org')
    m.set_param('number', str(k + 1))
    m.set_param('total', str(n))
    m.set_payload(''.join(lines[k * per:(k + 1) * per]))
    with open('%s/py.%d' % (sys.argv[2], k + 1), 'w') as f:
        f.write(m.as_string())
)";

// One way of making a split posting: the label shown in failures, the program that must be
// installed, and the shell command with placeholders for Fill.
struct Maker {
  const char* what;
  const char* program;
  const char* command;  // {in}: the file, {dir}: where the parts go
};

// Later tests pick rows 1 and 2 by index and expect part counts that follow from the line limits
// here, so changing the order or the numbers means changing those tests too.
const Maker kMakers[] = {
    {"mpack -m", "mpack", "mpack -s Holiday -m 20000 -o {dir}/mp {in}"},
    {"uuenview -y", "uuenview", "uuenview -200 -y -od {dir} {in}"},
    {"uuenview -u", "uuenview", "uuenview -300 -u -od {dir} {in}"},
    {"uuenview -x", "uuenview", "uuenview -300 -x -od {dir} {in}"},
    {"python email", "python3", "python3 {script} {in} {dir}"},
};

// Puts the value in single quotes so that the shell reads it as one word; in "{dir}/mp" the quoted
// folder and "/mp" still join. The search restarts from the beginning after each replacement, so a
// value must not contain its own key, or the loop would not end. A command without the key comes
// back unchanged.
std::string Fill(std::string command, const std::string& key, const std::string& value) {
  for (std::size_t at; (at = command.find(key)) != std::string::npos;)
    command.replace(at, key.size(), "'" + value + "'");
  return command;
}

// The parts a tool made, shuffled: reversed, then the first two swapped.
std::vector<std::string> MakeParts(const Maker& m, const TempDir& t, const std::string& data) {
  WriteFile(t.File("holiday.bin"), data);
  WriteFile(t.File("partial.py"), kPartialScript);
  std::filesystem::create_directory(t.File("parts"));
  std::string command = Fill(m.command, "{in}", t.File("holiday.bin"));
  command = Fill(command, "{dir}", t.File("parts"));
  command = Fill(command, "{script}", t.File("partial.py"));
  // EXPECT and not ASSERT, since a fatal gtest assertion can stand only in a function returning
  // void.
  EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  std::vector<std::string> parts;
  for (const std::string& name : DirNames(t.File("parts")))
    parts.push_back(t.File("parts/" + name));
  std::reverse(parts.begin(), parts.end());
  // Three parts 1 2 3 are reversed to 3 2 1 and end as 2 3 1. With two parts the swap would undo
  // the reversal, so it is left out.
  if (parts.size() > 2) std::swap(parts[0], parts[1]);
  return parts;
}

TEST(CliSplitTest, PartsOfOtherToolsJoinByteExact) {
  const std::string data = Bytes(150000);
  int ran = 0;
  for (const Maker& m : kMakers) {
    SCOPED_TRACE(m.what);
    // A tool that is not installed is passed over; the test is skipped as a whole only if none was
    // found.
    if (!Have(m.program)) continue;
    ++ran;
    TempDir t;
    const std::vector<std::string> parts = MakeParts(m, t, data);
    // Guards the test itself: with fewer parts neither the joining nor the shuffle would be put to
    // the proof.
    ASSERT_GT(parts.size(), 2u);
    std::filesystem::create_directory(t.File("out"));
    std::vector<std::string> args = {"decode", "-d", t.File("out")};
    args.insert(args.end(), parts.begin(), parts.end());
    std::string out, err;
    EXPECT_EQ(RunTool(args, &out, &err), 0) << err;
    EXPECT_EQ(out, t.File("out/holiday.bin") + "\n");
    // Compared inside EXPECT_TRUE so that a mismatch does not print 150000 bytes of binary data.
    EXPECT_TRUE(ReadFile(t.File("out/holiday.bin")) == data);
    EXPECT_EQ(DirNames(t.File("out")), std::vector<std::string>{"holiday.bin"});
  }
  if (ran == 0) GTEST_SKIP() << "no tool that makes split postings is installed";
}

// A missing part and a part changed in transit are named; nothing is written; exit 1.
TEST(CliSplitTest, MissingAndDamagedPartsAreNamed) {
  if (!Have("uuenview")) GTEST_SKIP() << "no uuenview";
  const std::string data = Bytes(150000);
  struct Case {
    const char* what;
    const Maker& maker;
    bool damage;  // else part 2 is left out
    const char* message;
  };
  // The totals follow from the line limits: yEnc carries 200 * 128 = 25600 bytes a part, so 150000
  // bytes need 6 parts; UUE carries 300 * 45 = 13500, so they need 12.
  const Case cases[] = {
      {"yEnc part missing", kMakers[1], false, "holiday.bin: part 2 of 6 missing\n"},
      {"UUE part missing", kMakers[2], false, "holiday.bin: part 2 of 12 missing\n"},
      {"yEnc CRC", kMakers[1], true, "holiday.bin: part 2 CRC error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    std::vector<std::string> parts = MakeParts(c.maker, t, data);
    // Undoes the shuffle of MakeParts, so that index 1 is part 2 in both branches below.
    std::sort(parts.begin(), parts.end());
    if (c.damage) {
      std::string bytes = ReadFile(parts[1]);
      // Starts 200 bytes after the =ypart line, well inside the data. The loop then steps past
      // line breaks, escape signs and the byte after an escape, so that the change alters one
      // decoded byte and leaves the length as it was; the CRC is then what fails.
      std::size_t at = bytes.find('\n', bytes.find("=ypart")) + 200;
      while (bytes[at] == '=' || bytes[at - 1] == '=' || bytes[at] == '\r' || bytes[at] == '\n')
        ++at;
      // Picks a letter that differs from the present one, so the byte is sure to change.
      bytes[at] = bytes[at] == 'a' ? 'b' : 'a';
      WriteFile(parts[1], bytes);
    } else {
      parts.erase(parts.begin() + 1);
    }
    std::filesystem::create_directory(t.File("out"));
    std::vector<std::string> args = {"decode", "-d", t.File("out")};
    args.insert(args.end(), parts.rbegin(), parts.rend());
    std::string out, err;
    EXPECT_EQ(RunTool(args, &out, &err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, c.message);
    EXPECT_TRUE(DirNames(t.File("out")).empty());
  }
}

// Split postings and an ordinary message in one call: each gives its file.
TEST(CliSplitTest, PostingsAndMessagesInOneCall) {
  if (!Have("uuenview")) GTEST_SKIP() << "no uuenview";
  TempDir t;
  const std::string data = Bytes(150000);
  const std::vector<std::string> yenc = MakeParts(kMakers[1], t, data);
  // A second folder is needed because MakeParts writes fixed names and creates "parts" itself.
  TempDir t2;
  // Both postings carry the name holiday.bin; leaving out the first 1000 bytes makes their
  // contents distinguishable.
  const std::vector<std::string> uue = MakeParts(kMakers[2], t2, data.substr(1000));
  WriteFile(t.File("plain.txt"), "Subject: hi\n\nbegin 644 small.txt\n#86)C\n`\nend\n");
  std::filesystem::create_directory(t.File("out"));
  // The UUE posting is met first, through its third part, and the yEnc posting second. The
  // remaining parts follow behind the plain message, so neither posting is complete when that
  // message is read.
  std::vector<std::string> args = {"decode", "-d",    t.File("out"),
                                   uue[2],   yenc[0], t.File("plain.txt")};
  args.insert(args.end(), yenc.begin() + 1, yenc.end());
  args.insert(args.end(), uue.begin(), uue.begin() + 2);
  args.insert(args.end(), uue.begin() + 3, uue.end());
  std::string out, err;
  EXPECT_EQ(RunTool(args, &out, &err), 0) << err;
  // One line per file, the postings in the order their first parts came; the second
  // holiday.bin takes a free name.
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u) << out;
  // The ordinary message was given third but its file is printed first, ahead of both postings.
  EXPECT_EQ(lines[0], t.File("out/small.txt"));
  EXPECT_EQ(ReadFile(lines[0]), "abc");
  EXPECT_TRUE(ReadFile(lines[1]) == data.substr(1000));
  EXPECT_TRUE(ReadFile(lines[2]) == data);
  EXPECT_EQ(DirNames(t.File("out")),
            (std::vector<std::string>{"holiday(2).bin", "holiday.bin", "small.txt"}));
}

}  // namespace
}  // namespace mimkelv::cli
