#include "decode/decode_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "base/file_ops.h"
#include "platform/console_job_runner.h"
#include "decode/decode_fakes.h"
#include "decode/decode_texts.h"
#include "decode/split_fixtures.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_main_window_parts.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::FakeProgramControl;
using testing::FakeShell;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Keeps the parts in argument order and puts nothing after the closing boundary. Cutting bytes off
// the end therefore loses that boundary first and then the tail of the second attachment, while
// the first stays whole.
std::string TwoParts(const std::string& a, const std::string& da, const std::string& b,
                     const std::string& db) {
  auto part = [](const std::string& n, const std::string& d) {
    return "--XX\r\nContent-Type: application/octet-stream; name=\"" + n +
           "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
           "filename=\"" +
           n + "\"\r\n\r\n" + testing::Base64Lines(d, 76) + "\r\n";
  };
  return "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n" +
         part(a, da) + part(b, db) + "--XX--\r\n";
}

// Every name in the directory, hidden work files included.
std::vector<std::string> AllNames(const std::string& dir) { return testing::DirNames(dir); }

class DecodeRunTest : public ::testing::Test {
 protected:
  testing::CurrentDirGuard cwd;
  TempDir dir;
  AppState state;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeProgramControl program;
  testing::RecordingHandovers handovers;
  testing::FakeMainWindowParts main;
  testing::FakeDecodedFiles view;
  DecodeContext context{state, dialogs, shell, program, handovers};
  // The jobs run at once on the test's thread, their events delivered as they come.
  ConsoleJobRunner jobs;
  DecodeRun run{context, main, view, view, view, jobs};
};

TEST_F(DecodeRunTest, TwoNewFilesAreListedInDirectoryOrder) {
  WriteFile(dir.File("old.txt"), "old");
  WriteFile(dir.File("post.mim"), TwoParts("zeta.bin", "second", "alpha.bin", "first"));
  main.file_label = "working";
  run.StartDecode(dir.File("post.mim"));
  // Written in attachment order, listed in name order.
  EXPECT_EQ(run.DecodedPaths(),
            (std::vector<std::string>{dir.File("zeta.bin"), dir.File("alpha.bin")}));
  EXPECT_EQ(view.entries, (std::vector<std::string>{"alpha.bin", "zeta.bin"}));
  EXPECT_EQ(ReadFile(dir.File("alpha.bin")), "first");
  EXPECT_TRUE(view.panel_shown);
  EXPECT_EQ(main.option_panel_shown, 1) << "beneath the list, once for the files listed";
  EXPECT_EQ(main.file_label, "");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()));
}

// The input is bare base64 text, and the queued yes agrees to decode it from a copy, 1picture.jpg.
// That copy is as new to the directory as the output is, so being new is not enough to be listed.
TEST_F(DecodeRunTest, TheDecodeCopyIsNeverListed) {
  const std::string data = testing::Pattern(300);
  WriteFile(dir.File("picture.jpg"), testing::Base64Lines(data, 76));
  dialogs.answers = {Answer::kYes};
  run.StartDecode(dir.File("picture.jpg"));
  ASSERT_EQ(view.entries.size(), 1u);
  EXPECT_NE(view.entries[0], "1picture.jpg");
  EXPECT_EQ(ReadFile(dir.File(view.entries[0])), data);
  EXPECT_TRUE(FileExists(dir.File("1picture.jpg")));
}

// A snapshot name without an extension gets a number and .jpg, starting at 1 even when nothing is
// in the way; if that name is taken, 2 follows. A name already ending in .jpg stays as it is.
TEST_F(DecodeRunTest, SnapshotFilesGetAFreeJpgName) {
  struct Case {
    std::string name, taken, listed;
  } cases[] = {
      {"snapshot-file", "", "snapshot-file1.jpg"},
      {"snapshot-file", "snapshot-file1.jpg", "snapshot-file2.jpg"},
      {"snapshot-f.jpg", "", "snapshot-f.jpg"},
  };
  for (const Case& c : cases) {
    TempDir d;
    if (!c.taken.empty()) WriteFile(d.File(c.taken), "kept");
    WriteFile(d.File("post.mim"), testing::MimeMessage(c.name, "picture bytes"));
    view.entries.clear();
    run.StartDecode(d.File("post.mim"));
    ASSERT_EQ(view.entries, std::vector<std::string>{c.listed}) << c.name;
    EXPECT_EQ(ReadFile(d.File(c.listed)), "picture bytes");
    if (!c.taken.empty()) {
      EXPECT_EQ(ReadFile(d.File(c.taken)), "kept");
    }
  }
}

TEST_F(DecodeRunTest, LinesWithAStrayCharacterAreCutTo76AndDecodedAgain) {
  const std::string data = testing::Pattern(57 * 18);  // full lines only
  const std::string b = testing::Base64(data);
  std::string body;
  for (std::size_t i = 0; i < b.size(); i += 76) body += b.substr(i, 76) + "!\r\n";
  WriteFile(dir.File("post.mim"),
            "Content-Type: application/octet-stream; name=\"out.bin\"\r\n"
            "Content-Disposition: attachment; filename=\"out.bin\"\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n" +
                body);
  run.StartDecode(dir.File("post.mim"));
  ASSERT_TRUE(FileExists(dir.File("out.bin")));
  EXPECT_EQ(ReadFile(dir.File("out.bin")), data);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "out.bin");
  EXPECT_EQ(AllNames(dir.path()), (std::vector<std::string>{"out.bin", "post.mim"}));
}

TEST_F(DecodeRunTest, ABinaryFirstLineIsSkippedAndTheRestDecoded) {
  const std::string message = testing::MimeMessage("after.bin", "payload");
  const std::string original = "\xC8\xC9\x01\x02 junk\r\n" + message;
  WriteFile(dir.File("post.mim"), original);
  run.StartDecode(dir.File("post.mim"));
  EXPECT_EQ(ReadFile(dir.File("after.bin")), "payload");
  EXPECT_EQ(ReadFile(dir.File("post.mim")), original);
  EXPECT_EQ(AllNames(dir.path()), (std::vector<std::string>{"after.bin", "post.mim"}));
  EXPECT_EQ(run.RepairPasses(), 2);
}

TEST_F(DecodeRunTest, ALongNameAfterABinaryPrefixCanStopTheRun) {
  WriteFile(dir.File("post.mim"), "\xC8 prefix\r\nContent-Disposition: attachment; filename=\"" +
                                      std::string(60, 'x') + ".exe\"\r\n\r\nAAAA\r\n");
  dialogs.answers = {Answer::kYes};
  run.StartDecode(dir.File("post.mim"));
  EXPECT_EQ(program.ended_now, 1);
  EXPECT_EQ(handovers.assistant, 0);
  EXPECT_EQ(AllNames(dir.path()), std::vector<std::string>{"post.mim"});
}

TEST_F(DecodeRunTest, AThirdPassOpensTheAssistantAndALaterRunCountsAfresh) {
  WriteFile(dir.File("junk.dat"), "\xC8 one\r\n\xC9 two\r\n\xCA three\r\nplain text\r\n");
  for (int runs = 1; runs <= 2; ++runs) {
    view.panel_shown = true;
    run.StartDecode(dir.File("junk.dat"));
    EXPECT_EQ(handovers.assistant, runs);
    EXPECT_EQ(view.resets, runs);
    EXPECT_FALSE(view.panel_shown);
    EXPECT_EQ(run.RepairPasses(), 3) << "each run counts its own passes";
    EXPECT_EQ(AllNames(dir.path()), std::vector<std::string>{"junk.dat"});
  }
}

TEST_F(DecodeRunTest, APassThatDecodesNothingOpensTheAssistant) {
  WriteFile(dir.File("note.txt"), "just a letter\r\nwith nothing encoded\r\n");
  run.StartDecode(dir.File("note.txt"));
  EXPECT_EQ(handovers.assistant, 1);
  EXPECT_EQ(view.resets, 1);
  EXPECT_TRUE(view.entries.empty());
  EXPECT_EQ(AllNames(dir.path()), std::vector<std::string>{"note.txt"});
}

// A mailbox chosen in the program: every message's files listed, the strip counting messages.
TEST_F(DecodeRunTest, AnMboxListsTheFilesOfEveryMessageWithTheStripCountingMessages) {
  const std::string sep = "From - Sat Jan  3 01:05:34 1996\r\n";
  WriteFile(dir.File("Inbox"), sep + TwoParts("b.bin", "one", "a.bin", "two") + "\r\n" + sep +
                                   "Subject: none\r\n\r\nNo files.\r\n\r\n" + sep +
                                   TwoParts("c.bin", "three", "a.bin", "four"));
  run.StartDecode(dir.File("Inbox"));
  EXPECT_EQ(view.entries, (std::vector<std::string>{"a(2).bin", "a.bin", "b.bin", "c.bin"}));
  EXPECT_EQ(ReadFile(dir.File("a(2).bin")), "four");
  EXPECT_EQ(ReadFile(dir.File("c.bin")), "three");
  // One step per message, the last at the strip's full width; shown once, hidden at the end.
  EXPECT_EQ(view.lefts, (std::vector<int>{0, 1685, 3370, 5055}));
  // The status line counts the messages beside the strip, then says how the run went.
  EXPECT_EQ(main.status_lines, (std::vector<std::string>{"message 1 of 3", "message 2 of 3",
                                                         "message 3 of 3", "4 files decoded"}));
  EXPECT_EQ(view.strip_shows, 1);
  EXPECT_FALSE(view.strip_shown);
  EXPECT_FALSE(view.busy);
  EXPECT_EQ(handovers.assistant, 0);
}

// A message of a mailbox cut off before its closing boundary: what it gave is listed once, as
// damaged, beside the other messages' files.
TEST_F(DecodeRunTest, AnMboxListsADamagedFileOnce) {
  const std::string sep = "From - Sat Jan  3 01:05:34 1996\r\n";
  const std::string cut =
      TwoParts("c.bin", testing::Pattern(3000), "d.bin", testing::Pattern(6000));
  WriteFile(dir.File("Inbox"), sep + TwoParts("b.bin", "one", "a.bin", "two") + "\r\n" + sep +
                                   cut.substr(0, cut.size() - 2000));
  run.StartDecode(dir.File("Inbox"));
  // The damaged file is listed when it is kept, the others when the run ends.
  EXPECT_EQ(view.entries, (std::vector<std::string>{"d.bin.damaged", "a.bin", "b.bin", "c.bin"}));
  // The size error names the damaged file; no count takes its place.
  EXPECT_EQ(main.status_line, std::string(decode_texts::kSizeError) + "d.bin");
  EXPECT_FALSE(FileExists(dir.File("d.bin")));
  EXPECT_EQ(handovers.assistant, 0);
}

// One chosen message in cur is enough for the message in new to be decoded too. The four outputs
// land in Mail, so cur still holds nothing but its message.
TEST_F(DecodeRunTest, AMaildirMessageDecodesTheWholeMaildirIntoItsTopFolder) {
  // create_directory makes one level at a time, so Mail has to come first.
  for (const char* sub : {"Mail", "Mail/cur", "Mail/new", "Mail/tmp"}) {
    std::filesystem::create_directory(dir.File(sub));
  }
  WriteFile(dir.File("Mail/cur/1.host:2,S"), TwoParts("x.bin", "1", "y.bin", "2"));
  WriteFile(dir.File("Mail/new/2.host"), TwoParts("z.bin", "3", "w.bin", "4"));
  run.StartDecode(dir.File("Mail/cur/1.host:2,S"));
  EXPECT_EQ(view.entries, (std::vector<std::string>{"w.bin", "x.bin", "y.bin", "z.bin"}));
  EXPECT_EQ(ReadFile(dir.File("Mail/w.bin")), "4");
  EXPECT_EQ(AllNames(dir.File("Mail/cur")), std::vector<std::string>{"1.host:2,S"});
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.File("Mail")));
  // Two messages end at the same full width as the three of the mailbox above, where one step was
  // 5055 / 3 = 1685.
  EXPECT_EQ(view.lefts.back(), 5055);
}

// A link in the Maildir to a message elsewhere is not read: its files are not decoded.
TEST_F(DecodeRunTest, AMaildirsLinkToAMessageElsewhereIsNotRead) {
  for (const char* sub : {"Mail", "Mail/cur", "Mail/new", "Mail/tmp", "elsewhere"}) {
    std::filesystem::create_directory(dir.File(sub));
  }
  WriteFile(dir.File("Mail/cur/1.host:2,S"), TwoParts("x.bin", "1", "y.bin", "2"));
  WriteFile(dir.File("elsewhere/2.host"), TwoParts("s.bin", "3", "t.bin", "4"));
  std::filesystem::create_symlink(dir.File("elsewhere/2.host"), dir.File("Mail/new/2.host"));
  run.StartDecode(dir.File("Mail/cur/1.host:2,S"));
  EXPECT_EQ(view.entries, (std::vector<std::string>{"x.bin", "y.bin"}));
  EXPECT_FALSE(FileExists(dir.File("Mail/s.bin")));
  EXPECT_FALSE(FileExists(dir.File("Mail/t.bin")));
  EXPECT_EQ(main.status_line, dir.File("Mail/new/2.host") + decode_texts::kOutsideMaildir);
}

// What a mail program cut off is kept under a name that says so and listed; the status line
// tells of it, and the trouble assistant does not open for it.
TEST_F(DecodeRunTest, ACutOffAttachmentIsKeptAsDamagedAndListed) {
  const std::string good = testing::Pattern(3000);
  const std::string cut = testing::Pattern(6000);
  const std::string whole = TwoParts("good.bin", good, "cut.bin", cut);
  // The second attachment loses its end and the closing boundary.
  WriteFile(dir.File("post.mim"), whole.substr(0, whole.size() - 2000));
  run.StartDecode(dir.File("post.mim"));
  EXPECT_EQ(ReadFile(dir.File("good.bin")), good);
  EXPECT_FALSE(FileExists(dir.File("cut.bin")));
  const std::string kept = ReadFile(dir.File("cut.bin.damaged"));
  EXPECT_FALSE(kept.empty());
  EXPECT_EQ(kept, cut.substr(0, kept.size()));
  // The good file comes from the repair pass that retried the cut one, so it is shown in a
  // message, as every file of a repair pass is; the damaged one goes into the list.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "good.bin");
  EXPECT_EQ(view.entries, std::vector<std::string>{"cut.bin.damaged"});
  EXPECT_EQ(main.status_line, std::string(decode_texts::kSizeError) + "cut.bin");
  EXPECT_EQ(handovers.assistant, 0);
}

// What a damaged mail gave is kept as NAME.damaged and listed, with the reason on the status
// line; data that lacks only its close delimiter is whole and says so there.
TEST(DecodeRunDamage, WhatTheDecoderGotIsKeptListedAndTold) {
  const std::string a1 = testing::Pattern(2000, 1), a2 = testing::Pattern(3000, 2);
  const std::string a3 = testing::Pattern(50000, 3);
  std::string three = TwoParts("a1.bin", a1, "a2.bin", a2);
  std::string a3_lines = testing::Base64Lines(a3, 76);
  a3_lines.replace(300 * 78, 76, std::string(76, '!'));  // one line of characters outside
  three.insert(three.rfind("--XX--"),
               "--XX\r\nContent-Type: application/octet-stream; name=\"a3.bin\"\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\n" +
                   a3_lines + "\r\n");
  const std::string whole = testing::Pattern(1000, 4);  // its base64 ends "==" on a short line
  std::string open = TwoParts("a1.bin", a1, "whole.bin", whole);
  open.resize(open.rfind("--XX--"));
  struct Case {
    const char* what;
    std::string mail;
    std::vector<std::string> listed;
    std::string status_line;
    std::map<std::string, std::string> files;
  };
  const Case cases[] = {
      {"76 characters outside base64",
       three,
       {"a3.bin.damaged"},
       std::string(decode_texts::kDamagedError) + "a3.bin",
       {{"a1.bin", a1}, {"a2.bin", a2}, {"a3.bin.damaged", a3.substr(0, 300 * 57)}}},
      {"the close delimiter missing after padding",
       open,
       {"a1.bin", "whole.bin"},
       std::string("whole.bin") + decode_texts::kCloseDelimiterMissing,
       {{"a1.bin", a1}, {"whole.bin", whole}}},
  };
  for (const Case& c : cases) {
    testing::CurrentDirGuard cwd;
    TempDir dir;
    AppState state;
    FakeDialogs dialogs;
    FakeShell shell;
    FakeProgramControl program;
    testing::RecordingHandovers handovers;
    testing::FakeMainWindowParts main;
    testing::FakeDecodedFiles view;
    DecodeContext context{state, dialogs, shell, program, handovers};
    ConsoleJobRunner jobs;
    DecodeRun run{context, main, view, view, view, jobs};
    WriteFile(dir.File("mail.mim"), c.mail);
    run.StartDecode(dir.File("mail.mim"));
    for (const auto& [name, bytes] : c.files) {
      const std::string got = ReadFile(dir.File(name));
      EXPECT_EQ(got.size(), bytes.size()) << c.what << ": " << name;
      EXPECT_TRUE(got == bytes) << c.what << ": " << name;
    }
    for (const std::string& name : c.listed) {
      const bool listed =
          std::find(view.entries.begin(), view.entries.end(), name) != view.entries.end() ||
          std::any_of(dialogs.messages.begin(), dialogs.messages.end(),
                      [&](const auto& m) { return m.text == name; });
      EXPECT_TRUE(listed) << c.what << ": " << name;
    }
    EXPECT_EQ(main.status_line, c.status_line) << c.what;
  }
}

// Decoding one part of a split posting decodes the whole posting from the parts beside it;
// parts of another posting and ordinary files there are left alone.
TEST_F(DecodeRunTest, APartDecodesItsWholePostingFromTheSameDirectory) {
  using testing::split::Kind;
  const std::string data = testing::split::Bytes(9000, 4);
  const std::string other = testing::split::Bytes(5000, 5);
  struct Case {
    Kind kind;
    const char* chosen;
  };
  // Two of the three cases start from a part other than the first, so the join cannot rely on
  // being given part 1.
  for (const Case& c :
       {Case{Kind::kYenc, "p.3"}, Case{Kind::kMime, "p.1"}, Case{Kind::kUue, "p.4"}}) {
    TempDir d;
    const auto parts = testing::split::MakeParts(c.kind, "holiday.bin", data);
    for (std::size_t k = 0; k < parts.size(); ++k)
      WriteFile(d.File("p." + std::to_string(k + 1)), parts[k]);
    const auto others = testing::split::MakeParts(c.kind, "other.bin", other, 3);
    for (std::size_t k = 0; k < others.size(); ++k)
      WriteFile(d.File("o." + std::to_string(k + 1)), others[k]);
    WriteFile(d.File("notes.txt"), "nothing encoded\n");
    view.entries.clear();
    // Positions left from the previous case end at the full width and would break the is_sorted
    // check as soon as this case starts lower.
    view.lefts.clear();
    run.StartDecode(d.File(c.chosen));
    EXPECT_EQ(view.entries, std::vector<std::string>{"holiday.bin"});
    // The join moves the progress strip to its end, and the strip goes when the run ends.
    ASSERT_GE(view.lefts.size(), 2u);
    EXPECT_TRUE(std::is_sorted(view.lefts.begin(), view.lefts.end()));
    EXPECT_EQ(view.lefts.back(), 5055);
    EXPECT_FALSE(view.strip_shown);
    EXPECT_FALSE(view.busy);
    // EXPECT_EQ would print both 9000-byte strings on a mismatch; a comparison inside EXPECT_TRUE
    // does not.
    EXPECT_TRUE(ReadFile(d.File("holiday.bin")) == data);
    EXPECT_FALSE(std::filesystem::exists(d.File("other.bin")));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(handovers.assistant, 0);
  }
}

// The parts of a split posting that came as messages of one mailbox, out of order and among an
// ordinary message, are joined once the mailbox is read; a missing part is named.
TEST_F(DecodeRunTest, AnMboxJoinsTheSplitPostingsAmongItsMessages) {
  using testing::split::Kind;
  const std::string sep = "From - Sat Jan  3 01:05:34 1996\r\n";
  const std::string data = testing::split::Bytes(9000, 7);
  for (Kind kind : {Kind::kYenc, Kind::kMime, Kind::kUue}) {
    for (bool whole : {true, false}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << (whole ? " whole" : " gap"));
      TempDir d;
      const auto parts = testing::split::MakeParts(kind, "holiday.bin", data);
      std::string mbox;
      for (std::size_t k : {3u, 0u, 4u, 2u, 1u}) {
        if (!whole && k == 1) continue;
        mbox += sep + parts[k] + "\r\n";
      }
      mbox += sep + TwoParts("b.bin", "one", "a.bin", "two");
      WriteFile(d.File("Inbox"), mbox);
      view.entries.clear();
      dialogs.messages.clear();
      run.StartDecode(d.File("Inbox"));
      std::vector<std::string> listed = view.entries;
      std::sort(listed.begin(), listed.end());
      EXPECT_EQ(ReadFile(d.File("a.bin")), "two");
      EXPECT_EQ(handovers.assistant, 0);
      if (whole) {
        EXPECT_EQ(listed, (std::vector<std::string>{"a.bin", "b.bin", "holiday.bin"}));
        EXPECT_TRUE(ReadFile(d.File("holiday.bin")) == data);
        EXPECT_TRUE(dialogs.messages.empty());
      } else {
        EXPECT_EQ(listed, (std::vector<std::string>{"a.bin", "b.bin"}));
        EXPECT_EQ(main.status_line, "holiday.bin: part 2 of 5 missing");
        EXPECT_FALSE(FileExists(d.File("holiday.bin")));
      }
      EXPECT_EQ(AllNames(d.path()),
                whole ? (std::vector<std::string>{"Inbox", "a.bin", "b.bin", "holiday.bin"})
                      : (std::vector<std::string>{"Inbox", "a.bin", "b.bin"}));
    }
  }
}

// A uuencoded block without its end that no other message continues is no split posting: it is
// decoded with its message, kept as damaged, beside the other messages' files.
TEST_F(DecodeRunTest, AnMboxDecodesALoneUuePieceAsItsMessage) {
  const std::string sep = "From - Sat Jan  3 01:05:34 1996\r\n";
  // In uuencoding # is a length of 3 (35 - 32), and 86)C gives the values 24, 22, 9 and 35, whose
  // 24 bits spell abc. Two such lines without the closing end line make the abcabc expected below.
  WriteFile(dir.File("Inbox"),
            sep + "Subject: cut\r\n\r\nbegin 644 cut.txt\r\n#86)C\r\n#86)C\r\n\r\n" + sep +
                TwoParts("b.bin", "one", "a.bin", "two"));
  run.StartDecode(dir.File("Inbox"));
  std::vector<std::string> listed = view.entries;
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.bin", "b.bin", "cut.txt.damaged"}));
  EXPECT_EQ(ReadFile(dir.File("cut.txt.damaged")), "abcabc");
  EXPECT_EQ(AllNames(dir.path()),
            (std::vector<std::string>{"Inbox", "a.bin", "b.bin", "cut.txt.damaged"}));
  EXPECT_EQ(handovers.assistant, 0);
}

// A file holding every part of a posting out of order, among another article with a file of
// its own (a newsreader's saved articles), gives the joined file and the other; with a part
// left out, the part is named and the other file still decoded.
TEST_F(DecodeRunTest, AFileHoldingEveryPartDecodesToTheJoinedFile) {
  using testing::split::Kind;
  const std::string data = testing::split::Bytes(9000, 8);
  const std::string note = "Subject: small\r\n\r\nbegin 644 small.txt\r\n#86)C\r\n`\r\nend\r\n";
  for (Kind kind : {Kind::kYenc, Kind::kMime, Kind::kUue}) {
    for (bool whole : {true, false}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << (whole ? " whole" : " gap"));
      TempDir d;
      const auto parts = testing::split::MakeParts(kind, "holiday.bin", data);
      std::string saved;
      for (std::size_t k : {3u, 1u, 4u, 0u, 2u}) {
        if (!whole && k == 2) continue;
        saved += parts[k];
        if (k == 4) saved += note;
      }
      WriteFile(d.File("saved.txt"), saved);
      view.entries.clear();
      dialogs.messages.clear();
      run.StartDecode(d.File("saved.txt"));
      std::vector<std::string> listed = view.entries;
      std::sort(listed.begin(), listed.end());
      EXPECT_EQ(ReadFile(d.File("small.txt")), "abc");
      EXPECT_EQ(handovers.assistant, 0);
      if (whole) {
        EXPECT_EQ(listed, (std::vector<std::string>{"holiday.bin", "small.txt"}));
        EXPECT_TRUE(ReadFile(d.File("holiday.bin")) == data);
        EXPECT_TRUE(dialogs.messages.empty());
      } else {
        EXPECT_EQ(listed, std::vector<std::string>{"small.txt"});
        EXPECT_EQ(main.status_line, "holiday.bin: part 3 of 5 missing");
      }
      EXPECT_EQ(AllNames(d.path()),
                whole ? (std::vector<std::string>{"holiday.bin", "saved.txt", "small.txt"})
                      : (std::vector<std::string>{"saved.txt", "small.txt"}));
    }
  }
}

TEST_F(DecodeRunTest, MissingPartsAreNamedOnTheStatusLineAndInAMessage) {
  const std::string data = testing::split::Bytes(9000, 6);
  const auto parts = testing::split::MakeParts(testing::split::Kind::kYenc, "holiday.bin", data);
  for (int k : {1, 3, 5}) WriteFile(dir.File("p." + std::to_string(k)), parts[k - 1]);
  run.StartDecode(dir.File("p.3"));
  EXPECT_EQ(main.status_line, "holiday.bin: part 2 of 5 missing");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "holiday.bin: part 2 of 5 missing\nholiday.bin: part 4 of 5 missing");
  EXPECT_TRUE(view.entries.empty());
  EXPECT_EQ(AllNames(dir.path()), (std::vector<std::string>{"p.1", "p.3", "p.5"}));
}

}  // namespace
}  // namespace mimkelv
