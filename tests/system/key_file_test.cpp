/*
 * Checks the text layer under the associations: quoting and splitting Exec lines, escaping key
 * file values, and editing the default list of a mimeapps.list. Writing goes through
 * QuoteExecArgument and then EscapeValue; reading undoes them in reverse with UnescapeValue and
 * then SplitExec. All of it works on strings, so no test here touches the disk.
 */
#include "system/key_file.h"

#include <gtest/gtest.h>

namespace mimkelv {
namespace {

TEST(KeyFileTest, AnyProgramPathStaysOneLiteralExecArgument) {
  const struct {
    const char* path;
    const char* exec_value;  // as it stands after "Exec=" in the file
  } cases[] = {
      {"/tools/view", "/tools/view %f"},
      {"/my tools/view me", R"("/my tools/view me" %f)"},
      {"/t/100%/v", "/t/100%%/v %f"},
      {"/t/x=1,y+2:z", "/t/x=1,y+2:z %f"},
      {R"(/t/"q"/v)", R"("/t/\\"q\\"/v" %f)"},
      {R"(/t/back\slash)", R"("/t/back\\\\slash" %f)"},
      {"/t/$HOME/`id`", R"("/t/\\$HOME/\\`id\\`" %f)"},
      {"/t/a\" --evil \"b", R"("/t/a\\" --evil \\"b" %f)"},
  };
  for (const auto& c : cases) {
    // Both layers add backslashes. In /t/back\slash the quoting makes two of the one, and the
    // escaping makes four of those two. A percent sign is doubled but needs no quotes.
    const std::string value = EscapeValue(QuoteExecArgument(c.path) + " %f");
    EXPECT_EQ(value, c.exec_value) << c.path;
    const auto args = SplitExec(UnescapeValue(value));
    ASSERT_TRUE(args.has_value()) << c.path;
    // An exact match means that nothing in the path was split off, such as the --evil in the last
    // row.
    EXPECT_EQ(*args, (std::vector<std::string>{c.path, "%f"})) << c.path;
  }
}

TEST(KeyFileTest, EscapedValuesCannotStartANewLine) {
  const struct {
    const char* raw;
    const char* escaped;
  } cases[] = {
      {"a\nExec=evil", "a\\nExec=evil"},
      {"tab\there", "tab\\there"},
      {" lead", "\\slead"},
      {"back\\slash", "back\\\\slash"},
      {"cr\rx", "cr\\rx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeValue(c.raw), c.escaped);
    EXPECT_EQ(EscapeValue(c.raw).find('\n'), std::string::npos);
    // A leading space is written as \s because readers drop blanks after the equals sign; it has
    // to come back as a space.
    EXPECT_EQ(UnescapeValue(c.escaped), c.raw);
  }
}

TEST(KeyFileTest, ExecLinesOfOtherProgramsSplitAsTheDesktopSplitsThem) {
  const struct {
    const char* exec;
    std::vector<std::string> args;
  } cases[] = {
      {"gedit %U", {"gedit", "%U"}},
      {"  env  A=1 prog --x %f ", {"env", "A=1", "prog", "--x", "%f"}},
      {R"("/a b/c" "x\"y")", {"/a b/c", "x\"y"}},
      {"prog 100%%", {"prog", "100%"}},
  };
  // Runs of blanks give no empty arguments, %% becomes one percent sign, and field codes such as
  // %U pass through unchanged.
  for (const auto& c : cases) EXPECT_EQ(SplitExec(c.exec), c.args) << c.exec;
  // An unclosed quote gives no result rather than a guessed split.
  EXPECT_FALSE(SplitExec(R"("unclosed)").has_value());
}

TEST(KeyFileTest, SettingADefaultKeepsEveryOtherLine) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "[Default Applications]\ntext/plain=new.desktop;\n"},
      {"[Added Associations]\nimage/png=a.desktop;\n",
       "[Added Associations]\nimage/png=a.desktop;\n\n[Default Applications]\n"
       "text/plain=new.desktop;\n"},
      {"# mine\n[Default Applications]\nimage/png=a.desktop;\ntext/plain=old.desktop;b.desktop;\n"
       "[Removed Associations]\ntext/plain=c.desktop;\n",
       "# mine\n[Default Applications]\nimage/png=a.desktop;\n"
       "text/plain=new.desktop;old.desktop;b.desktop;\n"
       "[Removed Associations]\ntext/plain=c.desktop;\n"},
      {"[Default Applications]\nimage/png=a.desktop;\n\n[Added Associations]\nx/y=z.desktop;",
       "[Default Applications]\nimage/png=a.desktop;\ntext/plain=new.desktop;\n\n"
       "[Added Associations]\nx/y=z.desktop;\n"},
      {"[Default Applications]\ntext/plain=old.desktop;new.desktop;\n",
       "[Default Applications]\ntext/plain=new.desktop;old.desktop;\n"},
  };
  for (const auto& c : cases) {
    // The new entry goes first and appears once, so old;new turns into new;old. Only the [Default
    // Applications] group changes, even if another group has the same key. A missing group is
    // added at the end, and a missing last line break is supplied.
    EXPECT_EQ(WithDefaultApplication(c.before, "text/plain", "new.desktop"), c.after) << c.before;
  }
}

TEST(KeyFileTest, DefaultsAreReadFromTheirGroupOnly) {
  const std::string text =
      "[Added Associations]\ntext/plain=added.desktop;\n"
      "[Default Applications]\ntext/plain = one.desktop;two.desktop;\nimage/png=p.desktop\n";
  // Blanks around the equals sign do not count, and the entry under [Added Associations] is not
  // mixed in.
  EXPECT_EQ(DefaultApplications(text, "text/plain"),
            (std::vector<std::string>{"one.desktop", "two.desktop"}));
  // The last semicolon may be missing.
  EXPECT_EQ(DefaultApplications(text, "image/png"), std::vector<std::string>{"p.desktop"});
  EXPECT_TRUE(DefaultApplications(text, "image/gif").empty());
}

}  // namespace
}  // namespace mimkelv
