/*
 * Covers two jobs: sending a choice on the creation panel to its next step, and encoding a file
 * into an output beside it. The routing tests set up a fake form, call RouteCreationChoice
 * directly and look at what the form, the dialogs and the recording Routes object hold afterwards.
 * The encoding tests compare computed output paths and then write real files in a temporary
 * directory.
 */
#include "encode/encode_choices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_controls.h"
#include "base/file_ops.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class Routes : public CreationRoutes {
 public:
  void OpenChooser(const ChooserSetup& s) override { chooser.push_back(s); }
  void StartPictureBookWizard(bool pics) override { wizard.push_back(pics); }
  std::vector<ChooserSetup> chooser;
  std::vector<bool> wizard;
};

// Only the captions differ between the two sets; the button numbers are the same and skip 3, so
// the fourth caption goes to Option2(4). The picture and frames are made visible so that a test
// can see them being hidden.
void ShowSet(testing::FakeFormView& v, bool encoding) {
  const char* enc[] = {"Create a UUE encoded file", "Create a MIME encoded file",
                       "Create an XXEncoded file", "Create a yEncoded file"};
  const char* htx[] = {"Make an HTX of misc. files", "Make a PICS file from pictures only",
                       "Make an HTX file from pictures only", "Explain to me these 3 options"};
  const int index[] = {0, 1, 2, 4};
  for (int k = 0; k < 4; ++k) {
    v.SetText("Option2(" + std::to_string(index[k]) + ")", encoding ? enc[k] : htx[k]);
  }
  for (const char* n : {"Picture4", "Frame1", "Frame2"}) v.SetVisible(n, true);
}

TEST(RouteCreationChoiceTest, EncodingSetOpensTheChooserWithTheCaption) {
  const std::pair<int, const char*> cases[] = {{0, "Create a UUE encoded file"},
                                               {1, "Create a MIME encoded file"},
                                               {2, "Create an XXEncoded file"},
                                               {4, "Create a yEncoded file"}};
  for (const auto& [i, caption] : cases) {
    testing::FakeFormView main{main_controls::kAll};
    testing::FakeDialogs d;
    Routes r;
    ShowSet(main, true);
    // Filled beforehand, as an empty label would pass the check below without having been cleared.
    main.SetText("Label5", "/home/me/New ZIP or HTX files");
    const std::string name = "Option2(" + std::to_string(i) + ")";
    main.SetChecked(name, true);
    RouteCreationChoice(i, main, d, r);
    EXPECT_EQ(main.Text("Label5"), "") << "the panel's directory goes with the panel";
    ASSERT_EQ(r.chooser.size(), 1u) << i;
    EXPECT_EQ(r.chooser[0].caption, caption);
    EXPECT_EQ(r.chooser[0].dir_height_extra, 100);
    EXPECT_FALSE(main.Checked(name));
    EXPECT_FALSE(main.Visible("Picture4"));
    EXPECT_FALSE(main.Visible("Frame2"));
    EXPECT_TRUE(d.messages.empty());
  }
}

TEST(RouteCreationChoiceTest, HtxSet) {
  testing::FakeFormView main{main_controls::kAll};
  testing::FakeDialogs d;
  Routes r;
  ShowSet(main, false);
  main.SetPath("Dir1", "/home/me/New ZIP or HTX files");
  // Choice 0 copies the Dir1 path to Label5 and leaves Picture4 up. Its checks have to come before
  // the later choices, after which Picture4 is hidden on the same form.
  RouteCreationChoice(0, main, d, r);
  EXPECT_EQ(main.Text("Label5"), "/home/me/New ZIP or HTX files");
  EXPECT_FALSE(main.Visible("Frame1"));
  EXPECT_TRUE(main.Visible("Picture4")) << "the wizard goes on in HTX mode";
  RouteCreationChoice(1, main, d, r);
  RouteCreationChoice(2, main, d, r);
  EXPECT_EQ(r.wizard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(main.Visible("Picture4"));
  RouteCreationChoice(4, main, d, r);
  ASSERT_EQ(d.messages.size(), 3u);
  // rfind with position 0 can match only at the start, so the long texts are compared by their
  // opening words.
  EXPECT_EQ(
      d.messages[0].text.rfind(
          "     HTX files are combinations of HTML files (web pages) and their picture files,", 0),
      0u);
  EXPECT_EQ(d.messages[1].text.rfind("     The second option is to create a PICS file of "
                                     "multiple picture files combined into a single file.",
                                     0),
            0u);
  EXPECT_EQ(d.messages[2].text.rfind("     To make this program even easier to use, if you "
                                     "don't know how to make web pages,",
                                     0),
            0u);
  EXPECT_TRUE(r.chooser.empty());
}

// The ending is cut at the first dot of the file name, so archive.tar.gz gives archive.UUE. Dots
// in directory names do not count, and a name without a dot just gets the new ending.
TEST(EncodeOutputPathTest, Table) {
  struct Case {
    std::string in;
    int kind;
    std::string out;
  } cases[] = {
      {"/mail/cat.jpg", 1, "/mail/cat.UUE"},
      {"/mail/cat.jpg", 2, "/mail/cat.MME"},
      {"/mail/cat.jpg", 3, "/mail/cat.HQX"},
      {"/mail/cat.jpg", 4, "/mail/cat.XXE"},
      {"/mail/archive.tar.gz", 1, "/mail/archive.UUE"},
      {"/a.b/noext", 2, "/a.b/noext.MME"},
      {"/a.b/c.d/e.f", 4, "/a.b/c.d/e.XXE"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeOutputPath(c.in, c.kind), c.out) << c.in;
}

TEST(EncodeTest, LibraryAndYencOutputsLieBesideTheInput) {
  TempDir t;
  std::filesystem::create_directories(t.File("x.y"));
  const std::string in = t.File("x.y/cat.jpg");
  // The 18 bytes are 4 binary ones and 14 of text, and the count comes back as size=18 in the
  // =ybegin line.
  WriteFile(in, std::string("\xff\xd8\xff\xe0 picture bytes", 18));
  for (int kind = 1; kind <= 4; ++kind) {
    EXPECT_EQ(EncodeWithLibrary(in, kind), "Done.") << kind;
    EXPECT_GT(FileSize(EncodeOutputPath(in, kind)), 0) << kind;
  }
  EXPECT_EQ(YencEncodeFile(in), "Done.");
  const std::string ync = ReadFile(t.File("x.y/cat.ync"));
  EXPECT_EQ(ync.rfind("\r\n\r\n=ybegin line=128 size=18 name=cat.jpg\r\n", 0), 0u);
  // A missing input gives a message with its path and must leave no output file behind.
  EXPECT_EQ(EncodeWithLibrary(t.File("missing.bin"), 1),
            "The file could not be encoded: " + t.File("missing.bin"));
  EXPECT_FALSE(FileExists(t.File("missing.UUE")));
}

}  // namespace
}  // namespace mimkelv
