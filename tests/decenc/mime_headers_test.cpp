// The header block every MIME reader shares: which lines are fields, folding, the first value
// that says something, and the bounds.
#include "decenc/mime_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mimkelv::decenc {
namespace {

// A field needs a name of at least one printable, unspaced ASCII character before the colon, while
// the value may be missing, so "X:" passes. A space in the name, DEL or a byte above 0x7F rules a
// line out. "--a:b" passes too, so a dashed line with a colon counts as a field.
TEST(HeaderBlock, FieldLinesHaveAPrintableNameBeforeTheColon) {
  const std::pair<const char*, bool> cases[] = {
      {"Content-Type: text/plain", true},
      {"X:", true},
      {"--a:b", true},
      {":value", false},
      {"A B: c", false},
      {"Name", false},
      {" folded: no", false},
      {"\x80x: y", false},
      {"a\x7f: b", false},
      {"", false},
  };
  for (const auto& [line, field] : cases) EXPECT_EQ(IsHeaderFieldLine(line), field) << line;
}

TEST(HeaderBlock, FoldsJoinTheFieldAndTheFirstValueThatSaysSomethingCounts) {
  HeaderBlock h;
  // A fold has nothing to extend until a field was added, so the caller learns that the line was
  // not taken.
  EXPECT_FALSE(h.Fold(" before any field"));
  h.Add("Content-Type:");
  h.Add("CONTENT-TYPE: multipart/mixed;");
  EXPECT_TRUE(h.Fold("\tboundary=\"b\""));
  EXPECT_FALSE(h.Fold("Not-Folded: x"));
  h.Add("Content-Transfer-Encoding:   ");
  h.Add("Content-Transfer-Encoding: base64");
  // The empty first field is passed over, and names match whatever their case. The value comes
  // back raw, with the space after the colon and the tab of the fold.
  EXPECT_EQ(h.Value("content-type"), " multipart/mixed;\tboundary=\"b\"");
  const auto blanks = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
  };
  EXPECT_EQ(h.Value("content-transfer-encoding"), "   ");
  // The function only judges whether a value says something: three blanks shrink to nothing, so
  // the second field wins, yet its own leading blank is returned untouched.
  EXPECT_EQ(h.Value("content-transfer-encoding", blanks), " base64");
  EXPECT_TRUE(h.Has("content-type"));
  EXPECT_FALSE(h.Has("mime-version"));
  EXPECT_EQ(h.Value("mime-version"), "");
  h.Clear();
  EXPECT_TRUE(h.empty());
}

TEST(HeaderBlock, FieldsAndBytesStayWithinTheBounds) {
  HeaderBlock h;
  for (std::size_t i = 0; i < kMaxHeaderFields; ++i) h.Add("X-Filler: " + std::to_string(i));
  h.Add("Content-Type: text/plain");
  EXPECT_FALSE(h.Has("content-type"));  // one field too many
  // Clearing must also give back the field count, or the Content-Type added below would be
  // refused.
  h.Clear();
  h.Add("Subject: " + std::string(kMaxHeaderBytes, 's'));
  EXPECT_FALSE(h.Has("subject"));  // one line longer than the whole budget
  h.Add("Content-Type: " + std::string(kMaxHeaderBytes - 100, 't'));
  EXPECT_TRUE(h.Fold(" " + std::string(200, 'f')));  // taken as a fold, but dropped
  // The line takes 14 + kMaxHeaderBytes - 100 bytes, which leaves 86, too few for the 201 of the
  // fold. The value is the blank and the t's, hence minus 99.
  EXPECT_EQ(h.Value("content-type").size(), kMaxHeaderBytes - 99);
}

}  // namespace
}  // namespace mimkelv::decenc

namespace mimkelv::decenc {
namespace {

TEST(MessagePartialTest, OnlyUsablePartsAreTaken) {
  struct Case {
    const char* headers;
    bool found;
    const char* id;
    std::uint64_t number;
    std::optional<std::uint64_t> total;
  };
  // An id and a number from 1 up are required. A total below the number (3 against 4) is ignored
  // without losing the part.
  const Case cases[] = {
      {"Content-Type: message/partial; id=\"a@b\"; number=2; total=5\n\nbody", true, "a@b", 2, 5},
      {"Subject: x\nContent-type: Message/Partial;\n\tnumber=\"3\"; id=a@b\n\nbody", true, "a@b", 3,
       std::nullopt},
      {"Content-Type: message/partial; id=a@b; number=4; total=3\n\n", true, "a@b", 4,
       std::nullopt},
      {"Content-Type: message/partial; number=1; total=2\n\n", false, "", 0, std::nullopt},
      {"Content-Type: message/partial; id=a@b; number=0\n\n", false, "", 0, std::nullopt},
      {"Content-Type: message/partial; id=a@b; number=2x\n\n", false, "", 0, std::nullopt},
      {"Content-Type: message/partial; id=a@b; number=99999999\n\n", false, "", 0, std::nullopt},
      {"Content-Type: message/rfc822; id=a@b; number=1\n\n", false, "", 0, std::nullopt},
      {"not a header line\nContent-Type: message/partial; id=a; number=1\n\n", false, "", 0,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    MemorySource source(c.headers);
    const auto p = ReadMessagePartial(source);
    ASSERT_EQ(p.has_value(), c.found);
    if (!p) continue;
    EXPECT_EQ(p->id, c.id);
    EXPECT_EQ(p->number, c.number);
    EXPECT_EQ(p->total, c.total);
    // The body offset counts from the start of the input, just past the blank line. With an empty
    // body it equals the length, which substr still accepts.
    EXPECT_EQ(std::string(c.headers).substr(p->body, 4),
              std::string(c.headers).substr(std::string(c.headers).find("\n\n") + 2, 4));
  }
}

}  // namespace
}  // namespace mimkelv::decenc
