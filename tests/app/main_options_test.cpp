/*
 * Drives the main window's options through MainDispatcher against fakes, checking the route an
 * option takes and the state it leaves the panel in. A test puts a file on the panel through
 * Select, or keeps the no-file state, then runs an option and reads what the fake view, routes and
 * program control recorded. The dispatcher shares AppState with the test, so tests change the
 * selected name or WorkDir directly between calls. Some options move the process's current
 * directory, which the fixture puts back.
 */
#include "app/main_options.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_controls.h"
#include "base/file_ops.h"
#include "fakes/fake_main_view.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::TempDir;

// Each test gets its own directory tree with AppDir and TempDir under tmp_, where the folder "New
// ZIP or HTX files" does not exist until an option makes it. The encoding controls begin hidden,
// and ResetMainOptions puts the panel in its no-file state.
class MainOptionsTest : public ::testing::Test {
 protected:
  MainOptionsTest() : cwd_(std::filesystem::current_path()) {
    state_.AppDir = tmp_.File("app");
    state_.AppParentDir = tmp_.path();
    state_.TempDir = tmp_.File("app/temp");
    std::filesystem::create_directories(state_.TempDir);
    for (const char* n : {"Picture4", "Frame1", "Frame2", "Opt(3)", "apt(3)"}) {
      view_.SetVisible(n, false);
    }
    dispatcher_.ResetMainOptions();
  }
  // Runs before the members are destroyed, so the process has left the directory of tmp_ by then;
  // options 1 and 2 may have moved it there.
  ~MainOptionsTest() override { std::filesystem::current_path(cwd_); }

  // The content matters, since ShowSelectedFile returns false for an empty file. A failed ASSERT
  // here leaves only this helper, and the calling test goes on.
  void Select(const std::string& name) {
    state_.SelectedDir = tmp_.path();
    state_.SelectedName = name;
    testing::WriteFile(tmp_.File(name), "content");
    ASSERT_TRUE(dispatcher_.ShowSelectedFile());
  }

  TempDir tmp_;
  std::filesystem::path cwd_;
  AppState state_;
  testing::FakeMainView view_;
  testing::RecordingRoutes routes_;
  testing::FakeProgramControl program_;
  // Declared last because it is built from state_, view_, routes_ and program_, which must exist
  // first.
  MainDispatcher dispatcher_{state_, view_, routes_, program_};
};

// With no file shown, option 1 creates the start folder, moves to the application's parent
// directory and asks for a chooser; the recorded request is checked field by field.
TEST_F(MainOptionsTest, OptionOneWithoutFileOpensTheChooser) {
  dispatcher_.RunMainOption(1);
  ASSERT_EQ(routes_.calls, (std::vector<std::string>{"OpenChooser"}));
  EXPECT_EQ(routes_.chooser.caption, "Select a file to decode");
  EXPECT_EQ(routes_.chooser.mode, ChooserMode::kOpen);
  EXPECT_EQ(routes_.chooser.dir, state_.AppDir + "/New ZIP or HTX files");
  EXPECT_EQ(routes_.chooser.pattern, "*.*");
  EXPECT_TRUE(routes_.chooser.show_images);
  EXPECT_EQ(routes_.chooser.panel_background, (Rgb{255, 192, 128}));
  EXPECT_TRUE(IsDirectory(routes_.chooser.dir));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(state_.AppParentDir));
  EXPECT_TRUE(view_.Checked("Option1"));
  EXPECT_FALSE(view_.Visible("Frame2"));
  EXPECT_EQ(view_.Get("Opti(5)").width, 3200);
  dispatcher_.RunMainOption(1);  // the folder exists now; still opens
  EXPECT_EQ(routes_.calls.size(), 2u);
}

TEST_F(MainOptionsTest, SelectingAFileToDecodeOpensTheChooserEvenWithAFileSelected) {
  Select("m.mim");
  // RunMainOption(1) would start decoding m.mim here; this call asks for another file instead.
  dispatcher_.SelectFileToDecode();
  ASSERT_EQ(routes_.calls, (std::vector<std::string>{"OpenChooser"}));
  EXPECT_EQ(routes_.chooser.caption, "Select a file to decode");
  EXPECT_TRUE(view_.Checked("Option1"));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(state_.AppParentDir));
}

// The ending decides, in upper or lower case: "xpics" has no dot before "pics" and still opens as
// a PICS file, while "ab" is shorter than four characters and goes to the decoder.
TEST_F(MainOptionsTest, OptionOneRoutesByTheLastFourCharacters) {
  struct Case {
    std::string name, call;
  } cases[] = {
      {"a.zip", "OpenArchiveStep"}, {"B.HTX", "OpenArchiveStep"}, {"x.pics", "OpenPicsFile"},
      {"xpics", "OpenPicsFile"},    {"y.PIC", "OpenPicsFile"},    {"m.mim", "StartDecode"},
      {"t.txt", "StartDecode"},     {"ab", "StartDecode"},
  };
  for (const auto& c : cases) {
    routes_.calls.clear();
    // A marker value: the archive route replaces WorkDir with TempDir, and the other routes must
    // leave it alone.
    state_.WorkDir = "unchanged";
    Select(c.name);
    dispatcher_.RunMainOption(1);
    ASSERT_EQ(routes_.calls.size(), 1u) << c.name;
    const std::string path = tmp_.File(c.name);
    if (c.call == "OpenArchiveStep") {
      EXPECT_EQ(routes_.calls[0], "OpenArchiveStep") << c.name;
      EXPECT_EQ(state_.WorkDir, state_.TempDir) << c.name;
    } else {
      EXPECT_EQ(routes_.calls[0], c.call + " " + path) << c.name;
      EXPECT_EQ(state_.WorkDir, "unchanged") << c.name;
    }
    if (c.call == "OpenPicsFile") {
      EXPECT_EQ(view_.Text("apt(1)"), "Select/Open/View a file") << "panel back to no file";
      EXPECT_EQ(view_.Text("Label3"), "");
    }
  }
}

TEST_F(MainOptionsTest, OptionTwoWithFileIsTheVirusCheck) {
  Select("m.mim");
  dispatcher_.RunMainOption(2);
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"VirusCheckSelectedFile"}));
  // Without a file the same option opens the create panel, so the hidden Picture4 and the running
  // animation show that this path was not taken.
  EXPECT_FALSE(view_.Visible("Picture4"));
  EXPECT_TRUE(view_.star_running);
}

TEST_F(MainOptionsTest, OptionTwoWithoutFileOpensTheCreatePanel) {
  // Checked beforehand so that the panel's clearing of it can be seen.
  view_.SetChecked("Opti(1)", true);
  dispatcher_.RunMainOption(2);
  EXPECT_TRUE(routes_.calls.empty());
  EXPECT_TRUE(view_.Visible("Picture4"));
  EXPECT_TRUE(view_.Visible("Frame1"));
  EXPECT_TRUE(view_.Visible("Frame2"));
  EXPECT_TRUE(view_.Visible("Option2(4)"));
  EXPECT_FALSE(view_.Checked("Opti(1)"));
  EXPECT_FALSE(view_.star_running);
  EXPECT_EQ(view_.Text("Label4"), "Step One - Select a directory to create the new ZIP file in");
  EXPECT_EQ(view_.Text("Command1"), "&Next >");
  const std::string dir = state_.AppDir + "/New ZIP or HTX files";
  EXPECT_EQ(view_.Get("Dir1").path, dir);
  EXPECT_EQ(view_.Get("Drive1").path, state_.AppParentDir);
  // The process can only move into a folder that exists, so this also shows that the folder was
  // made.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
  EXPECT_EQ(view_.Left("Command2"), 2760);
  EXPECT_EQ(view_.Top("Command2"), 1680);
  EXPECT_EQ(view_.Top("Drive1"), 1720);

  dispatcher_.CancelEncodingFrame();
  EXPECT_FALSE(view_.Visible("Picture4"));
  EXPECT_FALSE(view_.Visible("Frame1"));
  EXPECT_FALSE(view_.Visible("Frame2"));
  EXPECT_FALSE(view_.star_running) << "the animation stays stopped";
}

TEST_F(MainOptionsTest, OptionThreeOnlyWithAFileShown) {
  // The caption reads as if a file were shown, yet the option has no effect until Select.
  view_.SetText("apt(3)", "View contents of the file");
  dispatcher_.RunMainOption(3);
  EXPECT_TRUE(routes_.calls.empty());
  Select("a.zip");
  dispatcher_.RunMainOption(3);
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"ShowArchiveListing"}));
  dispatcher_.ResetMainOptions();
  dispatcher_.RunMainOption(3);
  EXPECT_EQ(routes_.calls.size(), 1u) << "back in the no-file state";
}

// A merged file offers option 3 whatever its name; being no archive, it opens as text.
TEST_F(MainOptionsTest, AMergedFileOffersItsContents) {
  state_.SelectedDir = tmp_.path();
  state_.SelectedName = "merged.txt";
  testing::WriteFile(tmp_.File("merged.txt"), "begin 644 a\n");
  ASSERT_TRUE(dispatcher_.ShowSelectedFile());
  EXPECT_FALSE(view_.Visible("Opt(3)")) << "a plain selection of a text file";
  // Same name and content as before; only the argument brings option 3 up.
  ASSERT_TRUE(dispatcher_.ShowSelectedFile(/*offer_contents=*/true));
  EXPECT_TRUE(view_.Visible("Opt(3)"));
  EXPECT_TRUE(view_.Visible("apt(3)"));
  EXPECT_EQ(view_.Text("apt(3)"), "View contents of the file");
  dispatcher_.RunMainOption(3);
  EXPECT_EQ(routes_.calls,
            (std::vector<std::string>{"ViewFileContents " + tmp_.File("merged.txt")}));
}

// What is dropped on the window goes where the chooser would send it: encoded files, mailboxes
// and folders to the decode, in the order dropped; pictures to the viewer; a ZIP or HTX file is
// selected and opened as option 1 opens it.
TEST_F(MainOptionsTest, DroppedFilesGoWhereTheChooserWouldSendThem) {
  std::filesystem::create_directories(tmp_.File("Maildir"));
  testing::WriteFile(tmp_.File("box.zip"), "PK");
  const std::string m = tmp_.File("mail.eml"), y = tmp_.File("part.ync"), z = tmp_.File("box.zip");
  const std::string d = tmp_.File("Maildir"), j = tmp_.File("Sea.JPG");
  // Decoding comes before the pictures whatever the drop order: {j, m} gives DecodeFiles for m and
  // then OpenPictureFiles for j. The test never writes album.pics or Sea.JPG, so their names alone
  // have to decide the route.
  struct Case {
    std::vector<std::string> dropped;
    std::vector<std::string> calls;
  } cases[] = {
      {{m, y, z}, {"DecodeFiles " + m + " " + y, "OpenArchiveStep"}},
      {{d}, {"DecodeFiles " + d}},
      {{j, m}, {"DecodeFiles " + m, "OpenPictureFiles " + j}},
      {{tmp_.File("album.pics")}, {"OpenPicsFile " + tmp_.File("album.pics")}},
  };
  for (const Case& c : cases) {
    routes_.calls.clear();
    dispatcher_.DropFiles(c.dropped);
    EXPECT_EQ(routes_.calls, c.calls) << c.dropped.front();
  }
  // Still the ZIP of the first case: after the later drops, the selection and WorkDir are as it
  // left them.
  EXPECT_EQ(state_.SelectedDir, tmp_.path());
  EXPECT_EQ(state_.SelectedName, "box.zip");
  EXPECT_EQ(state_.WorkDir, state_.TempDir);
  EXPECT_EQ(view_.Text("apt(1)"), "Decode/open box.zip");
}

// The options act on the panel's state, never on what their captions happen to say.
TEST_F(MainOptionsTest, OptionsFollowThePanelStateNotTheirCaptions) {
  view_.SetText("apt(1)", "Decode/open a.zip");
  view_.SetText("apt(2)", "Virus Scan a.zip");
  // Option 1 makes the only route call; option 2 works on the view, which is why calls holds one
  // entry.
  dispatcher_.RunMainOption(1);
  dispatcher_.RunMainOption(2);
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"OpenChooser"}));
  EXPECT_TRUE(view_.Visible("Picture4")) << "option 2 without a file opens the create panel";
  EXPECT_FALSE(dispatcher_.ShownFile());

  routes_.calls.clear();
  Select("m.mim");
  EXPECT_EQ(dispatcher_.ShownFile(), "m.mim");
  view_.SetText("apt(1)", "Select/Open/View a file");
  view_.SetText("apt(2)", "Create compressed or encoded file");
  dispatcher_.RunMainOption(1);
  dispatcher_.RunMainOption(2);
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"StartDecode " + tmp_.File("m.mim"),
                                                     "VirusCheckSelectedFile"}));
}

// The file the panel names is the one that ShowSelectedFile saw, even when the selected name
// has moved on since (the wizard names its new archive there).
TEST_F(MainOptionsTest, OptionOneRoutesByTheFileThePanelNames) {
  Select("a.zip");
  // A ".txt" name would go to StartDecode, so the archive route shows that the name kept by
  // ShowSelectedFile was used.
  state_.SelectedName = "report.txt";
  dispatcher_.RunMainOption(1);
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"OpenArchiveStep"}));
}

// An empty file leaves the panel in the state it was in.
TEST_F(MainOptionsTest, AnEmptyFileLeavesThePanelAsItWas) {
  Select("a.zip");
  testing::WriteFile(tmp_.File("empty.mim"), "");
  // Only the shared state moves on to empty.mim; the refused call must not touch the panel's own
  // file name.
  state_.SelectedName = "empty.mim";
  EXPECT_FALSE(dispatcher_.ShowSelectedFile());
  EXPECT_EQ(dispatcher_.ShownFile(), "a.zip");
  EXPECT_EQ(view_.Text("apt(1)"), "Decode/open a.zip");
}

// Repeating an option must act again, even when it is the one already chosen. The fakes only count
// options 4, 5 and 6, so the test carries on after the exit.
TEST_F(MainOptionsTest, TheSameOptionTwiceRunsTwice) {
  Select("m.mim");
  dispatcher_.RunMainOption(1);
  dispatcher_.RunMainOption(1);
  EXPECT_EQ(routes_.calls.size(), 2u);
  dispatcher_.RunMainOption(4);
  dispatcher_.RunMainOption(4);
  EXPECT_EQ(view_.about_shown, 2);
  dispatcher_.RunMainOption(6);
  EXPECT_EQ(view_.info_shown, 1);
  dispatcher_.RunMainOption(5);
  EXPECT_EQ(program_.exited, 1);
}

// Highlighting one caption must also return the other five to their normal colours: moving from 2
// to 5 turns apt(2) from {255, 192, 192} back to {255, 0, 0}.
TEST_F(MainOptionsTest, HoverColours) {
  dispatcher_.HoverHighlight(2);
  for (int i = 1; i <= 6; ++i) {
    const Rgb expect = i == 2 ? OptionColours(i).highlight : OptionColours(i).normal;
    EXPECT_EQ(view_.Get(main_controls::AptName(i)).fore, expect) << i;
  }
  EXPECT_EQ(view_.Get("apt(2)").fore, (Rgb{255, 192, 192}));
  dispatcher_.HoverHighlight(5);
  EXPECT_EQ(view_.Get("apt(2)").fore, (Rgb{255, 0, 0}));
  EXPECT_EQ(view_.Get("apt(5)").fore, (Rgb{255, 255, 255}));
  dispatcher_.RestoreOptionColours();
  EXPECT_EQ(view_.Get("apt(5)").fore, (Rgb{192, 192, 192}));
}

TEST_F(MainOptionsTest, ResetMainOptions) {
  Select("a.htx");
  EXPECT_TRUE(view_.Visible("apt(3)"));
  // Filled by hand, so that the empty text below comes from the reset.
  view_.SetText("Label3", "/x/a.htx");
  dispatcher_.ResetMainOptions();
  EXPECT_EQ(view_.Text("apt(1)"), "Select/Open/View a file");
  EXPECT_EQ(view_.Text("apt(2)"), "Create compressed or encoded file");
  EXPECT_FALSE(view_.Visible("apt(3)"));
  EXPECT_FALSE(view_.Visible("Opt(3)"));
  EXPECT_EQ(view_.Text("Label3"), "");
}

TEST_F(MainOptionsTest, XpToggleAppliesTheSize) {
  dispatcher_.ToggleXpSizing();
  dispatcher_.ToggleXpSizing();
  // The first toggle gives 3450 and the second goes back to 3300, with one recorded height per
  // call.
  EXPECT_EQ(view_.heights, (std::vector<int>{3450, 3300}));
}

}  // namespace
}  // namespace mimkelv
