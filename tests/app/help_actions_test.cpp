/*
 * Drives the help actions against a fake shell and fake dialogs, which record the help files
 * opened and the messages and questions shown. The edition number picks the help file and decides
 * whether the introduction appears; most long texts are matched by their opening words only.
 */
#include "app/help_actions.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"

namespace mimkelv {
namespace {

TEST(HelpActionsTest, HelpFileOfTheEdition) {
  testing::FakeShell shell;
  OpenHelpFile(shell, 2);
  OpenHelpFile(shell, 3);
  EXPECT_EQ(shell.help, (std::vector<std::string>{"mimkelv.hlp", "yenckelv.hlp"}));
}

TEST(HelpActionsTest, IntroductionIsTwoMessagesExceptInTheYencEdition) {
  testing::FakeDialogs d;
  ShowIntroduction(d, 2);
  ASSERT_EQ(d.messages.size(), 2u);
  // rfind with position 0 can match only at the very start, so a result of 0 means the message
  // begins with these words.
  EXPECT_EQ(
      d.messages[0].text.rfind(
          "    This program is a MIME/UUE/ZIP/BIN HEX 4.0/XXE/Quoted Printable file decoder.", 0),
      0u);
  EXPECT_EQ(d.messages[1].text.rfind(
                "    This program also has a useful help file with frequently asked questions", 0),
            0u);
  ShowIntroduction(d, 3);
  EXPECT_EQ(d.messages.size(), 2u);
}

// The fake hands out the queued answers in order: the first call gets No and must leave the shell
// untouched, the second gets Yes and opens the file. No is also the default button.
TEST(HelpActionsTest, HowToUseOpensHelpOnYesOnly) {
  testing::FakeDialogs d;
  testing::FakeShell shell;
  d.answers = {Answer::kNo, Answer::kYes};
  AskHowToUse(d, shell, 2);
  EXPECT_TRUE(shell.help.empty());
  EXPECT_EQ(d.last_buttons, Buttons::kYesNo);
  EXPECT_EQ(d.last_icon, Icon::kQuestion);
  EXPECT_EQ(d.last_default, Answer::kNo);
  AskHowToUse(d, shell, 2);
  EXPECT_EQ(shell.help, (std::vector<std::string>{"mimkelv.hlp"}));
  EXPECT_EQ(d.questions[0].text,
            "    The easiest way to learn how to use this program if you need help is to read the "
            "help file. Would you like to read the help file now?");
}

TEST(HelpActionsTest, DecodedFilesHelpIsFourMessagesInOrder) {
  testing::FakeDialogs d;
  ShowDecodedFilesHelp(d);
  // Stops the test here on a wrong count, so the indexing below stays in range.
  ASSERT_EQ(d.messages.size(), 4u);
  EXPECT_EQ(d.messages[0].text,
            "   Sometimes files can get made that are misnamed, or are of file types that your "
            "computer does not recognize, or are files that are used by programs that you do not "
            "have.");
  EXPECT_EQ(
      d.messages[2].text.rfind("   Other files typically misnamed come out as 3dgenerator.", 0),
      0u);
  EXPECT_EQ(d.messages[3].text.rfind("   If the file is named properly, meaning it looks like a "
                                     "regular filename with a period (.) and 3 letters after it",
                                     0),
            0u);
}

}  // namespace
}  // namespace mimkelv
