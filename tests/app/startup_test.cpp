/*
 * Runs the whole startup sequence on a real temporary folder with a fake window, then checks the
 * state, settings files, captions and routed actions it leaves behind. Start supplies the command
 * tail, the launch directory and the system version; the tail decides between no file, a selected
 * file, the create panel and the archive routes. Settings that startup should read have to be
 * written into the app folder before Start is called. The exit steps write the sizing choice back
 * for the next run.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/settings_files.h"
#include "base/file_ops.h"
#include "fakes/fake_main_view.h"
#include "fakes/fake_shell.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Startup treats these two systems differently: on the first it keeps the xpmen item and applies
// the saved sizing, on the second it hides the item and clears its check.
constexpr OsVersion kXp{2, 5, 1};
constexpr OsVersion kOther{2, 10, 0};

// The environment variable sends startup to a folder inside tmp_. That folder is not created here,
// so a test can watch startup make it, and its name holds a space so that such paths are covered
// throughout.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() : cwd_(std::filesystem::current_path()) {
    app_dir_ = tmp_.File("app dir");
    ::setenv("MIMKELV_APPDIR", app_dir_.c_str(), 1);
    // Both start opposite to what the tests look for: xpmen must be hidden by startup on other
    // systems, and Picture4 must be shown by "/ue".
    view_.SetVisible("xpmen", true);
    view_.SetVisible("Picture4", false);
  }
  // Startup moves the process into the app folder, so the old directory is restored before tmp_ is
  // destroyed.
  ~StartupTest() override { std::filesystem::current_path(cwd_); }

  void Start(const std::string& tail, OsVersion os = kOther) {
    RunStartup({tail, tmp_.path(), os}, state_, view_, dispatcher_, routes_);
  }
  // The default content is not empty because startup does not select an empty file.
  std::string MakeFile(const std::string& name, const std::string& content = "data") {
    const std::string p = tmp_.File(name);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    WriteFile(p, content);
    return p;
  }

  TempDir tmp_;
  std::string app_dir_;
  std::filesystem::path cwd_;
  AppState state_;
  testing::FakeMainView view_;
  testing::RecordingRoutes routes_;
  testing::FakeProgramControl program_;
  MainDispatcher dispatcher_{state_, view_, routes_, program_};
};

TEST_F(StartupTest, SetsDirectoriesAndMakesSettingsFiles) {
  Start("");
  EXPECT_EQ(state_.AppDir, app_dir_);
  EXPECT_EQ(state_.AppParentDir, tmp_.path());
  EXPECT_EQ(state_.TempDir, app_dir_ + "/temp");
  EXPECT_TRUE(IsDirectory(state_.TempDir));
  EXPECT_EQ(state_.FavoritesListPath, app_dir_ + "/default.fpl");
  EXPECT_EQ(state_.Edition, 2);
  EXPECT_FALSE(state_.UserName.empty());
  EXPECT_EQ(ReadFile(app_dir_ + "/xpswitch.ini"), "");
  EXPECT_EQ(ReadFile(app_dir_ + "/configdc.dat"), "");
  EXPECT_TRUE(FileExists(app_dir_ + "/configdc.dat"));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(app_dir_));
  EXPECT_EQ(state_.NoCommandFile, 1);
  EXPECT_EQ(view_.Text("swit"), "MIM Kelvora 2003");
  EXPECT_EQ(view_.Text("Label7(0)"), "MIM Kelvora 2003 ");
  EXPECT_EQ(view_.Left("Label7(0)"), 30);
  EXPECT_EQ(view_.Text("abzip"), "About MIM Kelvora 2003...");
  EXPECT_EQ(view_.Text("Opti(2)"), "Create a PICS or HTX file of pictures and/or html documents");
  EXPECT_FALSE(view_.Visible("Opti(5)"));
  EXPECT_EQ(view_.centred, 1);
}

TEST_F(StartupTest, ExistingConfigDcIsLeftAlone) {
  std::filesystem::create_directories(app_dir_);
  WriteFile(app_dir_ + "/configdc.dat", "keep me");
  Start("");
  EXPECT_EQ(ReadFile(app_dir_ + "/configdc.dat"), "keep me");
}

// Two things must agree for the larger size: the XP version and a first field of "a$" in the
// settings file.
TEST_F(StartupTest, XpSizingOnXpOnly) {
  std::filesystem::create_directories(app_dir_);
  WriteFile(app_dir_ + "/xpswitch.ini", "a$\r\n");
  Start("", kXp);
  EXPECT_TRUE(view_.Checked("xpth"));
  EXPECT_TRUE(view_.Visible("xpmen"));
  EXPECT_EQ(view_.heights.back(), 3450);
}

// The saved "a$" is ignored on another system. On exit the flag alone decides the content: false
// leaves the file empty, true writes "a$" and a line end.
TEST_F(StartupTest, XpSizingClearedElsewhereAndExitRewritesEmpty) {
  std::filesystem::create_directories(app_dir_);
  WriteFile(app_dir_ + "/xpswitch.ini", "a$\r\n");
  Start("", kOther);
  EXPECT_FALSE(view_.Checked("xpth"));
  EXPECT_FALSE(view_.Visible("xpmen"));
  RunExitSteps(state_, view_.Checked("xpth"));
  EXPECT_EQ(ReadFile(app_dir_ + "/xpswitch.ini"), "");
  RunExitSteps(state_, true);
  EXPECT_EQ(ReadFile(app_dir_ + "/xpswitch.ini"), "a$\r\n");
}

// Only the first comma-separated field counts, after leading spaces and surrounding quotes are
// dropped. So " a$,more" and "\"a$\"" both give a$ and match, while "a$x" and "b$" do not.
TEST_F(StartupTest, OtherFirstFieldsLeaveTheItemUnchecked) {
  for (const char* content : {"a$x\r\n", " a$,more\r\n", "\"a$\"\r\n", "b$\r\n"}) {
    std::filesystem::create_directories(app_dir_);
    WriteFile(app_dir_ + "/xpswitch.ini", content);
    // Cleared for each row, so a tick left by the row before cannot pass for this one's result.
    view_.SetChecked("xpth", false);
    Start("", kXp);
    const std::string c = content;
    const bool expect = c == " a$,more\r\n" || c == "\"a$\"\r\n";
    EXPECT_EQ(view_.Checked("xpth"), expect) << content;
  }
}

TEST_F(StartupTest, QuestionMarkIsLikeEmpty) {
  Start("?");
  EXPECT_EQ(state_.NoCommandFile, 1);
  EXPECT_EQ(state_.SelectedName, "");
  EXPECT_EQ(view_.Text("apt(1)"), "Select/Open/View a file");
  EXPECT_TRUE(routes_.calls.empty());
}

TEST_F(StartupTest, SelectsAnExistingFile) {
  const std::string p = MakeFile("x/a b.mim");
  Start(p);
  EXPECT_EQ(state_.NoCommandFile, 0);
  EXPECT_EQ(state_.SelectedDir, tmp_.File("x"));
  EXPECT_EQ(state_.SelectedName, "a b.mim");
  EXPECT_EQ(state_.WorkDir, tmp_.File("x"));
  EXPECT_EQ(view_.Text("apt(1)"), "Decode/open a b.mim");
  EXPECT_EQ(view_.Text("apt(2)"), "Virus Scan a b.mim");
  EXPECT_FALSE(view_.Visible("apt(3)"));
  EXPECT_TRUE(routes_.calls.empty());
}

// The name is resolved against the launch directory passed by Start, not the current directory,
// which startup changes to the app folder. Label3 keeps the text as given.
TEST_F(StartupTest, RelativePathMeansTheLaunchDirectory) {
  MakeFile("rel.mim");
  Start("rel.mim");
  EXPECT_EQ(state_.SelectedDir, tmp_.path());
  EXPECT_EQ(view_.Text("apt(1)"), "Decode/open rel.mim");
  EXPECT_EQ(view_.Text("Label3"), "rel.mim");
}

TEST_F(StartupTest, ArchiveShowsOptionThree) {
  Start(MakeFile("a.ZIP"));
  EXPECT_EQ(view_.Text("apt(3)"), "View contents of the file");
  EXPECT_TRUE(view_.Visible("apt(3)"));
  EXPECT_TRUE(view_.Visible("Opt(3)"));
}

TEST_F(StartupTest, MissingOrEmptyFileIsNotSelected) {
  for (const std::string& tail : {tmp_.File("missing.mim"), MakeFile("empty.mim", "")}) {
    // Blanked before each run, so the caption checked below must come from this startup.
    view_.SetText("apt(1)", "");
    Start(tail);
    EXPECT_EQ(view_.Text("apt(1)"), "Select/Open/View a file") << tail;
    EXPECT_EQ(view_.Text("Label3"), tail) << "the file-name line still shows what was given";
  }
}

TEST_F(StartupTest, CreateSwitchOpensTheCreatePanelOnly) {
  Start("/ue");
  EXPECT_TRUE(view_.Visible("Picture4"));
  EXPECT_FALSE(view_.star_running);
  EXPECT_EQ(state_.SelectedName, "");
  EXPECT_TRUE(routes_.calls.empty());
}

// Switches match in lower case only, so "/UE" is split like any path: folder "/" and name "UE".
TEST_F(StartupTest, CapitalSwitchIsAFileName) {
  Start("/UE");
  EXPECT_EQ(state_.SelectedDir, "/");
  EXPECT_EQ(state_.SelectedName, "UE");
  EXPECT_FALSE(view_.Visible("Picture4"));
}

TEST_F(StartupTest, OpenArchiveSwitch) {
  const std::string p = MakeFile("x/a.zip");
  Start("/un " + p);
  EXPECT_EQ(state_.SelectedDir, tmp_.File("x"));
  EXPECT_EQ(state_.SelectedName, "a.zip");
  EXPECT_EQ(state_.WorkDir, tmp_.File("x"));
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"OpenArchiveStep"}));
}

// The switch lists the file even for ".mim", an extension for which a plain selection leaves
// option 3 hidden.
TEST_F(StartupTest, ViewSwitchListsWhateverTheExtension) {
  Start("/vi " + MakeFile("x/a.mim"));
  EXPECT_EQ(state_.ViewContentsOnly, 1);
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"ShowArchiveListing"}));
}

// The vectors compare in order, so opening the archive must come before listing it.
TEST_F(StartupTest, BothSwitches) {
  Start("/un /vi " + MakeFile("x/a.zip"));
  EXPECT_EQ(state_.ViewContentsOnly, 1);
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"OpenArchiveStep", "ShowArchiveListing"}));
}

// The name is padded with p until the whole path has n characters, the 4 being ".mim". At 55 the
// full path is shown, at 56 only the name. Neither file is created, so the line is filled even
// when nothing can be selected.
TEST_F(StartupTest, FileNameLineShowsPathsUpTo55Characters) {
  const std::string dir = tmp_.File("");
  auto path_of_length = [&](std::size_t n) {
    return dir + std::string(n - dir.size() - 4, 'p') + ".mim";
  };
  // The subtraction above is unsigned and would wrap round for a long folder. This keeps dir to 49
  // characters at most, which still leaves 55 - 49 - 4 = 2 letters of padding.
  ASSERT_LT(dir.size() + 5, 55u);
  const std::string p55 = path_of_length(55), p56 = path_of_length(56);
  Start(p55);
  EXPECT_EQ(view_.Text("Label3"), p55);
  Start(p56);
  EXPECT_EQ(view_.Text("Label3"), p56.substr(dir.size()));
}

}  // namespace
}  // namespace mimkelv
