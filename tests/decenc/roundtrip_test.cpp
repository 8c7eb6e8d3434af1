// Every encoding over a table of sizes: our encoders decode back byte-exact with our
// decoders and with the peer tools, and what the peers make decodes byte-exact here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "decenc/decoder.h"
#include "decenc/encoder.h"
#include "decenc/scanner.h"
#include "decenc/test_util.h"
#include "support/temp_dir.h"

namespace mimkelv::decenc {
namespace {

using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;
using testing::RandomBytes;

// Files of random bytes are encoded and decoded again, by this library alone or together with
// command line tools, and the result must equal the input byte for byte. OurDecode is the common
// way back in, and it reports a failure as text in place of the bytes. Tests that need a tool look
// for it with HaveProgram and skip when it is absent. These sizes drive most of the loops: empty
// and tiny inputs, both sides of 45 bytes (a full uuencode line), 57 bytes (a base64 line of 76
// characters) and one more, and one byte over a mebibyte.
const std::size_t kSizes[] = {0, 1, 2, 3, 44, 45, 46, 57, 58, (1 << 20) + 1};

// Looks through PATH one directory at a time, as a shell would, but without starting one. An unset
// PATH means that no program is found.
bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  std::size_t start = 0;
  // Equality is allowed because start equals the size after a trailing colon; find and substr both
  // accept that position and give an empty entry, which is passed over.
  while (start <= dirs.size()) {
    const auto colon = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    // The last entry has no colon after it. Without this break, colon + 1 would wrap round to 0
    // and the search would start again without end.
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return false;
}

// The temporary paths are ours and hold no quote characters.
int RunShell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

// Decodes the only attachment of the file at path with this library.
std::string OurDecode(const std::string& path, std::string* name = nullptr) {
  FileSource source(path);
  const auto found = Scan(source);
  // Anything but exactly one attachment gives a text such as "<2 attachments>", so the caller's
  // comparison fails and prints the reason. A failed scan reads as "<0 attachments>".
  if (!found || found->size() != 1)
    return "<" + std::to_string(found ? found->size() : 0) + " attachments>";
  if (name) *name = (*found)[0].name;
  StringSink sink;
  const DecodeStatus status = DecodeAttachment(source, (*found)[0], sink);
  // Only kOk hands out the bytes. Partial output is dropped in favour of the status text, so a cut
  // off file cannot pass for a whole one.
  if (status != DecodeStatus::kOk) return std::string("<") + DescribeStatus(status) + ">";
  return sink.bytes;
}

struct Kind {
  EncodeKind kind;
  const char* extension;
};
const Kind kKinds[] = {{EncodeKind::kUue, "UUE"},
                       {EncodeKind::kMime, "MME"},
                       {EncodeKind::kBinHex, "HQX"},
                       {EncodeKind::kXxe, "XXE"}};

TEST(RoundTrip, EveryKindOverTheSizeTable) {
  TempDir dir;
  for (std::size_t size : kSizes) {
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 11);
    WriteFile(dir.File("data.bin"), bytes);
    for (const Kind& k : kKinds) {
      const std::string out = dir.File(std::string("data.") + k.extension);
      std::string error;
      // The directory is shared by all sizes, so from the second size on the output file already
      // exists and the encoder must be told to replace it.
      ASSERT_TRUE(EncodeToFile(k.kind, dir.File("data.bin"), out, true, &error)) << error;
      std::string name;
      EXPECT_EQ(OurDecode(out, &name), bytes) << k.extension << " " << size;
      // The encoder is given a full path, yet only the file's own name may end up in the encoded
      // text.
      EXPECT_EQ(name, "data.bin") << k.extension;
    }
  }
}

// The same call is made twice and differs only in the replace flag: the refusal must leave the old
// content alone, and the second call must really write the new one.
TEST(RoundTrip, EncodingNeverReplacesUnlessAsked) {
  TempDir dir;
  WriteFile(dir.File("a.txt"), "new");
  WriteFile(dir.File("a.UUE"), "keep");
  std::string error;
  EXPECT_FALSE(EncodeToFile(EncodeKind::kUue, dir.File("a.txt"), dir.File("a.UUE"), false, &error));
  EXPECT_EQ(ReadFile(dir.File("a.UUE")), "keep");
  EXPECT_TRUE(EncodeToFile(EncodeKind::kUue, dir.File("a.txt"), dir.File("a.UUE"), true, &error));
  EXPECT_EQ(OurDecode(dir.File("a.UUE")), "new");
  // Just a.txt and a.UUE may remain, so neither the refused nor the completed call leaves another
  // file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

struct PeerDecode {
  const char* program;
  EncodeKind kind;
  const char* command;   // {in} the encoded file, {dir} an empty output directory
  const char* output;    // the decoded file's name in {dir}
  std::size_t min_size;  // smaller inputs the peer does not decode even from its own encoder
};

// Fills every placeholder in a command: "cd {dir} && uudecode {in}" with "/t/e" and "/t/out"
// becomes "cd /t/out && uudecode /t/e". Each search starts again at the front, so a value that
// contained its own placeholder would keep the loop running for ever.
std::string Fill(std::string s, const std::string& in, const std::string& dir) {
  for (auto p = s.find("{in}"); p != std::string::npos; p = s.find("{in}")) s.replace(p, 4, in);
  for (auto p = s.find("{dir}"); p != std::string::npos; p = s.find("{dir}")) s.replace(p, 5, dir);
  return s;
}

TEST(Interop, PeersDecodeOurOutputByteExact) {
  const PeerDecode peers[] = {
      {"uudecode", EncodeKind::kUue, "cd {dir} && uudecode {in}", "data.bin", 0},
      // uudeview finds no data in a uuencoded text of only a few lines, its own included.
      {"uudeview", EncodeKind::kUue, "uudeview -i -q -p {dir} {in}", "data.bin", 1000},
      {"uudeview", EncodeKind::kXxe, "uudeview -i -q -p {dir} {in}", "data.bin", 1000},
      // uudeview and munpack write nothing for an empty attachment.
      {"uudeview", EncodeKind::kMime, "uudeview -i -q -p {dir} {in}", "data.bin", 1},
      {"munpack", EncodeKind::kMime, "munpack -q -C {dir} {in}", "data.bin", 1},
      {"hexbin", EncodeKind::kBinHex, "cd {dir} && hexbin -d {in}", "data.bin.data", 0},
  };
  int ran = 0;
  for (const auto& peer : peers) {
    if (!HaveProgram(peer.program)) continue;
    ++ran;
    for (std::size_t size : kSizes) {
      if (size < peer.min_size) continue;
      // A new directory for each size, so that output left by an earlier size cannot be taken for
      // this one's.
      TempDir dir;
      const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 5);
      WriteFile(dir.File("data.bin"), bytes);
      const std::string encoded = dir.File("encoded.txt");
      ASSERT_TRUE(EncodeToFile(peer.kind, dir.File("data.bin"), encoded, true, nullptr));
      // The peer writes a file called data.bin, the same name as the input. In a directory of its
      // own it cannot overwrite the input, and the comparison cannot read the input back by
      // mistake.
      std::filesystem::create_directory(dir.File("out"));
      // The exit status is not looked at; the file the peer leaves behind decides.
      RunShell(Fill(peer.command, encoded, dir.File("out")));
      EXPECT_EQ(ReadFile(dir.File(std::string("out/") + peer.output)), bytes)
          << peer.program << " kind " << static_cast<int>(peer.kind) << " size " << size;
    }
  }
  // One installed peer is enough for the test to count; it is skipped only if none was found.
  if (ran == 0) GTEST_SKIP() << "no peer decoder installed";
}

struct PeerEncode {
  const char* program;
  const char* command;  // {in} the data file; writes {dir}/encoded.txt
};

TEST(Interop, WeDecodeWhatPeersMakeByteExact) {
  const PeerEncode peers[] = {
      {"uuencode", "uuencode {in} data.bin > {dir}/encoded.txt"},
      {"uuencode", "uuencode -m {in} data.bin > {dir}/encoded.txt"},
      {"uuenview", "uuenview -u {in} > {dir}/encoded.txt"},
      {"uuenview", "uuenview -x {in} > {dir}/encoded.txt"},
      {"mpack", "mpack -s test -o {dir}/encoded.txt {in}"},
      {"binhex", "binhex -d {in} > {dir}/encoded.txt"},
  };
  int ran = 0;
  for (const auto& peer : peers) {
    if (!HaveProgram(peer.program)) continue;
    ++ran;
    for (std::size_t size : kSizes) {
      TempDir dir;
      const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 9);
      WriteFile(dir.File("data.bin"), bytes);
      // The command runs inside the directory and gets the bare name data.bin, so no directory
      // part can reach the name that the peer records.
      RunShell(Fill(std::string("cd {dir} && ") + peer.command, "data.bin", dir.path()));
      if (!std::filesystem::exists(dir.File("encoded.txt")) ||
          std::filesystem::file_size(dir.File("encoded.txt")) == 0)
        continue;  // the peer refuses this size (mpack and an empty file)
      std::string name;
      EXPECT_EQ(OurDecode(dir.File("encoded.txt"), &name), bytes)
          << peer.command << " size " << size;
      EXPECT_EQ(name, "data.bin") << peer.command;
    }
  }
  if (ran == 0) GTEST_SKIP() << "no peer encoder installed";
}

// uuenview's parts saved as news articles, each ending in a "-- " signature, then joined: the
// "-- " line is too short for its length character and no data line, before an empty line or
// straight after the data.
TEST(Interop, SignaturesBetweenJoinedUuenviewPartsAreNoData) {
  if (!HaveProgram("uuenview")) GTEST_SKIP() << "uuenview is not installed";
  struct Case {
    const char* what;
    const char* signature;
  };
  // '-' is 45, and 45 - 32 = 13 announces 13 bytes, which take 20 characters; only two follow it.
  // The cases place the line straight after the data, after an empty line, and with CR LF ends.
  const Case cases[] = {
      {"after the part", "-- \nAnna, who posts\n"},
      {"after an empty line", "\n-- \nAnna\n"},
      {"CR LF", "-- \r\nAnna\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // At 45 bytes a line, 50000 bytes make 1112 lines, which at 300 lines a part gives the four
    // parts read below.
    const std::string bytes = RandomBytes(50000, 27);
    WriteFile(dir.File("report.bin"), bytes);
    RunShell("cd " + dir.path() + " && uuenview -u -300 -od . report.bin >/dev/null 2>&1");
    std::string joined;
    for (const char* part : {"report.001", "report.002", "report.003", "report.004"}) {
      const std::string text = ReadFile(dir.File(part));
      ASSERT_FALSE(text.empty()) << part;
      // Each part gets its own article header, so header lines as well as a signature stand
      // between one part's data and the next.
      joined += "From: anna@example.org\nSubject: report.bin\n\n" + text + c.signature;
    }
    WriteFile(dir.File("merged.txt"), joined);
    const std::string decoded = OurDecode(dir.File("merged.txt"));
    EXPECT_EQ(decoded.size(), bytes.size());
    // Compared as a plain truth value, so that a failure does not print 50000 bytes of binary; the
    // size check above tells how far off the result is.
    EXPECT_TRUE(decoded == bytes);
  }
}

TEST(Interop, QuotedPrintableFromPythonDecodesByteExact) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  for (std::size_t size : kSizes) {
    TempDir dir;
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 13);
    WriteFile(dir.File("data.bin"), bytes);
    RunShell("cd " + dir.path() +
             " && python3 -c 'import quopri,sys; sys.stdout.buffer.write(quopri.encodestring("
             "open(\"data.bin\",\"rb\").read()))' > body.qp");
    const std::string body = ReadFile(dir.File("body.qp"));
    if (body.empty() && size > 0) continue;  // python3 without the module
    // The encoder yields a bare body, so the header that names the encoding and the file is
    // written here. The empty line ends the header.
    WriteFile(dir.File("mail.txt"),
              "Content-Type: application/octet-stream; name=\"data.bin\"\n"
              "Content-Transfer-Encoding: quoted-printable\n\n" +
                  body);
    EXPECT_EQ(OurDecode(dir.File("mail.txt")), bytes) << size;
  }
}

}  // namespace
}  // namespace mimkelv::decenc
