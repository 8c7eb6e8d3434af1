// What the scanner finds in MIME structures and plain texts, and the names it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "decenc/charset.h"
#include "decenc/test_util.h"

namespace mimkelv::decenc {
namespace {

using testing::DecodeAll;

// Line ends written as "\n" in the cases; each case runs with LF and with CR LF.
std::string WithCrLf(const std::string& s) {
  std::string out;
  for (char c : s) {
    // The input must hold bare LF only; a CR LF already in it would become CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What one attachment should come out as. The status may be left out when it is kOk, and the bytes
// count only for kOk and kTruncated.
struct Expect {
  std::string name;
  std::string bytes;  // decoded bytes, written with "\n" line ends like the case
  DecodeStatus status = DecodeStatus::kOk;
};

struct StructureCase {
  const char* title;
  std::string text;
  // In the order in which the attachments stand in the text; an empty list means that the scanner
  // must find nothing.
  std::vector<Expect> expect;
  bool bytes_keep_line_ends = false;  // the decoded bytes follow the message's line ends
};

// Its padding matters: it marks the base64 data as complete, so a part holding it counts as whole
// even where the closing boundary is missing.
const std::string kHello64 = "aGVsbG8gd29ybGQ=";  // "hello world"

// A digest whose parts default to message/rfc822, each carrying one attachment.
std::string Digest(int n) {
  std::string text = "Content-Type: multipart/digest; boundary=d\n\n";
  for (int i = 0; i < n; ++i) {
    // The first empty line ends a part header with no fields, which is what brings the digest's
    // default type into play. The Subject and Content-Type lines after it are therefore the header
    // of the enclosed message, not of the part.
    text += "--d\n\nSubject: " + std::to_string(i) + "\nContent-Type: image/gif; name=\"m" +
            std::to_string(i) + ".gif\"\nContent-Transfer-Encoding: base64\n\n" + kHello64 + "\n";
  }
  return text + "--d--\n";
}

// The names run from m0.gif upwards like those Digest writes, so a lost or reordered message shows
// up as a wrong name.
std::vector<Expect> DigestExpect(int n) {
  std::vector<Expect> out;
  for (int i = 0; i < n; ++i) out.push_back({"m" + std::to_string(i) + ".gif", "hello world"});
  return out;
}

// Each entry pairs a message with the attachments expected from it. An unnamed part is numbered by
// its place among the attachments, so the third one becomes attachment3.jpg. A text part without a
// file name is no attachment itself but is searched for uuencoded blocks, while one sent as
// x-uuencode is an attachment. Damage in one part leaves the next one readable.
std::vector<StructureCase> StructureCases() {
  // Without a closing boundary the last base64 line decides. A full line, an open group of four or
  // a line without its line end means cut off; padding or a shorter line that is ended means
  // whole. "aGVsbG8gd2" holds two groups and two characters, so 6 + 1 = 7 bytes, "hello w". In
  // uuencode '#' is 35 - 32 = 3 bytes, and "86)C" gives "abc". In XXE '-' stands for 1, so "-ME++"
  // is the single byte "a".
  return {
      {"single part base64",
       "From: a@b\nContent-Type: image/gif; name=\"a.gif\"\nContent-Transfer-Encoding: base64\n\n" +
           kHello64 + "\n",
       {{"a.gif", "hello world"}}},
      {"multipart with preamble, epilogue and a text body that is not an attachment",
       "Content-Type: multipart/mixed; boundary=\"=_b(1)+'x,/:?\"\n\npreamble\n--=_b(1)+'x,/:?\n"
       "Content-Type: text/plain\n\nbody text\n--=_b(1)+'x,/:?\n"
       "Content-Type: application/octet-stream\nContent-Disposition: attachment; filename=x.bin\n"
       "Content-Transfer-Encoding: base64\n\n" +
           kHello64 + "\n--=_b(1)+'x,/:?--\nepilogue\n",
       {{"x.bin", "hello world"}}},
      {"nested multipart and folded headers",
       "Content-Type: multipart/mixed;\n boundary=outer\n\n--outer\nContent-Type: "
       "multipart/alternative;\n"
       "\tboundary=\"inner\"\n\n--inner\nContent-Type: text/plain\n\nplain\n--inner\nContent-Type: "
       "text/html\n\n"
       "<p>html</p>\n--inner--\n--outer\nContent-Type: image/png\nContent-Transfer-Encoding: "
       "base64\n"
       "Content-Disposition: attachment;\n filename=\"pic.png\"\n\n" +
           kHello64 + "\n--outer--\n",
       {{"pic.png", "hello world"}}},
      {"message/rfc822 with its own attachment",
       "Content-Type: multipart/mixed; boundary=b1\n\n--b1\nContent-Type: message/rfc822\n\n"
       "Subject: inner\nContent-Type: multipart/mixed; boundary=b2\n\n--b2\nContent-Type: "
       "text/plain\n\nhi\n"
       "--b2\nContent-Type: application/pdf; name=doc.pdf\nContent-Transfer-Encoding: base64\n\n" +
           kHello64 + "\n--b2--\n--b1--\n",
       {{"doc.pdf", "hello world"}}},
      {"missing closing boundary after a full line decodes what is there and calls it cut off",
       "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: application/zip; "
       "name=a.zip\n"
       "Content-Transfer-Encoding: base64\n\naGVsbG8gd29y\naGVsbG8gd29y\n",
       {{"a.zip", "hello worhello wor", DecodeStatus::kTruncated}}},
      {"missing closing boundary inside a group of four: cut off",
       "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: application/zip; "
       "name=a.zip\n"
       "Content-Transfer-Encoding: base64\n\naGVsbG8gd29y\naGVsbG8gd2\n",
       {{"a.zip", "hello worhello w", DecodeStatus::kTruncated}}},
      {"missing closing boundary, the input stopping inside a short line: cut off",
       "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: application/zip; "
       "name=a.zip\n"
       "Content-Transfer-Encoding: base64\n\naGVsbG8gd29y\naGVsbG8g",
       {{"a.zip", "hello worhello ", DecodeStatus::kTruncated}}},
      {"missing closing boundary after padding or a short last line: whole",
       "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: application/zip; "
       "name=a.zip\n"
       "Content-Transfer-Encoding: base64\n\n" +
           kHello64 +
           "\n--b\nContent-Type: application/zip; name=b.zip\n"
           "Content-Transfer-Encoding: base64\n\naGVsbG8gd29y\naGVsbG8g\n",
       {{"a.zip", "hello world"}, {"b.zip", "hello worhello "}}},
      {"quoted-printable, 8bit and unnamed non-text parts",
       "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain; "
       "name=\"n.txt\"\n"
       "Content-Transfer-Encoding: quoted-printable\n\nline one  \nsoft=\nbreak =3D\n--b\n"
       "Content-Type: text/csv\nContent-Disposition: attachment; "
       "filename=t.csv\nContent-Transfer-Encoding: 8bit\n\n"
       "a,b\n1,2\n--b\nContent-Type: image/jpeg\nContent-Transfer-Encoding: base64\n\n" +
           kHello64 + "\n--b--\n",
       {{"n.txt", "line one\nsoftbreak ="},
        {"t.csv", "a,b\n1,2"},
        {"attachment3.jpg", "hello world"}},
       true},  // the line break before a boundary belongs to the boundary
      {"x-uuencode part and a uuencoded block inside a text part",
       "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nSee:\nbegin "
       "644 in.txt\n"
       "#86)C\n`\nend\nbye\n--b\nContent-Type: application/octet-stream; name=\"p.bin\"\n"
       "Content-Transfer-Encoding: x-uuencode\n\nbegin 600 other.bin\n#86)C\n`\nend\n--b--\n",
       {{"in.txt", "abc"}, {"p.bin", "abc"}}},
      {"an x-xxencode message, as uuenview posts one",
       "MIME-Version: 1.0\nContent-Type: Application/Octet-Stream\n"
       "Content-Transfer-Encoding: x-xxencode\n"
       "Content-Disposition: attachment; filename=\"x.bin\"\n\nbegin 644 x.bin\n-ME++\n+\nend\n",
       {{"x.bin", "a"}}},
      {"damaged base64 fails only its own attachment",
       "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: image/gif; name=a.gif\n"
       "Content-Transfer-Encoding: base64\n\naGVs<BR>\nbG8=\n--b\nContent-Type: image/gif; "
       "name=b.gif\n"
       "Content-Transfer-Encoding: base64\n\n" +
           kHello64 + "\n--b--\n",
       {{"a.gif", "", DecodeStatus::kDamaged}, {"b.gif", "hello world"}}},
      {"several uuencoded files among prose, XXE told apart",
       "Hi,\nbegin 644 one.txt\n#86)C\n`\nend\nand\nbegin 644 two.txt\n%9V]O9\"$`\n`\nend\n"
       "begin 644 three.xxe\n-ME++\n+\nend\n",
       {{"one.txt", "abc"}, {"two.txt", "good!"}, {"three.xxe", "a"}}},
      {"begin-base64",
       "text\nbegin-base64 644 b.txt\n" + kHello64 + "\n====\n",
       {{"b.txt", "hello world"}}},
      {"uuencode without its end line is truncated",
       "begin 644 cut.txt\n#86)C\n#86)C\n",
       {{"cut.txt", "abcabc", DecodeStatus::kTruncated}}},
      {"a plain letter has nothing", "Subject: hi\n\nJust text.\n", {}},
      {"multipart without a boundary is text, and its uuencoded block is found",
       "Content-Type: multipart/mixed\n\nbegin 644 in.txt\n#86)C\n`\nend\n",
       {{"in.txt", "abc"}}},
      {"a text part sent as x-uuencode is an attachment",
       "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n"
       "Content-Transfer-Encoding: x-uuencode\n\nbegin 644 t.txt\n#86)C\n`\nend\n--b--\n",
       {{"t.txt", "abc"}}},
      {"a digest of many messages, each with its attachment", Digest(70), DigestExpect(70)},
  };
}

TEST(Scanner, MimeStructures) {
  for (const auto& c : StructureCases()) {
    // The expected names and statuses are the same for both kinds of line end; only the bytes may
    // differ.
    for (bool crlf : {false, true}) {
      const auto found = DecodeAll(crlf ? WithCrLf(c.text) : c.text);
      // Has to stop the test, since the loop below indexes the expected list by the number found.
      ASSERT_EQ(found.size(), c.expect.size()) << c.title << (crlf ? " (CR LF)" : " (LF)");
      for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].attachment.name, c.expect[i].name) << c.title;
        EXPECT_EQ(found[i].status, c.expect[i].status) << c.title << " " << c.expect[i].name;
        // For a damaged attachment only the name and the status are checked; how many bytes came
        // out before the damage is left open.
        if (c.expect[i].status == DecodeStatus::kOk ||
            c.expect[i].status == DecodeStatus::kTruncated) {
          // Base64 and uuencoded data decode to the same bytes whatever the line ends around them.
          // Quoted-printable and 8bit bodies carry the message's own line ends into the result, so
          // there the expected text is converted too.
          const std::string want =
              crlf && c.bytes_keep_line_ends ? WithCrLf(c.expect[i].bytes) : c.expect[i].bytes;
          EXPECT_EQ(found[i].bytes, want)
              << c.title << " " << c.expect[i].name << (crlf ? " (CR LF)" : "");
        }
      }
    }
  }
}

// Gives the name the scanner picks for one small base64 message with these headers. The headers
// come without a final line end, because it is added here together with the encoding field. Any
// other count than one gives a text such as "<0 found>", which then fails the caller's comparison.
std::string NameOf(const std::string& headers) {
  const auto found =
      DecodeAll(headers + "\nContent-Transfer-Encoding: base64\n\n" + kHello64 + "\n");
  return found.size() == 1 ? found[0].attachment.name
                           : "<" + std::to_string(found.size()) + " found>";
}

TEST(Scanner, DeclaredNames) {
  // The disposition's filename wins over the type's name. Numbered pieces are joined by number,
  // not by position, and only those marked with a '*' at the end are percent-decoded. White space
  // between two encoded words is dropped, but it stays next to plain text: "=80_" ends in a space
  // of its own, so two spaces stand before "and". A charset that is unknown or does not fit its
  // bytes falls back to Windows-1252, and ';' becomes '_'. With no name at all the type picks the
  // extension, or bin if it is not known.
  const std::pair<const char*, const char*> cases[] = {
      {"Content-Type: image/jpeg; name=plain.jpg", "plain.jpg"},
      {"Content-Type: image/jpeg; name=\"quoted name.jpg\"", "quoted name.jpg"},
      {"Content-Type: image/jpeg; name=\"ctype.jpg\"\nContent-Disposition: attachment; "
       "filename=\"disp.jpg\"",
       "disp.jpg"},
      {"Content-Type: image/jpeg\nContent-Disposition: attachment; filename*=UTF-8''caf%C3%A9.jpg",
       "caf\xC3\xA9.jpg"},
      {"Content-Type: image/jpeg\nContent-Disposition: attachment; "
       "filename*=iso-8859-1'fr'caf%E9.jpg",
       "caf\xC3\xA9.jpg"},
      {"Content-Type: image/jpeg\nContent-Disposition: attachment;\n filename*0*=UTF-8''long%20;\n"
       " filename*1=\"name \";\n filename*2*=%E2%82%AC.jpg",
       "long name \xE2\x82\xAC.jpg"},
      {"Content-Type: image/jpeg\nContent-Disposition: attachment; filename*1=\"two.jpg\"; "
       "filename*0=\"part\"",
       "parttwo.jpg"},
      {"Content-Type: image/jpeg; name=\"=?UTF-8?B?Y2Fmw6k=?= =?UTF-8?B?LmpwZw==?=\"",
       "caf\xC3\xA9.jpg"},
      {"Content-Type: image/jpeg; name=\"=?iso-8859-15?Q?=A4uro_sign.jpg?=\"",
       "\xE2\x82\xACuro sign.jpg"},
      {"Content-Type: image/jpeg; name=\"=?windows-1252?q?=80_?= and =?utf-8?q?x.jpg?=\"",
       "\xE2\x82\xAC  and x.jpg"},
      {"Content-Type: image/jpeg; name=\"caf\xE9.jpg\"",
       "caf\xC3\xA9.jpg"},  // raw 8-bit, Windows-1252
      {"Content-Type: image/jpeg; name=\"caf\xC3\xA9.jpg\"",
       "caf\xC3\xA9.jpg"},  // raw 8-bit, valid UTF-8
      {"Content-Type: image/jpeg; name=\"=?koi8-r?B?89DJ08/LLmRvYw==?=\"",
       "\xD0\xA1\xD0\xBF\xD0\xB8\xD1\x81\xD0\xBE\xD0\xBA.doc"},  // koi8-r
      {"Content-Type: image/jpeg\nContent-Disposition: attachment; "
       "filename*=shift_jis''%8E%91%97%BF.txt",
       "\xE8\xB3\x87\xE6\x96\x99.txt"},
      {"Content-Type: image/jpeg; name=\"=?iso-2022-jp?B?GyRCRnxLXDhsGyhC?=.txt\"",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"},
      {"Content-Type: image/jpeg; name=\"=?x-no-such-charset?Q?caf=E9.jpg?=\"",
       "caf\xC3\xA9.jpg"},  // unknown: read as Windows-1252
      {"Content-Type: image/jpeg; name=\"=?big5?Q?=FF=FF.jpg?=\"",
       "\xC3\xBF\xC3\xBF.jpg"},  // no text in its charset: the same
      {"Content-Type: image/jpeg; name=\"a;b.jpg\"", "a_b.jpg"},
      {"Content-Type: image/jpeg", "attachment1.jpg"},
      {"Content-Type: application/x-unknown", "attachment1.bin"},
  };
  for (const auto& [headers, want] : cases) EXPECT_EQ(NameOf(headers), want) << headers;
}

TEST(Scanner, HostileNamesBecomePlainNames) {
  // Encoded words are decoded before the directories are cut off, so "=2F" counts as a slash and
  // only "passwd" is left. Both '/' and '\' separate directories. Line breaks are dropped, and so
  // are dots and spaces at either end. A name with nothing left, such as "..", is replaced by a
  // numbered one with the type's extension.
  const std::pair<const char*, const char*> cases[] = {
      {"../../x", "x"},
      {"/etc/passwd", "passwd"},
      {"C:\\\\x\\\\y.exe", "y.exe"},
      {"..", "attachment1.gif"},
      {" . evil.gif . ", "evil.gif"},
      {"a\\tb\\x01.gif", "atbx01.gif"},  // backslash escapes inside the quoted string
      {"=?UTF-8?Q?..=2F..=2Fetc=2Fpasswd?=", "passwd"},
      {"=?UTF-8?B?L2V0Yy9zaGFkb3c=?=", "shadow"},
      {"=?UTF-8?Q?bad=0Aline=0D.gif?=", "badline.gif"},
  };
  // The declared name goes between quotes as it stands, so a doubled backslash in the header
  // stands for one in the name.
  for (const auto& [declared, want] : cases)
    EXPECT_EQ(NameOf(std::string("Content-Type: image/gif; name=\"") + declared + "\""), want)
        << declared;
  // A uuencoded block names its file on its begin line.
  const auto found = DecodeAll("begin 644 ../../../home/u/.bashrc\n#86)C\n`\nend\n");
  ASSERT_EQ(found.size(), 1u);
  // The directories go first, which leaves ".bashrc", and then the leading dot goes as well.
  EXPECT_EQ(found[0].attachment.name, "bashrc");
}

TEST(Scanner, LongNamesAreCutBeforeTheExtension) {
  // 300 letters and ".gif" make 304 bytes, over the limit of 255, so 251 letters and the extension
  // remain.
  const std::string stem(300, 'n');
  const std::string name = NameOf("Content-Type: image/gif; name=\"" + stem + ".gif\"");
  EXPECT_EQ(name.size(), 255u);
  EXPECT_EQ(name.substr(name.size() - 4), ".gif");
  // 121 letters and 60 characters of three bytes each make a stem of 301 bytes. With ".gif" kept,
  // 251 bytes are left for the stem and 130 of those for the three-byte characters, which is no
  // multiple of 3, so a cut by bytes alone would split the 44th character.
  std::string euros_declared(121, 'x');
  for (int i = 0; i < 60; ++i) euros_declared += "\xE2\x82\xAC";
  const std::string euros = NameOf("Content-Type: image/gif; name=\"" + euros_declared + ".gif\"");
  // Not an exact size as above: 43 whole characters take 129 bytes, so the name can reach 121 +
  // 129 + 4 = 254 bytes but not 255.
  EXPECT_LE(euros.size(), 255u);
  EXPECT_TRUE(IsValidUtf8(euros));  // not cut inside a character
  EXPECT_EQ(euros.substr(euros.size() - 4), ".gif");
}

TEST(Scanner, TheBoundsItMeetsAreTold) {
  // Each block is a complete attachment of its own, so n blocks should give n attachments.
  auto uue_blocks = [](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "begin 644 a\n#86)C\n`\nend\n";
    return text;
  };
  // Opens one multipart inside another without closing any, and puts a single named attachment at
  // the bottom. The boundaries are numbered so that no level's delimiter line can be taken for
  // another's.
  auto nested = [](std::size_t levels) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) {
      text += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\n\n--b" +
              std::to_string(i) + "\n";
    }
    return text +
           "Content-Type: image/gif; name=deep.gif\nContent-Transfer-Encoding: base64\n\n"
           "aGVsbG8=\n";
  };
  // Each bound is tried at its exact value, where nothing may be reported, and at one more. An
  // attachment too many is left out while the earlier ones are kept. A level too many costs the
  // attachment beneath it, so none is found. Each case may raise only its own flag.
  struct Case {
    const char* label;
    std::string text;
    std::size_t found;
    bool too_many, too_deep;
  } cases[] = {
      {"attachments up to the bound", uue_blocks(kMaxAttachments), kMaxAttachments, false, false},
      {"one attachment more", uue_blocks(kMaxAttachments + 1), kMaxAttachments, true, false},
      {"nesting up to the bound", nested(kMaxNesting), 1, false, false},
      {"one level more", nested(kMaxNesting + 1), 0, false, true},
  };
  for (const Case& c : cases) {
    MemorySource source(c.text);
    ScanBounds bounds;
    const auto found = Scan(source, nullptr, &bounds);
    // Meeting a bound is not a failure of the scan: a result still comes back, and only the bounds
    // tell that something was left out.
    ASSERT_TRUE(found.has_value()) << c.label;
    EXPECT_EQ(found->size(), c.found) << c.label;
    EXPECT_EQ(bounds.too_many_attachments, c.too_many) << c.label;
    EXPECT_EQ(bounds.too_deep, c.too_deep) << c.label;
  }
}

TEST(Scanner, AnInputThatEndsBeforeItsSizeLeavesItsOpenAttachmentUnterminated) {
  // The source says it is larger than what it gives: it shrank while being read.
  class Shrunk : public ByteSource {
   public:
    explicit Shrunk(std::string bytes) : bytes_(std::move(bytes)) {}
    long long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
      // Reads go through a MemorySource over the same bytes, so apart from the size it claims this
      // source behaves like the whole one.
      return MemorySource(bytes_).ReadAt(offset, buffer, size);
    }
    // Twice the real size, so the data always ends before the point that the scanner was told to
    // expect.
    std::uint64_t SizeHint() const override { return bytes_.size() * 2; }

   private:
    std::string bytes_;
  };
  // A message of a single part has no boundary to close it, so the end of the input is its regular
  // end. That makes the size the only difference between the two scans.
  const std::string text =
      "Content-Type: image/gif; name=a.gif\nContent-Transfer-Encoding: base64\n\naGVsbG8=\n";
  MemorySource whole(text);
  Shrunk shrunk(text);
  const auto complete = Scan(whole);
  const auto cut = Scan(shrunk);
  // Both results are dereferenced below, so the test has to stop here if either scan failed.
  ASSERT_TRUE(complete && cut);
  ASSERT_EQ(complete->size(), 1u);
  ASSERT_EQ(cut->size(), 1u);
  EXPECT_TRUE((*complete)[0].terminated);
  // Reaching the end of the data early leaves the attachment open, although its text is the same
  // as in the complete source.
  EXPECT_FALSE((*cut)[0].terminated);
  StringSink sink;
  // The padding shows the base64 itself to be whole, and all five bytes come out, yet the status
  // is kTruncated, because the source gave less than it had promised.
  EXPECT_EQ(DecodeAttachment(shrunk, (*cut)[0], sink), DecodeStatus::kTruncated);
  EXPECT_EQ(sink.bytes, "hello");
}

}  // namespace
}  // namespace mimkelv::decenc
