/*
 * Drives the archive wizard from Step One to Finish with fakes for the panel, dialogs, file
 * chooser and viewer, while the archives are really written into a temporary folder. A test picks
 * a mode, Next leads to the name, picked files come in through the chooser's callback, and further
 * Next calls pack the archive and close the panel. The tests and the wizard share one AppState,
 * from which the chosen folder, name and password are read back. In the fixture packing is over
 * when Next returns; the last test holds the job back to look at the panel in between.
 */
#include "archive/create_wizard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <span>

#include "archive/archive_listing.h"
#include "archive/create_panel_controls.h"
#include "archive/listing_view_fake.h"
#include "archive/zip_fixtures.h"
#include "fakes/fake_archive_hooks.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "fakes/fake_main_window_parts.h"
#include "fakes/held_job_runner.h"
#include "platform/console_job_runner.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::TempDir;
using testing::WriteFile;
using Control = CreatePanelControl;

// The wizard's own controls on the create panel, by their names.
class RecordingPanel : public WizardPanel, public testing::FakeFormView {
 public:
  RecordingPanel() : FakeFormView(create_panel_controls::kAll) {}
  void SetWizardFileNames(const std::vector<std::string>& n) override { names = n; }
  void SetDefaultButton(WizardButton b) override { default_button = b; }
  std::vector<std::string> names;
  // Empty until the wizard sets a default button, so a test can tell "never set" from a particular
  // button.
  std::optional<WizardButton> default_button;
};

// Plays a user who sizes the viewer as soon as it opens: the page is recorded and a width is left
// behind. The HTX run counts the recorded pages to see that the viewer is not opened a second
// time.
class SizingBooks : public testing::FakeHtxBooks {
 public:
  void OpenSizingViewer(const std::string& page) override {
    sized.push_back(page);
    width = 9000;  // the user sized the viewer
  }
  // The geometry file comes from a work folder of the viewer's, never from the pages' folder.
  std::string WriteBookGeometry() override {
    // create_directories accepts a folder that already exists, so the geometry may be written more
    // than once.
    std::filesystem::create_directories(work.path() + "/geometry");
    const std::string path = work.path() + "/geometry/index.r29";
    WriteFile(path, "geometry");
    return path;
  }
  TempDir work;
};

class Wizard : public ::testing::Test {
 protected:
  void SetUp() override {
    // The step is given by hand because Next acts on the step the panel stands at.
    create.SetStep(CreateStep::kChooseDirectory,
                   "Step One - Select a directory to create the new ZIP file in");
    create.ShowCreatePanel(true);
    // Starts as false so that a test can see the wizard turn it on when the panel closes.
    main.star_running = false;
    // Names typed in Step Two belong to this folder: "new" ends up as new.zip inside dir.
    wizard.DirectoryChanged(dir.path());
  }
  void PickZipMode() { wizard.ChooseOption(1); }
  // HTX mode takes two calls, the option itself and then the choice of misc. files; ZIP mode is
  // settled by option 1 alone.
  void PickHtxMode() {
    wizard.ChooseOption(2);
    wizard.StartHtxOfMiscFiles();
  }
  // Runs Step One and types a name (and password) for Step Two.
  void ThroughStepTwo(const std::string& name, const std::string& password = {}) {
    // The second Next takes the name from Text2 and the password from Text3. A refused name leaves
    // the panel at Step Two, so callers that type a bad name must not count on Step Three.
    wizard.Next();
    panel.SetText("Text2", name);
    panel.SetText("Text3", password);
    wizard.Next();
  }
  std::string Step() const { return create.StepText(); }

  TempDir dir;
  AppState state;
  testing::FakeMainWindowParts main;
  // A reference into main, which therefore has to be declared before it.
  testing::FakeCreatePanelParts& create = main.create;
  RecordingPanel panel;
  FakeDialogs dialogs;
  testing::FakeArchiveChooser chooser;
  SizingBooks books;
  testing::FakeEncodingChoices encoding;
  testing::FakeArchiveHost host;
  // Finishes the packing before Next returns, so tests can check for "Done." straight after the
  // call.
  ConsoleJobRunner jobs;
  // Declared last because it is built from the members above; members are destroyed in reverse
  // order, so it also goes before them.
  CreateWizard wizard{state, main, panel, dialogs, chooser, books, encoding, host, jobs};
};

// The mode's extension is added only where it is lacking, whatever its case: "report" becomes
// report.zip, while "Report.ZIP" stays as typed. HTX mode refuses "book.zip" instead of turning it
// into book.zip.htx.
TEST_F(Wizard, NameRulesInZipAndHtxMode) {
  struct Case {
    bool htx;
    const char* typed;
    const char* selected;  // nullptr: refused
    const char* message;
  };
  const Case cases[] = {
      {false, "report", "report.zip", nullptr},
      {false, "Report.ZIP", "Report.ZIP", nullptr},
      {false, "", nullptr, "You must create a name for the ZIP file you wish to make."},
      {true, "book", "book.htx", nullptr},
      {true, "Book.HTX", "Book.HTX", nullptr},
      {true, "book.zip", nullptr, "If this file ends in .zip it will not be recognized"},
      {true, "", nullptr, "You must create a name for the HTX file you wish to make."},
  };
  for (const Case& c : cases) {
    // One wizard serves all the cases, so the step, the name and the messages of the case before
    // are cleared first. Otherwise an accepted name would leave the panel at Step Three and the
    // next Next would act there.
    create.SetStep(CreateStep::kChooseDirectory,
                   "Step One - Select a directory to create the new ZIP file in");
    state.SelectedName.clear();
    dialogs.messages.clear();
    c.htx ? PickHtxMode() : PickZipMode();
    ThroughStepTwo(c.typed);
    if (c.selected) {
      EXPECT_EQ(state.SelectedName, c.selected) << c.typed;
      EXPECT_EQ(Step().substr(0, 10), "Step Three");
      EXPECT_EQ(panel.default_button, WizardButton::kAddToList);
    } else {
      EXPECT_EQ(state.SelectedName, "") << c.typed;
      EXPECT_EQ(Step().substr(0, 8), "Step Two");
      ASSERT_EQ(dialogs.messages.size(), 1u);
      // rfind with position 0 tests for a prefix, so the table needs only the start of a message.
      EXPECT_EQ(dialogs.messages[0].text.rfind(c.message, 0), 0u) << dialogs.messages[0].text;
    }
  }
}

// The extension is added before the folder is searched: "taken" clashes with taken.zip on the
// disk.
TEST_F(Wizard, AnExistingNameIsRefusedAndTheBoxEmptied) {
  WriteFile(dir.File("taken.zip"), "x");
  PickZipMode();
  ThroughStepTwo("taken");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "A file called taken.zip already exists in this directory, type a different filename "
            "or click Cancel to start over again and choose a different directory.");
  EXPECT_EQ(panel.Text("Text2"), "");
  EXPECT_EQ(panel.focus, "Text2");
  EXPECT_EQ(state.SelectedName, "");
}

// The root already ends in a slash, so joining folder and name must not give "//name.zip". The
// name is set by hand and the wizard stops at Step Two, so nothing is written to the real root.
TEST_F(Wizard, RootDirectoryGivesARootArchivePath) {
  wizard.DirectoryChanged("/");
  PickZipMode();
  wizard.Next();
  EXPECT_EQ(state.SelectedDir, "/");
  EXPECT_EQ(state.WorkDir, "/");
  state.SelectedName = "name.zip";
  EXPECT_EQ(ArchivePath(state), "/name.zip");
}

TEST_F(Wizard, ZipRunPacksEveryPickedFileAndShowsTheListing) {
  const std::string src = dir.File("src");
  std::filesystem::create_directory(src);
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) WriteFile(src + "/" + n, n);
  PickZipMode();
  ThroughStepTwo("new", "secret");
  wizard.Next();  // Step Three without files
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "You must select files to copy and compress into a ZIP file or click Cancel to quit.");
  // AddToList just opens the chooser. The files arrive when the test calls picked, and a second
  // round adds to the list: a.txt and b.txt first, then c.txt at the end.
  wizard.AddToList();
  ASSERT_EQ(chooser.modes.size(), 1u);
  EXPECT_EQ(chooser.modes[0].caption, "Select files to copy into a new ZIP file");
  EXPECT_EQ(chooser.modes[0].mode, ChooserMode::kCopy);
  chooser.picked(src, {"a.txt", "b.txt"});
  wizard.AddToList();
  chooser.picked(src, {"c.txt"});
  EXPECT_EQ(panel.names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(wizard.WizardFilePaths().back(), src + "/c.txt");
  EXPECT_EQ(Step(), "Step Four - Copy files into the zip file and compress them.");
  wizard.Next();
  EXPECT_EQ(Step(), "Done.   ");
  EXPECT_EQ(create.next_caption, "&Finish");
  EXPECT_EQ(create.Left(Control::kCancel), kOutOfViewLeft);
  // Listing writes ArchiveEncrypted into the state it is given, so it gets a copy and the wizard's
  // own state stays as packing left it.
  AppState probe = state;
  testing::RecordingListing listing;
  ASSERT_TRUE(ListArchiveSummary(probe, listing));
  EXPECT_EQ(listing.rows.size(), 3u);
  EXPECT_EQ(probe.ArchiveEncrypted, 1);

  wizard.Next();  // Finish
  EXPECT_EQ(host.listings, 1);
  // The password must not outlive the run, or it would still be set for whatever is opened next.
  EXPECT_EQ(state.ArchivePassword, "");
  EXPECT_FALSE(create.shown);
  EXPECT_TRUE(main.star_running);
  EXPECT_TRUE(panel.names.empty());
}

TEST_F(Wizard, HtxRunSizesTheViewerOnceThenPacksTheGeometryFile) {
  const std::string pages = dir.File("pages");
  std::filesystem::create_directory(pages);
  WriteFile(pages + "/p1.htm", "<p>1</p>");
  WriteFile(pages + "/p2.htm", "<p>2</p>");
  // Bears the same name as the geometry file. If the wizard wrote its geometry among the pages,
  // this file would be overwritten; the last check reads it back.
  WriteFile(pages + "/index.r29", "the user's own");
  PickHtxMode();
  ThroughStepTwo("book");
  wizard.AddToList();
  EXPECT_EQ(chooser.modes.back().caption, "Select .htm or .html files to copy into a new HTX file");
  EXPECT_EQ(chooser.modes.back().pattern, "*.htm;*.html");
  chooser.picked(pages, {"p1.htm", "p2.htm"});
  // In HTX mode this Next opens the viewer on the first picked page and then moves to Step Four.
  // The Next after it packs without opening the viewer again.
  wizard.Next();
  EXPECT_EQ(books.sized, (std::vector<std::string>{pages + "/p1.htm"}));
  EXPECT_EQ(Step().substr(0, 8), "Step Fou");
  wizard.Next();
  EXPECT_EQ(books.sized.size(), 1u);
  EXPECT_EQ(Step(), "Done.   ");
  // The pages keep the order they were picked in, and the geometry file comes after them.
  EXPECT_EQ(testing::ZipNames(dir.File("book.htx")),
            (std::vector<std::string>{"p1.htm", "p2.htm", "index.r29"}));
  EXPECT_EQ(testing::ReadFile(pages + "/index.r29"), "the user's own");
}

// Option 3 explains the choices in four messages, option 1 selects a ZIP file, and option 4 closes
// the panel just as Cancel does.
TEST_F(Wizard, OptionChoicesAndCancel) {
  wizard.ChooseOption(3);
  ASSERT_EQ(dialogs.messages.size(), 4u);
  EXPECT_EQ(dialogs.messages[0].text.rfind(
                "    A ZIP file is a compressed file of files in any format,", 0),
            0u);
  EXPECT_EQ(dialogs.messages[3].text.rfind(
                "    And because PICS files use no additional compression,", 0),
            0u);
  // Stands for a width left from an earlier sizing; choosing the ZIP option must set it back to 0.
  books.width = 5;
  create.option_checked[1] = true;  // as pressed
  wizard.ChooseOption(1);
  EXPECT_EQ(books.width, 0);
  EXPECT_FALSE(create.option_checked[1]);
  EXPECT_EQ(main.status_line, dir.path());
  EXPECT_FALSE(create.option_frame_shown);
  wizard.Cancel();
  EXPECT_FALSE(create.shown);
  EXPECT_EQ(main.status_line, "");
  EXPECT_TRUE(main.star_running);
  // Cancel has closed the panel, so it is opened again by hand to see option 4 close it.
  create.ShowCreatePanel(true);
  main.star_running = false;
  wizard.ChooseOption(4);
  EXPECT_FALSE(create.shown);
  EXPECT_TRUE(main.star_running);
}

// The wizard keeps its mode from the option frame's choice; the heading only shows it.
TEST_F(Wizard, TheModeIsTheOptionChosenNotTheHeadingShown) {
  EXPECT_FALSE(wizard.HtxMode()) << "the panel opens on a regular ZIP file";
  PickHtxMode();
  EXPECT_TRUE(wizard.HtxMode());
  EXPECT_EQ(create.heading, "Creating an HTX multi-page file");
  EXPECT_EQ(create.encoding_captions,
            (std::map<int, std::string>{{0, "Make an HTX of misc. files"},
                                        {1, "Make a PICS file from pictures only"},
                                        {2, "Make an HTX file from pictures only"},
                                        {4, "Explain to me these 3 options"}}));
  // The heading now speaks of a ZIP file while the mode is still HTX. The step text and the
  // chooser's pattern must follow the mode.
  create.SetHeading("Creating a new regular ZIP file");
  wizard.Next();
  EXPECT_EQ(Step().substr(0, 8), "Step Two");
  EXPECT_NE(Step().find("HTX"), std::string::npos) << Step();
  wizard.AddToList();
  EXPECT_EQ(chooser.modes.back().pattern, "*.htm;*.html");

  create.SetStep(CreateStep::kChooseDirectory,
                 "Step One - Select a directory to create the new ZIP file in");
  PickZipMode();
  EXPECT_FALSE(wizard.HtxMode());
  EXPECT_EQ(create.heading, "Creating a new regular ZIP file");
  // The same trap the other way round: with an HTX heading, "plain" must still become plain.zip.
  create.SetHeading("Creating an HTX multi-page file");
  ThroughStepTwo("plain");
  EXPECT_EQ(state.SelectedName, "plain.zip");
}

// Cancel sends every control of the steps out of view, the main window's and the wizard's own,
// each at its own height.
TEST_F(Wizard, CancelMovesEveryStepControlAway) {
  PickZipMode();
  ThroughStepTwo("away");
  wizard.Cancel();
  for (Control c : {Control::kHeading, Control::kDirList, Control::kDriveList, Control::kNext,
                    Control::kCancel}) {
    EXPECT_EQ(create.Left(c), kOutOfViewLeft) << static_cast<int>(c);
  }
  EXPECT_EQ(create.ControlTop(Control::kNext), 1680);
  EXPECT_EQ(create.ControlTop(Control::kHeading), 30);
  // subspan(1) leaves the first name of the list out of this check.
  for (std::string_view n : std::span(create_panel_controls::kAll).subspan(1)) {
    EXPECT_EQ(panel.Left(n), kOutOfViewLeft) << n;
  }
  EXPECT_EQ(panel.Top("Text2"), 720);
  EXPECT_EQ(panel.Text("Label12"), "");
}

// "Next >" acts on the step the panel stands at, not on the step text read back: each step is
// given with another step's text, and the step's own action must follow.
TEST_F(Wizard, NextFollowsTheStepNotItsText) {
  struct Case {
    CreateStep step;
    const char* shown;
    const char* step_after;  // the start of the step text after Next
  };
  const Case cases[] = {
      {CreateStep::kChooseDirectory, "Done.   ", "Step Two"},
      {CreateStep::kName, "Step One - Select a directory to create the new ZIP file in",
       "Step Thr"},
      {CreateStep::kPickFiles, "Step Two - a caption", "Step Fou"},
  };
  for (const Case& c : cases) {
    PickZipMode();
    // Step Three does not go on without files, so one is listed beforehand. x.txt need not exist,
    // since no case goes as far as packing.
    wizard.AddPickedFiles(dir.path(), {"x.txt"});
    // No file of this name exists in the folder, so the case that starts at the name step is not
    // refused.
    panel.SetText("Text2", "fresh" + std::to_string(static_cast<int>(c.step)));
    create.SetStep(c.step, c.shown);
    wizard.Next();
    EXPECT_EQ(Step().substr(0, 8), c.step_after) << static_cast<int>(c.step);
  }
  // Done: Finish shows the listing, whatever the text.
  create.SetStep(CreateStep::kDone, "Step One - Select a directory to create the new ZIP file in");
  wizard.Next();
  EXPECT_EQ(host.listings, 1);
  EXPECT_FALSE(create.shown);
}

// The packing runs as a job: while it is held the panel stands at Step Five, "Next >" and
// "Cancel" wait, and nothing is written; the step moves to Done only when the job is over.
TEST(WizardPacking, TheWindowWaitsForThePackingJob) {
  // Builds its own set of parts instead of using the fixture, because the job runner must be one
  // that keeps the job until RunNext is called.
  TempDir dir;
  const std::string src = dir.File("src");
  std::filesystem::create_directory(src);
  WriteFile(src + "/a.txt", "a");
  AppState state;
  testing::FakeMainWindowParts main;
  RecordingPanel panel;
  FakeDialogs dialogs;
  testing::FakeArchiveChooser chooser;
  testing::FakeHtxBooks books;
  testing::FakeEncodingChoices encoding;
  testing::FakeArchiveHost host;
  testing::HeldJobRunner held;
  CreateWizard wizard{state, main, panel, dialogs, chooser, books, encoding, host, held};
  main.create.SetStep(CreateStep::kChooseDirectory, "Step One");
  wizard.DirectoryChanged(dir.path());
  wizard.ChooseOption(1);
  wizard.Next();
  panel.SetText("Text2", "held");
  wizard.Next();
  wizard.AddPickedFiles(src, {"a.txt"});
  // In ZIP mode picking the files has already led to Step Four, so this single Next starts the
  // packing.
  wizard.Next();
  EXPECT_TRUE(wizard.Packing());
  EXPECT_EQ(main.create.Step(), CreateStep::kPacking);
  EXPECT_EQ(main.create.StepText(), "Step Five - Compressing files, please wait.");
  // Neither call may have an effect now: the panel stays open, one job is waiting rather than two,
  // and no listing is shown.
  wizard.Next();
  wizard.Cancel();
  EXPECT_TRUE(main.create.shown);
  EXPECT_EQ(held.HeldCount(), 1u);
  EXPECT_EQ(host.listings, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("held.zip")));
  // Runs the held job here, and with it the move to Done, so the checks below need no waiting.
  ASSERT_TRUE(held.RunNext());
  EXPECT_FALSE(wizard.Packing());
  EXPECT_EQ(main.create.StepText(), "Done.   ");
  EXPECT_EQ(main.create.next_caption, "&Finish");
  EXPECT_EQ(testing::ZipNames(dir.File("held.zip")), (std::vector<std::string>{"a.txt"}));
  wizard.Next();
  EXPECT_EQ(host.listings, 1);
}

}  // namespace
}  // namespace mimkelv
