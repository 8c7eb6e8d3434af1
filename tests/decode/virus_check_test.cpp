#include "decode/virus_check.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Blanks and line ends around the path are dropped, and a file with nothing else in it counts as
// no scanner.
TEST(VirusCheckTest, WhatCountsAsConfigured) {
  struct Case {
    std::string content;
    std::optional<std::string> scanner;
  } cases[] = {
      {"/usr/bin/clamscan\r\n", "/usr/bin/clamscan"},
      {" \r\n", std::nullopt},
      {"", std::nullopt},
      {"/opt/scan,er/bin\r\n", "/opt/scan"},  // a comma ends the field
      {"  /opt/x\r\n", "/opt/x"},
  };
  for (const auto& c : cases) {
    TempDir t;
    WriteFile(t.File("antivir.dat"), c.content);
    EXPECT_EQ(ConfiguredScanner(t.path()), c.scanner) << c.content;
  }
  // A fresh folder without antivir.dat also gives no scanner, but the call leaves an empty file
  // behind.
  TempDir t;
  EXPECT_FALSE(ConfiguredScanner(t.path()));
  EXPECT_EQ(ReadFile(t.File("antivir.dat")), "") << "created empty";
}

// Both paths hold a blank. The program and its one argument must arrive unsplit, without quotes
// added.
TEST(VirusCheckTest, ConfiguredScannerGetsTheFileAsOneArgument) {
  TempDir t;
  WriteFile(t.File("antivir.dat"), "/opt/my scanner/scan\r\n");
  WriteFile(t.File("a b.zip"), "PK");
  testing::FakeDialogs d;
  testing::FakeShell shell;
  VirusCheckFile(t.File("a b.zip"), t.path(), d, shell, {});
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].program, "/opt/my scanner/scan");
  EXPECT_EQ(shell.started[0].args, (std::vector<std::string>{t.File("a b.zip")}));
  EXPECT_TRUE(d.messages.empty());
  // When the start fails, the user is told which program it was. The empty chooser callback will
  // do here, since a scanner is configured.
  shell.start_result = false;
  VirusCheckFile(t.File("a b.zip"), t.path(), d, shell, {});
  EXPECT_EQ(d.messages.back().text,
            "The anti-virus program could not be started: /opt/my scanner/scan");
}

TEST(VirusCheckTest, NotConfiguredAsksAndYesOpensTheChooser) {
  TempDir t;
  WriteFile(t.File("antivir.dat"), " ");
  testing::FakeDialogs d;
  testing::FakeShell shell;
  std::vector<ChooserSetup> opened;
  auto open = [&](const ChooserSetup& s) { opened.push_back(s); };
  // The answers are used up in order, one for each call below: first No, then Yes.
  d.answers = {Answer::kNo, Answer::kYes};
  VirusCheckFile(t.File("x"), t.path(), d, shell, open);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(ReadFile(t.File("antivir.dat")), " ") << "No changes nothing";
  VirusCheckFile(t.File("x"), t.path(), d, shell, open);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].caption, "Select the anti-virus program you wish to use");
  EXPECT_EQ(opened[0].mode, ChooserMode::kAntiVirus);
  EXPECT_EQ(d.questions[0].title, "No Anti-virus has been setup");
  EXPECT_EQ(d.questions[0].text.rfind(" You have not configured this program", 0), 0u);
  // The question offers No as its default, so a careless Enter does not open the chooser.
  EXPECT_EQ(d.last_default, Answer::kNo);
  EXPECT_TRUE(shell.started.empty());
}

}  // namespace
}  // namespace mimkelv
