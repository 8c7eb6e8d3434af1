/*
 * Walks the wizard that creates a ZIP or HTX file through its steps, using a fake main view and
 * real files. Next carries it forward: it accepts the folder, checks the typed name, waits for
 * picked files, packs them and, at the end, finishes. The choice of option decides between ZIP and
 * HTX, which differ in extension, messages, file pattern and the viewer sizing before an HTX file
 * is packed. Tests follow progress through the text of Label4 and the shared AppState, which
 * carries folder, name and password from step to step.
 */
#include "archive/create_wizard.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/archive_listing.h"
#include "archive/listing_view_fake.h"
#include "archive/zip_fixtures.h"
#include "fakes/fake_archive_hooks.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_main_view.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::FakeMainView;
using testing::TempDir;
using testing::WriteFile;

class RecordingPanel : public WizardPanel {
 public:
  void SetWizardFileNames(const std::vector<std::string>& n) override { names = n; }
  // Copies the characters into a string, since a string_view does not keep its text alive after
  // the call.
  void SetDefaultButton(std::string_view n) override { default_button = n; }
  std::vector<std::string> names;
  std::string default_button;
};

// Stands in for the viewer in which the user sizes an HTX book. Opening it records the page and
// sets a width at once, as if the user had finished, so that the next Next finds a size and can
// pack.
class SizingBooks : public testing::FakeHtxBooks {
 public:
  void OpenSizingViewer(const std::string& page) override {
    sized.push_back(page);
    width = 9000;  // the user sized the viewer
  }
  // The geometry file comes from a work folder of the viewer's, never from the pages' folder.
  std::string WriteBookGeometry() override {
    // Does not fail when the folder exists already, so a second call simply writes the file again.
    std::filesystem::create_directories(work.path() + "/geometry");
    const std::string path = work.path() + "/geometry/index.r29";
    WriteFile(path, "geometry");
    return path;
  }
  // Lives as long as the fixture, so the geometry file is still there when the wizard packs it
  // after WriteBookGeometry has returned.
  TempDir work;
};

// Sets up a wizard standing at Step One in a temporary folder. Picture4 is made visible and the
// star stopped, the opposite of how Finish and Cancel leave them, so a test can see that those
// calls restore the main screen.
class Wizard : public ::testing::Test {
 protected:
  void SetUp() override {
    view.SetText("Label2", "Creating a new regular ZIP file");
    view.SetText("Label4", "Step One - Select a directory to create the new ZIP file in");
    view.SetVisible("Picture4", true);
    view.star_running = false;
    wizard.DirectoryChanged(dir.path());
  }
  void PickZipMode() { wizard.ChooseOption(1); }
  // HTX mode takes two calls: the option first, then the choice to build from loose files.
  void PickHtxMode() {
    wizard.ChooseOption(2);
    wizard.StartHtxOfMiscFiles();
  }
  // Runs Step One and types a name (and password) for Step Two.
  void ThroughStepTwo(const std::string& name, const std::string& password = {}) {
    // The first Next leaves Step One and the second judges what was typed in between. A refused
    // name therefore leaves the wizard in Step Two.
    wizard.Next();
    view.SetText("Text2", name);
    view.SetText("Text3", password);
    wizard.Next();
  }
  std::string Step() const { return view.Text("Label4"); }

  TempDir dir;
  AppState state;
  FakeMainView view;
  RecordingPanel panel;
  FakeDialogs dialogs;
  testing::FakeArchiveChooser chooser;
  SizingBooks books;
  testing::FakeEncodingChoices encoding;
  testing::FakeArchiveHost host;
  CreateWizard wizard{state, view, panel, dialogs, chooser, books, encoding, host};
};

// The extension is added when it is missing and recognized in any case, so "report" becomes
// report.zip while "Report.ZIP" stays as typed. In HTX mode a .zip ending is refused, as is an
// empty name in both modes.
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
    // Puts the step text back, because the previous case ended in Step Two or Step Three and each
    // case has to begin at Step One.
    view.SetText("Label4", "Step One - Select a directory to create the new ZIP file in");
    state.SelectedName.clear();
    dialogs.messages.clear();
    c.htx ? PickHtxMode() : PickZipMode();
    ThroughStepTwo(c.typed);
    if (c.selected) {
      EXPECT_EQ(state.SelectedName, c.selected) << c.typed;
      EXPECT_EQ(Step().substr(0, 10), "Step Three");
      EXPECT_EQ(panel.default_button, "cmdAddToList");
    } else {
      EXPECT_EQ(state.SelectedName, "") << c.typed;
      EXPECT_EQ(Step().substr(0, 8), "Step Two");
      ASSERT_EQ(dialogs.messages.size(), 1u);
      // Searching backwards from position 0 can match only at the start, so the table needs just
      // the beginning of each message.
      EXPECT_EQ(dialogs.messages[0].text.rfind(c.message, 0), 0u) << dialogs.messages[0].text;
    }
  }
}

// The extension is added before the folder is searched, so typing "taken" finds taken.zip. The box
// is emptied and given the focus for another try, and no name is stored.
TEST_F(Wizard, AnExistingNameIsRefusedAndTheBoxEmptied) {
  WriteFile(dir.File("taken.zip"), "x");
  PickZipMode();
  ThroughStepTwo("taken");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "A file called taken.zip already exists in this directory, type a different filename "
            "or click Cancel to start over again and choose a different directory.");
  EXPECT_EQ(view.Text("Text2"), "");
  EXPECT_EQ(view.focus, "Text2");
  EXPECT_EQ(state.SelectedName, "");
}

// Joining the root folder and a name must give one slash, not "//name.zip". The name is set by
// hand, so nothing is written to the root.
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
  // With no files picked, Next reports it and goes no further, so the same step can continue
  // below.
  wizard.Next();  // Step Three without files
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "You must select files to copy and compress into a ZIP file or click Cancel to quit.");
  wizard.AddToList();
  ASSERT_EQ(chooser.modes.size(), 1u);
  EXPECT_EQ(chooser.modes[0].caption, "Select files to copy into a new ZIP file");
  // AddToList leaves a callback in the chooser, and calling it plays the user's choice. A second
  // choice is appended to the first, which gives three files in the order picked.
  chooser.picked(src, {"a.txt", "b.txt"});
  wizard.AddToList();
  chooser.picked(src, {"c.txt"});
  EXPECT_EQ(panel.names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(wizard.WizardFilePaths().back(), src + "/c.txt");
  EXPECT_EQ(Step(), "Step Four - Copy files into the zip file and compress them.");
  wizard.Next();
  EXPECT_EQ(Step(), "Done.   ");
  EXPECT_EQ(view.Text("Command1"), "&Finish");
  EXPECT_EQ(view.Left("Command2"), kOutOfViewLeft);
  // Listing writes ArchiveEncrypted into the state it is given, so a copy keeps the wizard's own
  // state as it was.
  AppState probe = state;
  testing::RecordingListing listing;
  ASSERT_TRUE(ListArchiveSummary(probe, listing));
  EXPECT_EQ(listing.rows.size(), 3u);
  EXPECT_EQ(probe.ArchiveEncrypted, 1);

  // The same button now finishes: the new archive is listed once, and the password and the file
  // names are cleared so that they do not reach the next run.
  wizard.Next();  // Finish
  EXPECT_EQ(host.listings, 1);
  EXPECT_EQ(state.ArchivePassword, "");
  EXPECT_FALSE(view.Visible("Picture4"));
  EXPECT_TRUE(view.star_running);
  EXPECT_TRUE(panel.names.empty());
}

// The first Next after picking files opens the viewer on the first page and stays in Step Four;
// the second finds a width and packs. The geometry file is added last, under its bare name.
TEST_F(Wizard, HtxRunSizesTheViewerOnceThenPacksTheGeometryFile) {
  const std::string pages = dir.File("pages");
  std::filesystem::create_directory(pages);
  WriteFile(pages + "/p1.htm", "<p>1</p>");
  WriteFile(pages + "/p2.htm", "<p>2</p>");
  // Bears the same name as the geometry file. It must survive, which would fail if the geometry
  // were written beside the pages.
  WriteFile(pages + "/index.r29", "the user's own");
  PickHtxMode();
  ThroughStepTwo("book");
  wizard.AddToList();
  EXPECT_EQ(chooser.modes.back().caption, "Select .htm or .html files to copy into a new HTX file");
  EXPECT_EQ(chooser.modes.back().pattern, "*.htm;*.html");
  chooser.picked(pages, {"p1.htm", "p2.htm"});
  wizard.Next();
  EXPECT_EQ(books.sized, (std::vector<std::string>{pages + "/p1.htm"}));
  EXPECT_EQ(Step().substr(0, 8), "Step Fou");
  wizard.Next();
  EXPECT_EQ(books.sized.size(), 1u);
  EXPECT_EQ(Step(), "Done.   ");
  EXPECT_EQ(testing::ZipNames(dir.File("book.htx")),
            (std::vector<std::string>{"p1.htm", "p2.htm", "index.r29"}));
  EXPECT_EQ(testing::ReadFile(pages + "/index.r29"), "the user's own");
}

// Option 3 only explains, in four messages, and option 4 leaves the wizard as Cancel does.
TEST_F(Wizard, OptionChoicesAndCancel) {
  wizard.ChooseOption(3);
  ASSERT_EQ(dialogs.messages.size(), 4u);
  EXPECT_EQ(dialogs.messages[0].text.rfind(
                "    A ZIP file is a compressed file of files in any format,", 0),
            0u);
  EXPECT_EQ(dialogs.messages[3].text.rfind(
                "    And because PICS files use no additional compression,", 0),
            0u);
  // A width left from an earlier book must not count as a sizing for the next one, so choosing an
  // option resets it to 0.
  books.width = 5;
  wizard.ChooseOption(1);
  EXPECT_EQ(books.width, 0);
  EXPECT_FALSE(view.Checked("Opti(1)"));
  EXPECT_EQ(view.Text("Label5"), dir.path());
  EXPECT_FALSE(view.Visible("Frame1"));
  wizard.Cancel();
  EXPECT_FALSE(view.Visible("Picture4"));
  EXPECT_EQ(view.Text("Label5"), "");
  EXPECT_TRUE(view.star_running);
  // Cancel has just restored the main screen; setting both back lets the effect of option 4 be
  // seen.
  view.SetVisible("Picture4", true);
  view.star_running = false;
  wizard.ChooseOption(4);
  EXPECT_FALSE(view.Visible("Picture4"));
  EXPECT_TRUE(view.star_running);
}

}  // namespace
}  // namespace mimkelv
