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

// uuenview posts through the program INEWS names: this one keeps each article as a file.
constexpr char kInews[] = R"sh(#!/bin/sh
n=$(ls "$ARTDIR" | wc -l)
cat > "$ARTDIR/a.$(printf %03d "$n")"
)sh";

// yencode cuts a file into the articles of a multi-part yEnc posting, as a poster does.
constexpr char kYencodeScript[] = R"(const y = require('yencode'), fs = require('fs');
const data = fs.readFileSync(process.argv[2]);
const per = 40000, n = Math.ceil(data.length / per);
const post = y.multi_post('holiday.bin', data.length, n, 128);
for (let k = 0; k < n; k++) {
  const head = 'From: anna@example.org\r\nNewsgroups: alt.binaries.test\r\n' +
               'Subject: "holiday.bin" yEnc (' + (k + 1) + '/' + n + ')\r\n\r\n';
  const body = post.encode(data.subarray(k * per, (k + 1) * per));
  fs.writeFileSync(process.argv[3] + '/ync.' + String(k + 1).padStart(3, '0'),
                   Buffer.concat([Buffer.from(head), body, Buffer.from('\r\n')]));
}
)";

struct Maker {
  const char* what;
  const char* program;
  // {in}: the file, {dir}: where the parts go, {script}, {inews}, {yencode}: the scripts above,
  // {node}: where node finds yencode
  const char* command;
  // Each part saved as a news article, its subject numbering it.
  bool articles = false;
};

const Maker kMakers[] = {
    {"mpack -m", "mpack", "mpack -s Holiday -m 20000 -o {dir}/mp {in}"},
    {"uuenview -y", "uuenview", "uuenview -200 -y -od {dir} {in}"},
    {"uuenview -u", "uuenview", "uuenview -300 -u -od {dir} {in}"},
    {"uuenview -x", "uuenview", "uuenview -300 -x -od {dir} {in}"},
    {"python email", "python3", "python3 {script} {in} {dir}"},
    {"uuenview -u as articles", "uuenview", "uuenview -300 -u -od {dir} {in}", true},
    {"uuenview -x as articles", "uuenview", "uuenview -300 -x -od {dir} {in}", true},
    {"uuenview -y posted", "uuenview",
     "ARTDIR={dir} INEWS={inews} uuenview -200 -y -p alt.test -s Holiday -f anna@example.org {in}"},
    {"uuenview -u posted", "uuenview",
     "ARTDIR={dir} INEWS={inews} uuenview -300 -u -p alt.test -s Holiday -f anna@example.org {in}"},
    {"uuenview -x posted", "uuenview",
     "ARTDIR={dir} INEWS={inews} uuenview -300 -x -p alt.test -s Holiday -f anna@example.org {in}"},
    {"yencode", "node", "NODE_PATH={node} node {yencode} {in} {dir}"},
};

const std::string kNodePath = std::string(MIMKELV_SOURCE_DIR) + "/bench/yenc/node_modules";

bool Available(const Maker& m) {
  if (std::string(m.program) == "node") {
    return std::system(
               ("NODE_PATH='" + kNodePath + "' node -e 'require(\"yencode\")' >/dev/null 2>&1")
                   .c_str()) == 0;
  }
  return Have(m.program);
}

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
  WriteFile(t.File("inews"), kInews);
  std::filesystem::permissions(t.File("inews"), std::filesystem::perms::owner_all);
  WriteFile(t.File("yencode.js"), kYencodeScript);
  std::filesystem::create_directory(t.File("parts"));
  std::string command = Fill(m.command, "{in}", t.File("holiday.bin"));
  command = Fill(command, "{dir}", t.File("parts"));
  command = Fill(command, "{script}", t.File("partial.py"));
  command = Fill(command, "{inews}", t.File("inews"));
  command = Fill(command, "{yencode}", t.File("yencode.js"));
  command = Fill(command, "{node}", kNodePath);
  EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  std::vector<std::string> parts;
  const std::vector<std::string> names = DirNames(t.File("parts"));
  for (std::size_t k = 0; k < names.size(); ++k) {
    parts.push_back(t.File("parts/" + names[k]));
    if (m.articles) {
      WriteFile(parts.back(),
                "From: anna@example.org\nNewsgroups: alt.binaries.test\n"
                "Subject: holiday.bin (" +
                    std::to_string(k + 1) + "/" + std::to_string(names.size()) + ")\n\n" +
                    ReadFile(parts.back()));
    }
  }
  std::reverse(parts.begin(), parts.end());
  if (parts.size() > 2) std::swap(parts[0], parts[1]);
  return parts;
}

std::string Joined(const std::vector<std::string>& files) {
  std::string all;
  for (const std::string& f : files) all += ReadFile(f);
  return all;
}

TEST(CliSplitTest, PartsOfOtherToolsJoinByteExact) {
  const std::string data = Bytes(150000);
  int ran = 0;
  for (const Maker& m : kMakers) {
    SCOPED_TRACE(m.what);
    if (!Available(m)) continue;
    ++ran;
    TempDir t;
    const std::vector<std::string> parts = MakeParts(m, t, data);
    ASSERT_GT(parts.size(), 2u);
    std::filesystem::create_directory(t.File("out"));
    std::vector<std::string> args = {"decode", "-d", t.File("out")};
    args.insert(args.end(), parts.begin(), parts.end());
    std::string out, err;
    EXPECT_EQ(RunTool(args, &out, &err), 0) << err;
    EXPECT_EQ(out, t.File("out/holiday.bin") + "\n");
    EXPECT_TRUE(ReadFile(t.File("out/holiday.bin")) == data);
    EXPECT_EQ(DirNames(t.File("out")), std::vector<std::string>{"holiday.bin"});
  }
  if (ran == 0) GTEST_SKIP() << "no tool that makes split postings is installed";
}

// Every part in one file, as a newsreader saves the articles chosen or cat joins the files: in
// the order made, shuffled, and as the one message of a mailbox.
TEST(CliSplitTest, EveryPartInOneFileJoinsByteExact) {
  const std::string data = Bytes(150000);
  int ran = 0;
  for (const Maker& m : kMakers) {
    if (!Available(m)) continue;
    ++ran;
    for (const char* how : {"in order", "shuffled", "in a mailbox"}) {
      SCOPED_TRACE(std::string(m.what) + ", " + how);
      TempDir t;
      std::vector<std::string> parts = MakeParts(m, t, data);
      ASSERT_GT(parts.size(), 2u);
      if (std::string(how) == "in order") std::sort(parts.begin(), parts.end());
      std::string saved = Joined(parts);
      if (std::string(how) == "in a mailbox") {
        saved = "From anna@example.org Sat Jan  3 01:05:34 2026\nSubject: saved\n\n" + saved;
      }
      WriteFile(t.File("saved"), saved);
      std::filesystem::create_directory(t.File("out"));
      std::string out, err;
      EXPECT_EQ(RunTool({"decode", "-d", t.File("out"), t.File("saved")}, &out, &err), 0) << err;
      EXPECT_EQ(out, t.File("out/holiday.bin") + "\n");
      EXPECT_TRUE(ReadFile(t.File("out/holiday.bin")) == data);
      EXPECT_EQ(DirNames(t.File("out")), std::vector<std::string>{"holiday.bin"});
    }
  }
  if (ran == 0) GTEST_SKIP() << "no tool that makes split postings is installed";
}

// The program's own merge of yEnc parts, by part number (--yenc) or as given, decodes to the
// file the parts were cut from.
TEST(CliSplitTest, MergedYencPartsDecodeByteExact) {
  const std::string data = Bytes(150000);
  int ran = 0;
  for (const Maker& m : {kMakers[1], kMakers[7], kMakers[10]}) {
    if (!Available(m)) continue;
    ++ran;
    for (const bool by_number : {true, false}) {
      SCOPED_TRACE(std::string(m.what) + (by_number ? ", merge --yenc" : ", merge"));
      TempDir t;
      const std::vector<std::string> parts = MakeParts(m, t, data);
      std::vector<std::string> merge = {"merge"};
      if (by_number) merge.push_back("--yenc");
      merge.insert(merge.end(), {"-o", t.File("merged.txt")});
      merge.insert(merge.end(), parts.begin(), parts.end());
      ASSERT_EQ(RunTool(merge), 0);
      std::filesystem::create_directory(t.File("out"));
      std::string out, err;
      EXPECT_EQ(RunTool({"decode", "-d", t.File("out"), t.File("merged.txt")}, &out, &err), 0)
          << err;
      EXPECT_EQ(out, t.File("out/holiday.bin") + "\n");
      EXPECT_TRUE(ReadFile(t.File("out/holiday.bin")) == data);
    }
  }
  if (ran == 0) GTEST_SKIP() << "no tool that makes yEnc parts is installed";
}

// One file with one attachment, made by a peer, decodes as it always did; one file of parts
// with a part left out names the part and writes nothing.
TEST(CliSplitTest, OneFileOfOneAttachmentOrOfPartsWithOneMissing) {
  if (!Have("uuenview") || !Have("mpack")) GTEST_SKIP() << "no uuenview or mpack";
  const std::string data = Bytes(150000);
  struct Case {
    const char* what;
    const char* command;  // makes {dir}/one, or the parts when empty
    const Maker* parts;
    int code;
    const char* err;
  };
  const Case cases[] = {
      {"a MIME message", "mpack -s Holiday -o {dir}/one {in}", nullptr, 0, ""},
      {"uuencoded", "uuenview -u {in} > {dir}/one", nullptr, 0, ""},
      {"yEnc", "uuenview -y {in} > {dir}/one", nullptr, 0, ""},
      {"yEnc parts, one missing", "", &kMakers[1], 1, "holiday.bin: part 3 of 6 missing\n"},
      {"MIME parts, one missing", "", &kMakers[0], 1, "holiday.bin: part 3 of 11 missing\n"},
      {"UUE articles, one missing", "", &kMakers[5], 1, "holiday.bin: part 3 of 12 missing\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    if (c.parts) {
      std::vector<std::string> parts = MakeParts(*c.parts, t, data);
      std::sort(parts.begin(), parts.end());
      parts.erase(parts.begin() + 2);
      std::reverse(parts.begin(), parts.end());
      WriteFile(t.File("one"), Joined(parts));
    } else {
      WriteFile(t.File("holiday.bin"), data);
      std::string command = Fill(c.command, "{in}", t.File("holiday.bin"));
      command = Fill(command, "{dir}", t.path());
      ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    }
    std::filesystem::create_directory(t.File("out"));
    std::string out, err;
    EXPECT_EQ(RunTool({"decode", "-d", t.File("out"), t.File("one")}, &out, &err), c.code) << err;
    EXPECT_EQ(err, c.err);
    if (c.code == 0) {
      EXPECT_EQ(out, t.File("out/holiday.bin") + "\n");
      EXPECT_TRUE(ReadFile(t.File("out/holiday.bin")) == data);
    } else {
      EXPECT_EQ(out, "");
      EXPECT_TRUE(DirNames(t.File("out")).empty());
    }
  }
}

// A missing part and a part changed in transit are named; exit 1. Nothing is written for the
// missing part; what was joined with the changed one is kept as NAME.damaged.
TEST(CliSplitTest, MissingAndDamagedPartsAreNamed) {
  if (!Have("uuenview")) GTEST_SKIP() << "no uuenview";
  const std::string data = Bytes(150000);
  struct Case {
    const char* what;
    const Maker& maker;
    bool damage;  // else part 2 is left out
    const char* message;
    const char* kept;  // the file kept, else nullptr
  };
  const Case cases[] = {
      {"yEnc part missing", kMakers[1], false, "holiday.bin: part 2 of 6 missing\n", nullptr},
      {"UUE part missing", kMakers[2], false, "holiday.bin: part 2 of 12 missing\n", nullptr},
      {"yEnc CRC", kMakers[1], true, "holiday.bin: part 2 CRC error, kept as ",
       "holiday.bin.damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    std::vector<std::string> parts = MakeParts(c.maker, t, data);
    std::sort(parts.begin(), parts.end());
    if (c.damage) {
      std::string bytes = ReadFile(parts[1]);
      std::size_t at = bytes.find('\n', bytes.find("=ypart")) + 200;
      while (bytes[at] == '=' || bytes[at - 1] == '=' || bytes[at] == '\r' || bytes[at] == '\n')
        ++at;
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
    if (c.kept) {
      EXPECT_EQ(err, c.message + t.File("out/" + std::string(c.kept)) + "\n");
      EXPECT_EQ(DirNames(t.File("out")), std::vector<std::string>{c.kept});
      EXPECT_EQ(ReadFile(t.File("out/" + std::string(c.kept))).size(), data.size());
    } else {
      EXPECT_EQ(err, c.message);
      EXPECT_TRUE(DirNames(t.File("out")).empty());
    }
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

// yencode posts picture.bin in 20 articles of 15,000 bytes, each with its own message id.
constexpr char kPostScript[] = R"(const y = require('yencode'), fs = require('fs');
const [from, dir, tag] = process.argv.slice(2);
const data = fs.readFileSync(from);
const per = 15000, n = Math.ceil(data.length / per);
const post = y.multi_post('picture.bin', data.length, n, 128);
for (let k = 0; k < n; k++) {
  const head = 'From: anna@example.org\r\nNewsgroups: alt.binaries.test\r\n' +
               'Subject: "picture.bin" yEnc (' + (k + 1) + '/' + n + ')\r\n' +
               'Message-ID: <' + tag + '.' + (k + 1) + '@example.org>\r\n\r\n';
  const body = post.encode(data.subarray(k * per, (k + 1) * per));
  fs.writeFileSync(dir + '/' + tag + '.' + String(k + 1).padStart(3, '0'),
                   Buffer.concat([Buffer.from(head), body, Buffer.from('\r\n')]));
}
)";

// One byte of a part's data changed, as a bad line in transit changes it.
std::string ChangeOneByte(std::string part) {
  std::size_t at = part.find('\n', part.find("=ypart")) + 200;
  while (part[at] == '=' || part[at - 1] == '=' || part[at] == '\r' || part[at] == '\n') ++at;
  part[at] = part[at] == 'a' ? 'b' : 'a';
  return part;
}

std::string WithoutPartCrc(std::string part) {
  const std::size_t at = part.find(" pcrc32=");
  return at == std::string::npos ? part : part.erase(at, 16);
}

// A posting and its re-post under one name and size, copies of parts, a damaged or missing
// part: each posting is told apart by its CRCs and written; what cannot be made whole is kept
// as NAME.damaged and named.
TEST(CliSplitTest, RepostsCopiesAndDamagedPartsOfYencPostings) {
  if (!Available(kMakers[10])) GTEST_SKIP() << "node yencode is not installed";
  const std::string a = Bytes(300000);
  const std::string b(a.rbegin(), a.rend());
  const int kN = 20;
  using Files = std::vector<std::pair<std::string, std::string>>;  // name, bytes (empty: any)
  struct Case {
    const char* what;
    // The articles given, as (posting, part from 1); posting 'A' or 'B'.
    std::vector<std::pair<char, int>> given;
    bool no_part_crcs;  // yEnc without "pcrc32=" (a poster that writes none)
    int damaged_part;   // of posting A, 0 for none, given with one byte changed
    bool both_copies;   // the damaged part also given intact, after the damaged copy
    bool keep_partial;
    int code;
    Files files;      // the files written, in name order
    std::string err;  // "PATH" stands for the kept file's path
  };
  std::vector<std::pair<char, int>> after, interleaved, shuffled, only_a, a_without_5;
  for (int k = 1; k <= kN; ++k) {
    after.emplace_back('A', k);
    only_a.emplace_back('A', k);
    if (k != 5) a_without_5.emplace_back('A', k);
    interleaved.emplace_back('A', k);
    interleaved.emplace_back('B', k);
  }
  for (int k = 1; k <= kN; ++k) after.emplace_back('B', k);
  for (int k = 0; k < 2 * kN; ++k) shuffled.push_back(interleaved[(k * 7 + 3) % (2 * kN)]);
  std::string holed = a;
  std::fill(holed.begin() + 4 * 15000, holed.begin() + 5 * 15000, '\0');
  const Files both = {{"picture(2).bin", b}, {"picture.bin", a}};
  const Case cases[] = {
      {"re-posted after the first", after, false, 0, false, false, 0, both, ""},
      {"re-posted, interleaved", interleaved, false, 0, false, false, 0, both, ""},
      // The first part given is B's: B takes the name.
      {"re-posted, shuffled together",
       shuffled,
       false,
       0,
       false,
       false,
       0,
       {{"picture(2).bin", a}, {"picture.bin", b}},
       ""},
      {"a copy without part CRCs, damaged first",
       only_a,
       true,
       5,
       true,
       false,
       0,
       {{"picture.bin", a}},
       ""},
      {"one byte changed in part 5",
       only_a,
       false,
       5,
       false,
       false,
       1,
       {{"picture.bin.damaged", ""}},
       "picture.bin: part 5 CRC error, kept as PATH\n"},
      {"part 5 missing",
       a_without_5,
       false,
       0,
       false,
       false,
       1,
       {},
       "picture.bin: part 5 of 20 missing\n"},
      {"part 5 missing, what there is kept",
       a_without_5,
       false,
       0,
       false,
       true,
       1,
       {{"picture.bin.damaged", holed}},
       "picture.bin: part 5 of 20 missing, kept as PATH\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    WriteFile(t.File("a.bin"), a);
    WriteFile(t.File("b.bin"), b);
    WriteFile(t.File("post.js"), kPostScript);
    std::filesystem::create_directory(t.File("posted"));
    for (const char* tag : {"a", "b"}) {
      const std::string command = "NODE_PATH='" + kNodePath + "' node '" + t.File("post.js") +
                                  "' '" + t.File(std::string(tag) + ".bin") + "' '" +
                                  t.File("posted") + "' " + tag;
      ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::vector<std::string> args = {"decode", "-d", t.File("out")};
    if (c.keep_partial) args.push_back("--keep-partial");
    int made = 0;
    auto give = [&](const std::string& bytes) {
      const std::string path = t.File("given." + std::to_string(++made));
      WriteFile(path, bytes);
      args.push_back(path);
    };
    for (const auto& [posting, k] : c.given) {
      char name[16];
      std::snprintf(name, sizeof name, "%c.%03d", posting == 'A' ? 'a' : 'b', k);
      std::string part = ReadFile(t.File(std::string("posted/") + name));
      if (c.no_part_crcs) part = WithoutPartCrc(part);
      const bool damaged = posting == 'A' && k == c.damaged_part;
      if (damaged) give(ChangeOneByte(part));
      if (!damaged || c.both_copies) give(part);
    }
    std::filesystem::create_directory(t.File("out"));
    std::string out, err;
    EXPECT_EQ(RunTool(args, &out, &err), c.code) << err;
    std::string expected_err = c.err;
    if (const std::size_t at = expected_err.find("PATH"); at != std::string::npos)
      expected_err.replace(at, 4, t.File("out/picture.bin.damaged"));
    EXPECT_EQ(err, expected_err);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.files) names.push_back(name);
    ASSERT_EQ(DirNames(t.File("out")), names);
    // The files written whole, one line each: picture.bin first, the free name after it.
    std::string lines;
    for (const auto& [name, bytes] : c.files) {
      const std::string got = ReadFile(t.File("out/" + name));
      EXPECT_EQ(got.size(), a.size()) << name;
      if (!bytes.empty()) {
        EXPECT_TRUE(got == bytes) << name;
      }
      if (!name.ends_with(".damaged")) lines = t.File("out/" + name) + "\n" + lines;
    }
    EXPECT_EQ(out, lines);
  }
}

}  // namespace
}  // namespace mimkelv::cli
