// Mailbox files: which lines separate messages, the messages' ranges, their quoting undone.
#include "decenc/mbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mimkelv::decenc {
namespace {

// Mailbox text is put in a MemorySource, MboxReader walks it separator by separator and hands out
// an MboxMessage with a byte range, and MboxMessageSource then reads that range with the quoting
// undone. The tests follow that path from the single line test, through splitting and guessing
// whether a text is a mailbox at all, to reads at arbitrary offsets. Split joins the reader and
// the message source, so that its table can compare whole messages as text.
TEST(MboxSeparator, Lines) {
  struct Case {
    const char* line;
    bool separator;
  };
  // The date decides, not the sender: an empty sender passes, as do a missing seconds field and a
  // zone before or after the year. A line without a time or without a year fails, and so does one
  // with an unknown month or a malformed day. "From " must stand at the very start with a capital
  // F.
  const Case cases[] = {
      {"From MAILER-DAEMON Thu Dec 20 11:00:00 2026", true},
      {"From - Sat Jan  3 01:05:34 1996", true},
      {"From user@example.com  Fri Mar  6 12:00:00 2020", true},
      {"From a@b Wed Dec  2 12:00:00 +0100 2009", true},
      {"From a@b Wed Dec  2 12:00 2009 +0100", true},
      {"From \"John Smith\"@example.com Mon Jan 1 00:00:00 2001", true},
      {"From a@b Wed Dec  2 12:00:00 PST 2009", true},
      {"From x@y Sat, 20 Dec 2026 10:00:00 +0000", true},
      {"From  Mon Dec 20 10:00:00 2026", true},
      {"From x@y Sat, 20 Dec 2026", false},
      {"From x@y Sat, 20 Dex 2026 10:00:00 +0000", false},
      {"From me, with love", false},
      {"From here to there Mon", false},
      {"From a@b Thu Dec 20 11:00:00", false},
      {"From a@b Thu Dec 32x 11:00:00 2026", false},
      {"From  ", false},
      {">From a@b Thu Dec 20 11:00:00 2026", false},
      {"from a@b Thu Dec 20 11:00:00 2026", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsMboxSeparator(c.line), c.separator) << c.line;
}

struct Message {
  std::string text;  // as the message source reads it
  std::string subject;
};

// Returns every message of the mailbox with its quoting undone. Index, read and error checks are
// made here, so each case in the table gets them too.
std::vector<Message> Split(const std::string& mbox) {
  MemorySource source(mbox);
  MboxReader reader(source);
  std::vector<Message> out;
  MboxMessage m;
  while (reader.Next(&m)) {
    // Messages are numbered from 1: while the first is checked, out is still empty.
    EXPECT_EQ(m.index, out.size() + 1);
    MboxMessageSource s(source, m.begin, m.end, m.unquote);
    std::string text;
    char buf[7];  // small reads cross every line
    // The offset is text.size(), so it counts unquoted bytes, not bytes of the mailbox. A negative
    // result ends the loop like the end of the message does, and then shows up as text that is too
    // short.
    for (long long n; (n = s.ReadAt(text.size(), buf, sizeof buf)) > 0;)
      text.append(buf, static_cast<std::size_t>(n));
    out.push_back({text, m.subject});
  }
  // Next returning false ends the loop whatever the cause, so a read error has to be ruled out
  // separately.
  EXPECT_FALSE(reader.error());
  return out;
}

TEST(MboxReader, Messages) {
  const std::string sep = "From a@b Thu Dec 20 11:00:00 2026\n";
  // Taken as it is: a writer that counts its bodies quotes nothing.
  const std::string counted_body = sep + ">From kept\n";
  const std::string counted =
      "Subject: c\nContent-Length: " + std::to_string(counted_body.size()) + "\n\n" + counted_body;
  struct Case {
    const char* what;
    std::string mbox;
    std::vector<Message> messages;
  };
  // The empty line before a separator belongs to neither message, so "bye\n\n" comes back as
  // "bye\n". Unquoting takes one '>' from lines that have only '>' signs before "From ": ">>From
  // x" becomes ">From x", while "> From z" and ">Fromage" stay. A dated From line separates even
  // straight after text. An undated one needs the start of the file or an empty line before it and
  // a header block after it.
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"not a mailbox", "Subject: x\n\nFrom a@b Thu Dec 20 11:00:00 2026\n", {}},
      {"mboxo quoting",
       sep + "Subject: one\n\n>From me\nbye\n\n" + sep + "Subject: two\n\nhi\n",
       {{"Subject: one\n\nFrom me\nbye\n", "one"}, {"Subject: two\n\nhi\n", "two"}}},
      {"mboxrd quoting",
       sep + "Subject: q\n\n>>From x\n>>>From y\n> From z\n>Fromage\n",
       {{"Subject: q\n\n>From x\n>>From y\n> From z\n>Fromage\n", "q"}}},
      {"a From line without a date is body",
       sep + "Subject: s\n\nFrom me to you\nFrom here Mon\n",
       {{"Subject: s\n\nFrom me to you\nFrom here Mon\n", "s"}}},
      {"Thunderbird's lines",
       "From - Sat Jan  3 01:05:34 1996\nX-Mozilla-Status: 0001\nSubject: t1\n\na\n"
       "From - Sat Jan  3 01:06:00 1996\nSubject: t2\n\nb\n",
       {{"X-Mozilla-Status: 0001\nSubject: t1\n\na\n", "t1"}, {"Subject: t2\n\nb\n", "t2"}}},
      {"Content-Length counts a body with a dated From line",
       sep + counted + "\n" + sep + "Subject: d\n\nx\n",
       {{counted, "c"}, {"Subject: d\n\nx\n", "d"}}},
      {"a Content-Length that does not fit is passed over",
       sep + "Subject: e\nContent-Length: 3\n\nabcdef\n\n" + sep + "\nz\n",
       {{"Subject: e\nContent-Length: 3\n\nabcdef\n", "e"}, {"\nz\n", ""}}},
      {"CR LF lines",
       "From a@b Thu Dec 20 11:00:00 2026\r\nSubject: =?utf-8?q?caf=C3=A9?=\r\n\r\n>From x\r\n\r\n"
       "From a@b Thu Dec 20 11:00:00 2026\r\n\r\ny\r\n",
       {{"Subject: =?utf-8?q?caf=C3=A9?=\r\n\r\nFrom x\r\n", "caf\xC3\xA9"}, {"\r\ny\r\n", ""}}},
      {"headers only, then a separator at once",
       sep + "Subject: h\n" + sep + "Subject: i",
       {{"Subject: h\n", "h"}, {"Subject: i", "i"}}},
      {"a separator alone", sep, {{"", ""}}},
      {"a From line without a date, a header block after it",
       "From nobody\nSubject: n1\n\na\n\nFrom nobody\nX-Thing: 1\nSubject: n2\n\nb\n",
       {{"Subject: n1\n\na\n", "n1"}, {"X-Thing: 1\nSubject: n2\n\nb\n", "n2"}}},
      {"a From line without a date, prose after it",
       sep + "Subject: p\n\nhi\n\nFrom the desk of Anna,\nwho writes.\n\n"
             "From my notes:\nItem: one\n",
       {{"Subject: p\n\nhi\n\nFrom the desk of Anna,\nwho writes.\n\nFrom my notes:\n"
         "Item: one\n",
         "p"}}},
      {"a From line without a date not after an empty line",
       sep + "Subject: q\n\nhi\nFrom nobody\nSubject: r\n\nx\n",
       {{"Subject: q\n\nhi\nFrom nobody\nSubject: r\n\nx\n", "q"}}},
  };
  for (const Case& c : cases) {
    const std::vector<Message> got = Split(c.mbox);
    // Stops the test on a wrong count, since the loop below indexes the expected messages by the
    // number found.
    ASSERT_EQ(got.size(), c.messages.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.messages[i].text) << c.what << " #" << i + 1;
      EXPECT_EQ(got[i].subject, c.messages[i].subject) << c.what << " #" << i + 1;
    }
  }
}

TEST(MboxReader, LooksLikeMbox) {
  struct Case {
    const char* text;
    bool mbox;
  };
  // A dated first line is enough by itself. After an undated one the next line must be a header
  // field that mail is known to use: "From:" and "Received:" count, while "Note:" has the form of
  // a field and is still taken as prose.
  const Case cases[] = {
      {"From a@b Thu Dec 20 11:00:00 2026\n\nx\n", true},
      {"From nobody\nFrom: anna@example.org\nSubject: s\n\nx\n", true},
      {"From nobody\nReceived: by x\n  for y\n", true},
      {"From nobody\nNote: this is prose\n\nx\n", false},
      {"From the desk of Anna,\nwho writes.\n", false},
      {"Subject: s\n\nx\n", false},
  };
  for (const Case& c : cases) {
    MemorySource source(c.text);
    EXPECT_EQ(LooksLikeMbox(source), c.mbox) << c.text;
  }
}

// The second message has no Date field, so its date is the rest of the separator line after the
// sender "-". The same MboxMessage is used for both calls, so the first date must not survive in
// it.
TEST(MboxReader, DateFromTheFieldElseTheSeparator) {
  const std::string mbox =
      "From a@b Thu Dec 20 11:00:00 2026\nDate: Fri, 21 Dec 2026 08:00:00 +0000\n\nx\n\n"
      "From - Sat Jan  3 01:05:34 1996\n\ny\n";
  MemorySource source(mbox);
  MboxReader reader(source);
  MboxMessage m;
  ASSERT_TRUE(reader.Next(&m));
  EXPECT_EQ(m.date, "Fri, 21 Dec 2026 08:00:00 +0000");
  ASSERT_TRUE(reader.Next(&m));
  EXPECT_EQ(m.date, "Sat Jan  3 01:05:34 1996");
  EXPECT_FALSE(reader.Next(&m));
}

// A message much longer than the checkpoint stretch, full of quoted lines, read backwards and
// in uneven pieces: the same bytes as the expected unquoted text.
TEST(MboxMessageSource, ReadsBackAcrossCheckpoints) {
  std::string raw, expected;
  for (int i = 0; raw.size() < 3 * MboxMessageSource::kCheckpointBytes; ++i) {
    const std::string body = "line " + std::to_string(i) + " of text\n";
    // Between none and three '>' signs, so that quoted and unquoted lines of several depths mix.
    const std::string quote(static_cast<std::size_t>(i % 4), '>');
    if (i % 3 == 0) {
      raw += ">" + quote + "From " + body;
      expected += quote + "From " + body;
    } else {
      raw += quote + body;
      expected += quote + body;
    }
  }
  MemorySource source(raw);
  MboxMessageSource s(source, 0, raw.size(), true);
  std::string buf(100000, '\0');
  // The offsets count unquoted bytes and jump from the end to near the start, forward, and back
  // again. Every read must fill the whole buffer, so the read at 2500000 needs at least 2600000
  // bytes of expected text; a smaller kCheckpointBytes could make the text too short for it.
  for (std::uint64_t at : {expected.size() - 100000, std::uint64_t{5}, std::uint64_t{2500000},
                           std::uint64_t{1048570}, std::uint64_t{0}}) {
    const long long n = s.ReadAt(at, buf.data(), buf.size());
    ASSERT_EQ(n, 100000) << at;
    EXPECT_EQ(buf, expected.substr(at, 100000)) << at;
  }
  // Reading exactly at the end of the unquoted text gives 0, the end of data, and not an error.
  EXPECT_EQ(s.ReadAt(expected.size(), buf.data(), buf.size()), 0);
}

}  // namespace
}  // namespace mimkelv::decenc
