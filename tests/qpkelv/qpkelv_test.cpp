/*
 * Checks a tool that decodes quoted-printable text from one file into new files beside it, and the
 * search that finds the encoded stretches. The tool tests go through RunTool on files in a
 * temporary directory and compare exit status, reported paths and written bytes. The QpContent
 * tests call FindQuotedPrintable on text in memory and compare byte ranges, where end is one past
 * the last byte. One of them holds these ranges against the attachment scanner's, so the two
 * readers must change together.
 */
#include "qpkelv/qpkelv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "decenc/mime_headers.h"
#include "decenc/scanner.h"
#include "qpkelv/qp_content.h"
#include "support/temp_dir.h"

namespace mimkelv::qpkelv {
namespace {

using mimkelv::testing::ReadFile;
using mimkelv::testing::TempDir;
using mimkelv::testing::WriteFile;

struct Result {
  int status;
  std::vector<std::string> written;
  std::string err;
};

Result RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  // The members are initialized from left to right, so err.str() is read after the run has filled
  // err.
  Result r{RunQpkelv(args, out, err), {}, err.str()};
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) r.written.push_back(line);
  return r;
}

std::vector<std::string> Files(const TempDir& dir) { return testing::DirNames(dir.path()); }

TEST(Qpkelv, BareTextKeepsCrLfDropsSoftBreaksAndNeverOverwrites) {
  TempDir dir;
  const std::string in = dir.File("page.htm");
  // Each mark tries one rule: =C3=A9 gives two bytes, =3D an equals sign, and the mark at the line
  // end joins "na" and "ive". The space before =20 stays, so line two ends in two blanks. The last
  // soft break is dropped with its CRLF, so the output stops right after "end".
  const std::string encoded = "<p>caf=C3=A9 =3D na=\r\nive</p>\r\nline two =20\r\nend=\r\n";
  WriteFile(in, encoded);
  const Result r = RunTool({in});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.written.size(), 1u);
  EXPECT_EQ(r.written[0], dir.File("page(2).htm"));
  EXPECT_EQ(ReadFile(r.written[0]), "<p>caf\xc3\xa9 = naive</p>\r\nline two  \r\nend");
  EXPECT_EQ(ReadFile(in), encoded);

  const Result again = RunTool({in});
  ASSERT_EQ(again.written.size(), 1u);
  EXPECT_EQ(again.written[0], dir.File("page(3).htm"));
  EXPECT_EQ(ReadFile(dir.File("page(2).htm")), "<p>caf\xc3\xa9 = naive</p>\r\nline two  \r\nend");
}

TEST(Qpkelv, BareTextWithoutAnyEscapeIsReportedAndNotCopied) {
  // An escape needs two hex digits, which "=4," and "=ZZ" lack; in "a=b" the digit b is followed
  // by the line break. A mark followed by blanks and a line break, or by the end of the file,
  // still counts as a soft break.
  const struct {
    std::string text;
    bool encoded;
  } cases[] = {
      {"Dear Anna,\r\nthis is a plain letter. 2+2=4, a=b\r\n", false},
      {"x = y\r\nand =ZZ is no escape\r\n", false},
      {"caf=E9\r\n", true},
      {"a soft break=\r\nhere", true},
      {"blanks after the mark= \t\r\n", true},
      {"ends in a soft break=", true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir.File("letter.txt"), c.text);
    const Result r = RunTool({dir.File("letter.txt")});
    if (c.encoded) {
      EXPECT_EQ(r.status, 0) << c.text;
      EXPECT_EQ(r.written.size(), 1u) << c.text;
    } else {
      EXPECT_EQ(r.status, 1) << c.text;
      EXPECT_TRUE(r.written.empty()) << c.text;
      EXPECT_EQ(r.err, dir.File("letter.txt") + ": no quoted-printable content\n");
      EXPECT_EQ(Files(dir), (std::vector<std::string>{"letter.txt"})) << c.text;
    }
  }
}

TEST(Qpkelv, SinglePartMessageDecodesItsBody) {
  TempDir dir;
  const std::string in = dir.File("letter.mim");
  WriteFile(in,
            "From: a@example.org\r\nSubject: hi\r\nMIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=utf-8\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
            "Gr=C3=BC=C3=9Fe, a long line that was wrapped=\r\n here.\r\nBye\r\n");
  const Result r = RunTool({in});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.written.size(), 1u);
  EXPECT_EQ(r.written[0], dir.File("letter.txt"));
  // No boundary follows this body, so its last line break is part of the output.
  EXPECT_EQ(ReadFile(r.written[0]),
            "Gr\xc3\xbc\xc3\x9f"
            "e, a long line that was wrapped here.\r\nBye\r\n");
}

const char kMultipart[] =
    "From: a@example.org\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed;\r\n boundary=\"XYZ\"\r\n"
    "\r\n"
    "preamble\r\n"
    "--XYZ\r\n"
    "Content-Type: text/html\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "<b>=3D</b>\r\n"
    "--XYZ\r\n"
    "Content-Type: application/octet-stream; name=\"data.bin\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "AAEC\r\n"
    "--XYZ\r\n"
    "Content-Type: text/plain; name=\"notes.txt\"\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "one=\r\ntwo\r\n"
    "--XYZ--\r\n"
    "epilogue\r\n";

TEST(Qpkelv, MultipartMessageDecodesOnlyItsQuotedPrintableParts) {
  TempDir dir;
  const std::string in = dir.File("mail.eml");
  WriteFile(in, kMultipart);
  // This file already holds the name that the third part asks for, so that part has to go to
  // notes(2).txt.
  WriteFile(dir.File("notes.txt"), "mine");
  const Result r = RunTool({in});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.written.size(), 2u);
  // The HTML part has no name of its own and takes the stem of the message file: mail.eml gives
  // mail.htm.
  EXPECT_EQ(r.written[0], dir.File("mail.htm"));
  // The line break before a delimiter belongs to the delimiter, so neither output ends in one.
  EXPECT_EQ(ReadFile(r.written[0]), "<b>=</b>");
  EXPECT_EQ(r.written[1], dir.File("notes(2).txt"));
  EXPECT_EQ(ReadFile(r.written[1]), "onetwo");
  EXPECT_EQ(ReadFile(dir.File("notes.txt")), "mine");
}

TEST(Qpkelv, LinesAboveAPartWithoutItsMessageHeadersAreSkipped) {
  TempDir dir;
  const std::string in = dir.File("cut.txt");
  // No header declares a boundary here; the delimiter line itself has to start the part, and its
  // closing form ends it.
  WriteFile(in,
            "> quoted reply\r\n\r\n"
            "------=_NextPart_000_00C9\r\n"
            "Content-Type: text/plain\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
            "body=20\r\n"
            "------=_NextPart_000_00C9--\r\n");
  const Result r = RunTool({in});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.written.size(), 1u);
  EXPECT_EQ(ReadFile(r.written[0]), "body ");
}

TEST(Qpkelv, FailuresAreReportedWithTheirStatus) {
  TempDir dir;
  const std::string base64_only = dir.File("b64.mim");
  WriteFile(base64_only,
            "MIME-Version: 1.0\r\nContent-Type: image/gif; name=\"a.gif\"\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\nR0lGODlh\r\n");
  // Status 2 stands for a wrong call or an unreadable file, 1 for a file that was read but holds
  // nothing to decode.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {{}, 2, "usage: qpkelv FILE\n"},
      {{"a", "b"}, 2, "usage: qpkelv FILE\n"},
      {{dir.File("missing")}, 2, ": cannot be read\n"},
      {{base64_only}, 1, ": no quoted-printable content\n"},
  };
  for (const auto& c : cases) {
    const Result r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.written.empty());
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_EQ(Files(dir), std::vector<std::string>{"b64.mim"});
}

TEST(QpContent, BoundariesWithColonsAndEmptyPartsEndTheirParts) {
  // The first delimiter is followed at once by another, which makes an empty part: it is not
  // reported, so two of the three parts remain. With its colon the delimiter also has the shape of
  // a header field, yet it must end the headers it interrupts.
  const std::string s =
      "Content-Type: multipart/mixed; boundary=\"a:b\"\r\n\r\n"
      "--a:b\r\n"
      "--a:b\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
      "x=3Dy\r\n"
      "--a:b\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n"
      "Content-Type: text/html; name=\"../../p.htm\"\r\n\r\n"
      "z\r\n"
      "--a:b--\r\n";
  MemorySource source(s);
  const auto content = FindQuotedPrintable(source);
  ASSERT_TRUE(content);
  ASSERT_EQ(content->parts.size(), 2u);
  EXPECT_EQ(s.substr(content->parts[0].begin, content->parts[0].end - content->parts[0].begin),
            "x=3Dy");
  EXPECT_EQ(s.substr(content->parts[1].begin, content->parts[1].end - content->parts[1].begin),
            "z");
  // Directories in the given name are dropped: ../../p.htm becomes p.htm.
  EXPECT_EQ(content->parts[1].name, "p.htm");
  EXPECT_EQ(content->parts[1].content_type, "text/html");
}

TEST(QpContent, HostileHeadersStayBounded) {
  // Endless header lines and nested boundaries: the scan ends and keeps only bounded state.
  std::string s = "Content-Type: multipart/mixed; boundary=a0\r\n\r\n";
  // Each pass opens a multipart under the boundary declared one level up, so a0 to a199 have been
  // declared when the part at --a63, an outer level, begins.
  for (int i = 1; i < 200; ++i)
    s += "--a" + std::to_string(i - 1) + "\r\nContent-Type: multipart/mixed; boundary=a" +
         std::to_string(i) + "\r\n\r\n";
  s += "--a63\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\nx\r\n";
  for (int i = 0; i < 5000; ++i) s += "X-Long: " + std::string(100, 'h') + "\r\n";
  MemorySource source(s);
  const auto content = FindQuotedPrintable(source);
  ASSERT_TRUE(content);
  EXPECT_TRUE(content->mime);
  ASSERT_EQ(content->parts.size(), 1u);
  // No delimiter follows, so the part runs to the end of the text, over the 5000 long lines after
  // its blank line.
  EXPECT_EQ(content->parts[0].end, s.size());
}

TEST(QpContent, HeaderBoundsAreTheAttachmentScannersBounds) {
  // Many fields before the ones that matter: both readers keep up to kMaxHeaderFields of them.
  for (const std::size_t fillers : {std::size_t{600}, decenc::kMaxHeaderFields}) {
    std::string s;
    // The fillers come first, so with kMaxHeaderFields of them the two fields that matter are the
    // ones beyond the bound.
    for (std::size_t i = 0; i < fillers; ++i) s += "X-Filler: " + std::to_string(i) + "\r\n";
    s += "Content-Type: application/octet-stream; name=\"a.bin\"\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n\r\nx=3Dy\r\n";
    MemorySource source(s);
    const auto content = FindQuotedPrintable(source);
    const auto found = decenc::Scan(source);
    ASSERT_TRUE(content && found);
    // Beyond the bound the part's own fields are dropped: neither reader sees an attachment.
    const bool kept = fillers + 2 <= decenc::kMaxHeaderFields;
    ASSERT_EQ(content->parts.size(), kept ? 1u : 0u) << fillers;
    ASSERT_EQ(found->size(), kept ? 1u : 0u) << fillers;
    if (kept) {
      EXPECT_EQ((*found)[0].encoding, decenc::Encoding::kQuotedPrintable);
      EXPECT_EQ(content->parts[0].name, (*found)[0].name);
      EXPECT_EQ(content->parts[0].begin, (*found)[0].begin);
      EXPECT_EQ(content->parts[0].end, (*found)[0].end);
    }
  }
}

}  // namespace
}  // namespace mimkelv::qpkelv
