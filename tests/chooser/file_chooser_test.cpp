/*
 * Drives the chooser's logic without a window: the tests put file names in a fake view, call the
 * logic as its buttons would, and read what reached the routes, the host, the dialogs and the
 * shell. The fakes work together: the host measures the file named in the shared state, and the
 * routes add picked names to the list that the host counts. Opened comes before ChooserSelect,
 * since the mode given there decides which route a selection takes. The files are real, in two
 * temporary directories, one for the program's own data and one to choose from.
 */
#include "chooser/file_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text_files.h"
#include "chooser/chooser_controls.h"
#include "chooser/chooser_modes.h"
#include "chooser/recent_directories.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "fakes/fake_main_window_parts.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Plain fields stand for what the user sees and does: a test sets selected and cursor, and the
// logic reads them through the overrides. Nothing here resets hidden or closed, so once set they
// stay true for the rest of a test.
class FakeChooser : public ChooserView, public testing::FakeFormView {
 public:
  FakeChooser() : FakeFormView(chooser_controls::kAll) {}
  std::string DirectoryPath() const override { return dir; }
  std::string Pattern() const override { return pattern; }
  std::vector<std::string> SelectedNames() const override { return selected; }
  std::optional<std::string> CursorName() const override { return cursor; }
  void DeselectAllFiles() override { selected.clear(); }
  void ClearLinkFinderResults() override { ++link_finder_cleared; }
  void HideWindow() override { hidden = true; }
  void CloseWindow() override { closed = true; }

  std::string dir, pattern = "*.*";
  std::vector<std::string> selected;
  std::optional<std::string> cursor;
  int link_finder_cleared = 0;
  bool hidden = false, closed = false;
};

class FakeHost : public ChooserHost {
 public:
  MainWindowParts& MainParts() override { return main; }
  int PickedFileCount() override { return static_cast<int>(picked.size()); }
  void ShowPickedFileCount(const std::string& text) override { picked_count = text; }
  // Answers from the size on disk, so the logic must have put the directory and name in the state
  // before it calls this. An empty file gives false.
  bool ShowSelectedFile() override {
    ++shown;
    return FileSize(JoinPath(state->SelectedDir, state->SelectedName)) > 0;
  }
  bool ShowMergedFile() override {
    ++merged_shown;
    return FileSize(JoinPath(state->SelectedDir, state->SelectedName)) > 0;
  }
  void ResetMainOptions() override { ++resets; }
  void ShowMainWindow() override { ++main_shown; }
  testing::FakeMainWindowParts main;
  // The create panel's list of picked names and the count shown below it.
  std::vector<std::string> picked;
  std::string picked_count;
  AppState* state = nullptr;
  int shown = 0, resets = 0, main_shown = 0, merged_shown = 0;
};

// Writes a call down as one line, its kind first and its path last, for the tests to compare.
// AddPickedFiles is the exception: it leaves no line but fills the host's list and paths. It takes
// names as they come, so keeping out a name already chosen is left to the logic.
class RecordingChooserRoutes : public ChooserRoutes {
 public:
  void ReadPicsFile(const std::string& p) override { calls.push_back("pics " + p); }
  void AddChosenFiles(const std::vector<std::string>& names, const std::string& dir) override {
    calls.push_back("add " + std::to_string(names.size()) + " " + dir);
  }
  void ScanPageLinks(const std::string& p) override { calls.push_back("scan " + p); }
  void EncodeWithLibrary(const std::string& p, int kind) override {
    calls.push_back("encode " + std::to_string(kind) + " " + p);
  }
  void YencEncodeFile(const std::string& p) override { calls.push_back("yenc " + p); }
  // As the wizard does: the names on the create panel's list, the paths kept aside.
  void AddPickedFiles(const std::string& dir, const std::vector<std::string>& names) override {
    for (const auto& n : names) {
      host->picked.push_back(n);
      paths.push_back(dir + "/" + n);
    }
  }
  FakeHost* host = nullptr;
  std::vector<std::string> calls, paths;
};

// The logic is declared last because it is built from the members above it, and members are built
// in the order of their declaration. The constructor's body runs after that, so the logic already
// exists when AppDir and TempDir are filled in and has to read them at the time of use.
class FileChooserTest : public ::testing::Test {
 protected:
  FileChooserTest() {
    state_.AppDir = app_.path();
    state_.TempDir = app_.File("temp");
    std::filesystem::create_directories(state_.TempDir);
    host_.state = &state_;
    view_.dir = files_.path();
    routes_.host = &host_;
  }
  // The chooser as a caller opens it.
  void Open(ChooserMode mode, const std::string& caption, int kind = 0) {
    ChooserSetup setup;
    setup.mode = mode;
    setup.encode_kind = kind;
    setup.caption = caption;
    logic_.Opened(setup);
  }
  std::string Make(const std::string& name, const std::string& content = "data") {
    WriteFile(files_.File(name), content);
    return files_.File(name);
  }

  TempDir app_, files_;
  AppState state_;
  FakeChooser view_;
  FakeHost host_;
  RecordingChooserRoutes routes_;
  testing::FakeDialogs dialogs_;
  testing::FakeShell shell_;
  FileChooserLogic logic_{state_, view_, host_, routes_, dialogs_, shell_};
};

// "Select" acts on the mode the chooser was opened in; the caption only titles the window. The
// last cases carry another mode's caption.
TEST_F(FileChooserTest, RoutesByMode) {
  struct Case {
    ChooserMode mode;
    int kind;
    std::string caption, call;
  } cases[] = {
      {ChooserMode::kAddToZip, 0, kCaptionAddToZip, "add 2 "},
      {ChooserMode::kEncode, 1, kCaptionUue, "encode 1 "},
      {ChooserMode::kEncode, 2, kCaptionMime, "encode 2 "},
      {ChooserMode::kEncode, 3, kCaptionBinHex, "encode 3 "},
      {ChooserMode::kEncode, 4, kCaptionXxe, "encode 4 "},
      {ChooserMode::kYenc, 0, kCaptionYenc, "yenc "},
      // unknown: only the directory is recorded
      {ChooserMode::kUnknown, 0, "Select a file to Decode", ""},
      {ChooserMode::kUnknown, 0, kCaptionAddToZip, ""},
      {ChooserMode::kAddToZip, 0, kCaptionYenc, "add 2 "},
      {ChooserMode::kEncode, 2, kCaptionXxe, "encode 2 "},
  };
  Make("a.bin");
  Make("b.bin");
  for (const auto& c : cases) {
    routes_.calls.clear();
    Open(c.mode, c.caption, c.kind);
    view_.selected = {"a.bin", "b.bin"};
    view_.cursor = "a.bin";
    logic_.ChooserSelect();
    if (c.call.empty()) {
      EXPECT_TRUE(routes_.calls.empty()) << c.caption;
      // closed is never reset between rounds, so this also shows that the six routes tried earlier
      // left the window open.
      EXPECT_FALSE(view_.closed);
    } else {
      ASSERT_EQ(routes_.calls.size(), 1u) << c.caption;
      // Adding to a zip takes all the selected names and their directory, while the encoders take
      // the full path of the file under the cursor. So the first case expects "add 2 " and the
      // directory, the second "encode 1 " and the path of a.bin, though two files are selected.
      const std::string arg = c.call == "add 2 " ? files_.path() : files_.File("a.bin");
      EXPECT_EQ(routes_.calls[0], c.call + arg) << c.caption;
    }
    EXPECT_EQ(ReadRecentDirectories(app_.path()).front(), files_.path()) << c.caption;
  }
  // Ten rounds, each with one Open and one selection, clear the results ten times, so once a
  // round.
  EXPECT_EQ(view_.link_finder_cleared, 10);
}

// The name comes from the cursor, not from the selection, which stays empty here. A password left
// in the state is dropped when the new file is taken over.
TEST_F(FileChooserTest, OpenRouteSelectsTheFile) {
  Open(ChooserMode::kOpen, kCaptionDecode);
  Make("m.mim");
  view_.cursor = "m.mim";
  state_.ArchivePassword = "secret";
  logic_.ChooserSelect();
  EXPECT_EQ(state_.SelectedDir, files_.path());
  EXPECT_EQ(state_.SelectedName, "m.mim");
  EXPECT_EQ(state_.ArchivePassword, "");
  EXPECT_EQ(host_.main.file_label, files_.File("m.mim"));
  EXPECT_EQ(host_.shown, 1);
  EXPECT_TRUE(dialogs_.messages.empty());
  EXPECT_TRUE(view_.closed);
}

// Without a name under the cursor the window stays open for another try. With an empty file the
// host answers false, and the logic then tells the user, resets the main options and closes.
TEST_F(FileChooserTest, OpenRouteMessages) {
  Open(ChooserMode::kOpen, kCaptionOpenViewDecode);
  logic_.ChooserSelect();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text,
            "  No file was selected, if you do not wish to select a file, click on the Cancel "
            "button.");
  EXPECT_FALSE(view_.closed);

  Make("empty.mim", "");
  view_.cursor = "empty.mim";
  logic_.ChooserSelect();
  ASSERT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(dialogs_.messages[1].text, "This file has no contents");
  EXPECT_EQ(host_.resets, 1);
  EXPECT_TRUE(view_.closed);
}

// The ending is matched in either case. Files in the temporary directory are removed on this
// route, but its subdirectories are kept.
TEST_F(FileChooserTest, PicsFilesGoToTheViewerWithoutTouchingTheMainWindow) {
  Open(ChooserMode::kOpen, kCaptionDecode);
  WriteFile(state_.TempDir + "/old.jpg", "x");
  std::filesystem::create_directories(state_.TempDir + "/keep-dir");
  for (const std::string name : {"ALBUM.PICS", "x.pics"}) {
    Make(name);
    view_.cursor = name;
    logic_.ChooserSelect();
    EXPECT_EQ(routes_.calls.back(), "pics " + files_.File(name));
    EXPECT_TRUE(view_.hidden);
    EXPECT_EQ(host_.main.file_label, "");
    EXPECT_EQ(host_.shown, 0);
  }
  EXPECT_FALSE(FileExists(state_.TempDir + "/old.jpg"));
  EXPECT_TRUE(IsDirectory(state_.TempDir + "/keep-dir"));

  Make(".pics");  // five characters: the ordinary way
  view_.cursor = ".pics";
  logic_.ChooserSelect();
  EXPECT_EQ(routes_.calls.size(), 2u);
  EXPECT_EQ(host_.shown, 1);
}

TEST_F(FileChooserTest, AntiVirusRouteStoresTheProgramAndScansTheSelectedFile) {
  Open(ChooserMode::kAntiVirus, kCaptionAntiVirus);
  logic_.ChooserSelect();
  EXPECT_EQ(dialogs_.messages.back().text, "You did not select a program name.");
  state_.SelectedDir = files_.path();
  state_.SelectedName = "a b.zip";
  Make("a b.zip");
  view_.dir = "/usr/bin";
  view_.cursor = "scan tool";
  // The start is made to fail, which must neither keep the program's path from being stored nor
  // hold the window open.
  shell_.start_result = false;
  logic_.ChooserSelect();
  EXPECT_EQ(ReadFile(app_.File("antivir.dat")), "/usr/bin/scan tool\r\n");
  ASSERT_EQ(shell_.started.size(), 1u);
  EXPECT_EQ(shell_.started[0].program, "/usr/bin/scan tool");
  // Program and file go as separate strings, so the spaces in both need no quoting.
  EXPECT_EQ(shell_.started[0].args, (std::vector<std::string>{files_.File("a b.zip")}));
  EXPECT_EQ(dialogs_.messages.back().text,
            "The anti-virus program could not be started: /usr/bin/scan tool");
  EXPECT_TRUE(view_.closed);
}

// What the link finder adds goes on the create panel's list, and the count below it says so.
TEST_F(FileChooserTest, FilesTheLinkFinderAddsAreCounted) {
  Open(ChooserMode::kCopy, kCaptionCopyHtx);
  view_.selected = {"index.htm"};
  logic_.ChooserSelect();
  EXPECT_EQ(host_.picked_count, "1 files");
  logic_.AddLinkedFiles(files_.path(), {"a.jpg", "b.gif"});
  logic_.AddLinkedFiles(files_.path(), {"next.htm", "more.htm"});
  EXPECT_EQ(host_.picked, (std::vector<std::string>{"index.htm", "a.jpg", "b.gif", "next.htm",
                                                    "more.htm"}));
  EXPECT_EQ(host_.picked_count, "5 files");
}

TEST_F(FileChooserTest, CopyRouteAddsNewNamesOnly) {
  Open(ChooserMode::kCopy, kCaptionCopyZip);
  view_.selected = {"a.txt"};
  logic_.ChooserSelect();
  EXPECT_EQ(host_.picked, (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(routes_.paths, (std::vector<std::string>{files_.File("a.txt")}));
  EXPECT_EQ(host_.picked_count, "1 files");
  EXPECT_EQ(host_.main.create.step_text,
            "Step Four - Copy files into the zip file and compress them.");
  EXPECT_EQ(view_.Text("Cancel"), "Done");
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text,
            "This file was just added to the list.\nYou have selected a total of 1 files to "
            "compress so far.\nClick the Done button when done adding files to the list.");
  EXPECT_TRUE(view_.selected.empty());
  EXPECT_FALSE(view_.closed);

  // Three names whose last is already chosen: the others are added, the labels stay.
  host_.picked_count = "unchanged";
  view_.SetText("Cancel", "Cancel");
  view_.selected = {"b.txt", "c.txt", "a.txt"};
  logic_.ChooserSelect();
  EXPECT_EQ(host_.picked, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(host_.picked_count, "unchanged");
  EXPECT_EQ(view_.Text("Cancel"), "Cancel");
  EXPECT_EQ(dialogs_.messages.size(), 1u);
  // Four names were selected over the two rounds, three of them new, and three scans were asked
  // for. rfind with position 0 tests only the start of the line.
  EXPECT_EQ(std::count_if(routes_.calls.begin(), routes_.calls.end(),
                          [](auto& c) { return c.rfind("scan ", 0) == 0; }),
            3);
}

TEST_F(FileChooserTest, CancelShowsTheMainWindow) {
  Open(ChooserMode::kCopy, kCaptionCopyHtx);
  logic_.Cancel();
  EXPECT_EQ(host_.main.options_cleared, 1);
  EXPECT_EQ(host_.main_shown, 1);
  EXPECT_EQ(host_.main.create.next_focused, 1);
  EXPECT_TRUE(view_.closed);
}

// Patterns are split at semicolons and one match is enough; case does not matter. "*.*" takes a
// name without a dot, and a pattern must cover the whole name, so "*.zip" refuses "x.zipx".
TEST(PatternTest, Cases) {
  EXPECT_TRUE(MatchesPattern("a.HTM", "*.htm;*.html"));
  EXPECT_TRUE(MatchesPattern("b.html", "*.htm;*.html"));
  EXPECT_FALSE(MatchesPattern("c.txt", "*.htm;*.html"));
  EXPECT_TRUE(MatchesPattern("noext", "*.*"));
  EXPECT_TRUE(MatchesPattern("x.zip", "*.zip;*.htx"));
  EXPECT_FALSE(MatchesPattern("x.zipx", "*.zip"));
}

}  // namespace
}  // namespace mimkelv
