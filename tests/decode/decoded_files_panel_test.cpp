/*
 * Exercises the actions on the list of decoded files: open, rename, erase, virus check and exit.
 * The file actions take the name at the view's selected index and work on that file in the current
 * directory, and the list is expected to follow each change on disk. Answers and typed names are
 * queued before the call; the fakes record what was asked, opened or handed over.
 */
#include "decode/decoded_files_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/file_ops.h"
#include "decode/decode_fakes.h"
#include "decode/decode_texts.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class PanelTest : public ::testing::Test {
 protected:
  // List entries are bare names looked up in the current directory, so it has to be the temporary
  // one before an action runs.
  PanelTest() { std::filesystem::current_path(dir.path()); }
  // Sets the list and the selection together; 0 is the first entry and -1 means nothing is
  // selected.
  void List(std::vector<std::string> names, int selected = 0) {
    view.entries = std::move(names);
    view.selected = selected;
  }

  testing::CurrentDirGuard cwd;
  TempDir dir;
  AppState state;
  testing::FakeDialogs dialogs;
  testing::FakeShell shell;
  testing::FakeProgramControl program;
  testing::RecordingHandovers handovers;
  testing::FakeDecodedFiles view;
  DecodeContext context{state, dialogs, shell, program, handovers};
  std::vector<std::string> scanned;
  DecodedFilesPanel panel{context, view, [this](const std::string& p) { scanned.push_back(p); }};
};

TEST_F(PanelTest, PicturesGetTheirExtensionWithoutReplacingAnything) {
  // The first bytes decide the type: GIF89a adds .gif and FF D8 FF adds .jpg. A fitting extension
  // stays in its own case and spelling, a taken image.gif leads to image1.gif, and plain content
  // keeps its name.
  struct Case {
    std::string name, content, taken, opened;
  } cases[] = {
      {"image", "GIF89a...", "", "image.gif"},
      {"image.GIF", "GIF89a...", "", "image.GIF"},
      {"image", "GIF89a...", "image.gif", "image1.gif"},
      {"photo", "\xFF\xD8\xFF...", "", "photo.jpg"},
      {"photo.JPEG", "\xFF\xD8\xFF...", "", "photo.JPEG"},
      {"notes", "plain", "", "notes"},
  };
  for (const Case& c : cases) {
    TempDir d;
    std::filesystem::current_path(d.path());
    WriteFile(d.File(c.name), c.content);
    if (!c.taken.empty()) WriteFile(d.File(c.taken), "unrelated");
    // The entry under test is the second, so an action that used or rewrote index 0 would fail.
    List({"first", c.name}, 1);
    shell.opened.clear();
    panel.OpenDecodedFile();
    EXPECT_EQ(shell.opened, std::vector<std::string>{d.File(c.opened)}) << c.name;
    EXPECT_EQ(view.entries, (std::vector<std::string>{"first", c.opened}));
    EXPECT_EQ(ReadFile(d.File(c.opened)), c.content);
    if (!c.taken.empty()) {
      EXPECT_EQ(ReadFile(d.File(c.taken)), "unrelated");
    }
    EXPECT_EQ(dialogs.messages.back().text, decode_texts::kWillOpen);
  }
}

TEST_F(PanelTest, AFileNoProgramOpensIsSaidSo) {
  WriteFile(dir.File("data.xyz"), "bytes");
  List({"data.xyz"});
  shell.open_result = false;
  panel.OpenDecodedFile();
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text,
            "No program on this computer is set up to open data.xyz. Save it where you like and "
            "open it with a program of your choice.");
}

TEST_F(PanelTest, AZeroSizeFileOpensTheAssistantInstead) {
  WriteFile(dir.File("empty.bin"), "");
  List({"empty.bin"});
  panel.OpenDecodedFile();
  EXPECT_TRUE(shell.opened.empty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, decode_texts::kZeroSize);
  EXPECT_EQ(handovers.assistant, 1);
}

TEST_F(PanelTest, RenameNeverReplacesAndKeepsNamesPlain) {
  WriteFile(dir.File("a.bin"), "A");
  WriteFile(dir.File("b.bin"), "B");
  List({"a.bin"});
  // b.bin exists, so the rename must fail with the system's text for EEXIST and leave both files
  // and the list as they were.
  dialogs.typed = {std::string("b.bin")};
  panel.Rename();
  EXPECT_EQ(dialogs.inputs.at(0).text, std::string(decode_texts::kRenamePrompt) + "a.bin");
  EXPECT_EQ(dialogs.inputs.at(0).title, "Rename a.bin");
  EXPECT_EQ(dialogs.messages.at(0).text, std::strerror(EEXIST));
  EXPECT_EQ(ReadFile(dir.File("a.bin")), "A");
  EXPECT_EQ(ReadFile(dir.File("b.bin")), "B");
  EXPECT_EQ(view.entries, std::vector<std::string>{"a.bin"});

  // Just the last piece of the typed path counts: ../c.bin becomes c.bin in the same folder.
  dialogs.typed = {std::string("../c.bin")};
  panel.Rename();
  EXPECT_EQ(ReadFile(dir.File("c.bin")), "A");
  EXPECT_EQ(view.entries, std::vector<std::string>{"c.bin"});

  dialogs.typed = {std::nullopt};
  panel.Rename();
  EXPECT_EQ(view.entries, std::vector<std::string>{"c.bin"});
}

TEST_F(PanelTest, ErasingTheLastEntryDisablesTheEntryButtons) {
  WriteFile(dir.File("a.bin"), "A");
  WriteFile(dir.File("b.bin"), "B");
  List({"a.bin", "b.bin"});
  // Answers are used in order: the no keeps a.bin, and the yes on the second call deletes it.
  dialogs.answers = {Answer::kNo, Answer::kYes};
  panel.Erase();
  EXPECT_TRUE(FileExists(dir.File("a.bin")));
  EXPECT_EQ(dialogs.last_default, Answer::kNo);
  panel.Erase();
  EXPECT_FALSE(FileExists(dir.File("a.bin")));
  EXPECT_EQ(view.entries, std::vector<std::string>{"b.bin"});
  EXPECT_TRUE(view.buttons_enabled);
  // The test makes no new selection here, so the panel must have left b.bin selected after the
  // previous erase.
  dialogs.answers = {Answer::kYes};
  panel.Erase();
  EXPECT_TRUE(view.entries.empty());
  EXPECT_FALSE(view.buttons_enabled);
  EXPECT_EQ(dialogs.questions.back().text,
            "    Are you sure you wish to delete the file called b.bin?");
}

TEST_F(PanelTest, WithoutASelectionNothingIsTouched) {
  WriteFile(dir.File("a.bin"), "A");
  List({"a.bin"}, -1);
  panel.Erase();
  panel.VirusCheck();
  // Rename stays silent without a selection, which is why three calls give two messages.
  panel.Rename();
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, decode_texts::kNothingToErase);
  EXPECT_EQ(dialogs.messages[1].text, decode_texts::kNothingToCheck);
  EXPECT_TRUE(dialogs.inputs.empty());
  EXPECT_TRUE(scanned.empty());
  List({"a.bin"}, 0);
  panel.VirusCheck();
  EXPECT_EQ(scanned, std::vector<std::string>{dir.File("a.bin")});
  panel.Exit();
  EXPECT_EQ(program.ended_now, 1);
}

}  // namespace
}  // namespace mimkelv
