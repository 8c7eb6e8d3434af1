/*
 * Checks favorite directories kept as small files, each holding one line made of a directory, a
 * backslash with a caret, and a screen name. ParseShortcutLine reads such a line,
 * MakeDirectoryShortcut writes one into the folder that ShortcutFolder names, and
 * LoadDirectoryShortcuts lists that folder. AskAndMakeDirectoryShortcut puts a question for the
 * name in front of the writing.
 */
#include "chooser/directory_shortcuts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/text_files.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A leading "!" stands for the home directory, and either slash may follow it: "!\my documents"
// becomes "/home/jdoe/my documents". The backslash and caret must both be there, and commas do not
// end the name.
TEST(DirectoryShortcutsTest, LineForms) {
  struct Case {
    std::string line;
    bool ok;
    std::string dir, name;
  } cases[] = {
      {"/srv/downloads\\^My downloads", true, "/srv/downloads", "My downloads"},
      {"!\\my documents\\^Docs", true, "/home/jdoe/my documents", "Docs"},
      {"!/Pictures\\^Pics", true, "/home/jdoe/Pictures", "Pics"},
      {"/\\^Root", true, "/", "Root"},
      {"/srv/x\\^Mail, news and more", true, "/srv/x", "Mail, news and more"},
      {"/srv/x^No backslash", false, "", ""},
      {"/srv/x\\No caret", false, "", ""},
      {"^", false, "", ""},
  };
  for (const auto& c : cases) {
    const auto s = ParseShortcutLine(c.line, "/home/jdoe");
    ASSERT_EQ(s.has_value(), c.ok) << c.line;
    if (!s) continue;
    EXPECT_EQ(s->dir, c.dir) << c.line;
    EXPECT_EQ(s->name, c.name) << c.line;
  }
}

TEST(DirectoryShortcutsTest, ListsOnlyShortcutsToExistingDirectories) {
  TempDir app, home;
  std::filesystem::create_directories(home.File("my documents"));
  const std::string folder = ShortcutFolder(app.path());
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/a.hyp", "!\\my documents\\^Docs\r\n");
  WriteFile(folder + "/b.hyp", "/no/such/dir\\^Gone\r\n");
  WriteFile(folder + "/c.hyp", "/tmp^Broken\r\n");
  WriteFile(folder + "/d.txt", "/\\^Root, not a hyp\r\n");
  // Of the four files, b names a missing directory and c lacks the backslash, so a and d remain.
  // With the last argument true only .hyp files count, which leaves a alone.
  const auto all = LoadDirectoryShortcuts(app.path(), home.path(), false);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "Docs");
  EXPECT_EQ(all[0].dir, home.File("my documents"));
  EXPECT_EQ(all[1].name, "Root, not a hyp");
  EXPECT_EQ(LoadDirectoryShortcuts(app.path(), home.path(), true).size(), 1u);
}

TEST(DirectoryShortcutsTest, MakingAShortcut) {
  TempDir app;
  ASSERT_TRUE(MakeDirectoryShortcut(app.path(), "/", "Root"));
  EXPECT_EQ(ReadFile(ShortcutFolder(app.path()) + "/Root.hyp"), "/\\^Root\r\n");
  const auto listed = LoadDirectoryShortcuts(app.path(), "/home", true);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].dir, "/");
  // Using a name again replaces the earlier shortcut, so the file still holds a single line.
  ASSERT_TRUE(MakeDirectoryShortcut(app.path(), "/tmp", "Root"));
  EXPECT_EQ(ReadFile(ShortcutFolder(app.path()) + "/Root.hyp"), "/tmp\\^Root\r\n");
  // The screen name is also the file's name, so separators, "..", a leading space and control
  // characters are refused.
  for (const char* bad : {"", "a/b", "..", " lead", "x\ty", "a\\b"}) {
    EXPECT_FALSE(ValidShortcutName(bad)) << bad;
    EXPECT_FALSE(MakeDirectoryShortcut(app.path(), "/tmp", bad)) << bad;
  }
  EXPECT_TRUE(ValidShortcutName("My downloads, 2003"));
}

}  // namespace
}  // namespace mimkelv

#include "fakes/fake_dialogs.h"

namespace mimkelv {
namespace {

TEST(MakeLinkTest, AsksForANameAndRefusesEmptyOrInvalidOnes) {
  TempDir app;
  testing::FakeDialogs d;
  // The answers are used in this order, one for each call: empty, invalid, cancelled, accepted.
  d.typed = {std::string(), std::string("a/b"), std::nullopt, std::string("Mail")};
  EXPECT_FALSE(AskAndMakeDirectoryShortcut(d, app.path(), "/tmp"));
  EXPECT_EQ(d.messages.back().text,
            "   You must type in a screen name for the shortcut to this directory before it can "
            "add it.");
  EXPECT_FALSE(AskAndMakeDirectoryShortcut(d, app.path(), "/tmp"));
  EXPECT_EQ(d.messages.size(), 2u);
  EXPECT_FALSE(AskAndMakeDirectoryShortcut(d, app.path(), "/tmp")) << "cancelled";
  // The folder itself does not appear until a name has been accepted.
  EXPECT_FALSE(std::filesystem::exists(ShortcutFolder(app.path())));
  EXPECT_TRUE(AskAndMakeDirectoryShortcut(d, app.path(), "/tmp"));
  EXPECT_EQ(ReadFile(ShortcutFolder(app.path()) + "/Mail.hyp"), "/tmp\\^Mail\r\n");
  EXPECT_EQ(d.inputs[0].text,
            "   Enter a Name to show for a shortcut to this directory, /tmp, in the list of "
            "Favorite directories.");
  EXPECT_EQ(d.inputs[0].title, "Enter name for the shortcut");
}

}  // namespace
}  // namespace mimkelv
