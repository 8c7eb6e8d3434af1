/*
 * Checks where a press on the creation panel's encoding frame leads, how an encoded file is named,
 * and that the encoders write real files. The routing tests prepare a fake main window with
 * ShowSet, call RouteCreationChoice, then read the outcome from three recorders: the window, the
 * dialogs and Routes. The encoder tests run on files in a temporary directory and compare the
 * returned message as well as what lies on disk.
 */
#include "encode/encode_choices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/file_ops.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_main_window_parts.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Keeps the two routes in separate vectors, so a test can show that one was taken and the other
// was not. The wizard's entries are its pics argument in call order.
class Routes : public CreationRoutes {
 public:
  void OpenChooser(const ChooserSetup& s) override { chooser.push_back(s); }
  void StartPictureBookWizard(bool pics) override { wizard.push_back(pics); }
  std::vector<ChooserSetup> chooser;
  std::vector<bool> wizard;
};

// Puts the window in the state just before a press: everything visible, and captions that agree
// with the set. No choice is ticked, so a test that needs a tick sets it afterwards.
void ShowSet(testing::FakeMainWindowParts& main, bool encoding) {
  const char* enc[] = {"Create a UUE encoded file", "Create a MIME encoded file",
                       "Create an XXEncoded file", "Create a yEncoded file"};
  const char* htx[] = {"Make an HTX of misc. files", "Make a PICS file from pictures only",
                       "Make an HTX file from pictures only", "Explain to me these 3 options"};
  // The frame has no choice 3, so the fourth caption (k = 3) lands on choice 4.
  const int index[] = {0, 1, 2, 4};
  for (int k = 0; k < 4; ++k) main.create.encoding_captions[index[k]] = encoding ? enc[k] : htx[k];
  main.create.encoding_set = encoding ? EncodingChoiceSet::kEncoders : EncodingChoiceSet::kHtx;
  main.create.shown = main.create.option_frame_shown = main.create.encoding_frame_shown = true;
}

TEST(RouteCreationChoiceTest, EncodingSetOpensTheChooserWithTheCaption) {
  const struct {
    int i;
    const char* caption;
    ChooserMode mode;
    // The encoder's number, which is not the choice's index: choice 2 expects kind 4. The yEnc
    // case has a mode of its own and expects 0 here.
    int kind;
  } cases[] = {{0, "Create a UUE encoded file", ChooserMode::kEncode, 1},
               {1, "Create a MIME encoded file", ChooserMode::kEncode, 2},
               {2, "Create an XXEncoded file", ChooserMode::kEncode, 4},
               {4, "Create a yEncoded file", ChooserMode::kYenc, 0}};
  for (const auto& [i, caption, mode, kind] : cases) {
    testing::FakeMainWindowParts main;
    testing::FakeDialogs d;
    Routes r;
    ShowSet(main, true);
    // Filled beforehand, because the empty line expected below would otherwise prove nothing.
    main.status_line = "/home/me/New ZIP or HTX files";
    main.create.encoding_checked[i] = true;
    RouteCreationChoice(i, main, d, r);
    EXPECT_EQ(main.status_line, "") << "the panel's directory goes with the panel";
    // An ASSERT, since the lines after it read chooser[0], which must exist.
    ASSERT_EQ(r.chooser.size(), 1u) << i;
    EXPECT_EQ(r.chooser[0].caption, caption);
    EXPECT_EQ(r.chooser[0].mode, mode) << i;
    EXPECT_EQ(r.chooser[0].encode_kind, kind) << i;
    EXPECT_EQ(r.chooser[0].dir_height_extra, 100);
    EXPECT_FALSE(main.create.encoding_checked[i]);
    EXPECT_FALSE(main.create.shown);
    EXPECT_FALSE(main.create.encoding_frame_shown);
    EXPECT_TRUE(d.messages.empty());
  }
}

// A press acts on the set that the frame shows, not on the captions read back: each set is given
// the other set's captions.
TEST(RouteCreationChoiceTest, ThePressFollowsTheSetNotTheCaptions) {
  for (const bool encoding : {true, false}) {
    for (const int i : {0, 1, 2, 4}) {
      testing::FakeMainWindowParts main;
      testing::FakeDialogs d;
      Routes r;
      ShowSet(main, !encoding);
      // Replaces the set that ShowSet chose and leaves its captions, so the two now disagree.
      main.create.encoding_set = encoding ? EncodingChoiceSet::kEncoders : EncodingChoiceSet::kHtx;
      RouteCreationChoice(i, main, d, r);
      EXPECT_EQ(r.chooser.size(), encoding ? 1u : 0u) << i;
      // In the HTX set, choices 1 and 2 reach the wizard and choice 4 gives the three messages.
      // Choice 0 leaves all three counts at zero.
      EXPECT_EQ(r.wizard.size(), !encoding && (i == 1 || i == 2) ? 1u : 0u) << i;
      EXPECT_EQ(d.messages.size(), !encoding && i == 4 ? 3u : 0u) << i;
    }
  }
}

// One window takes all four presses, so the recorders add up and the order matters: the panel must
// still be shown after choice 0, and only the wizard choices that follow hide it.
TEST(RouteCreationChoiceTest, HtxSet) {
  testing::FakeMainWindowParts main;
  testing::FakeDialogs d;
  Routes r;
  ShowSet(main, false);
  main.create.dir = "/home/me/New ZIP or HTX files";
  RouteCreationChoice(0, main, d, r);
  EXPECT_EQ(main.status_line, "/home/me/New ZIP or HTX files");
  EXPECT_FALSE(main.create.option_frame_shown);
  EXPECT_FALSE(main.create.encoding_frame_shown);
  EXPECT_TRUE(main.create.shown) << "the wizard goes on in HTX mode";
  RouteCreationChoice(1, main, d, r);
  RouteCreationChoice(2, main, d, r);
  EXPECT_EQ(r.wizard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(main.create.shown);
  RouteCreationChoice(4, main, d, r);
  ASSERT_EQ(d.messages.size(), 3u);
  // rfind with position 0 can match only at the start, so a result of 0 means the message begins
  // with this text.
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
  // Only an extension in the last path component is replaced: archive.tar.gz becomes archive.UUE,
  // while noext keeps its name and gains .MME although its folder a.b has a dot.
  for (const auto& c : cases) EXPECT_EQ(EncodeOutputPath(c.in, c.kind), c.out) << c.in;
}

TEST(EncodeTest, LibraryAndYencOutputsLieBesideTheInput) {
  TempDir t;
  // The dot in the folder's name must not be taken for the start of an extension.
  std::filesystem::create_directories(t.File("x.y"));
  const std::string in = t.File("x.y/cat.jpg");
  // Four picture bytes and 14 characters of text make 18, the size that the =ybegin line must
  // state.
  WriteFile(in, std::string("\xff\xd8\xff\xe0 picture bytes", 18));
  for (int kind = 1; kind <= 4; ++kind) {
    EXPECT_EQ(EncodeWithLibrary(in, kind), "Done.") << kind;
    EXPECT_GT(FileSize(EncodeOutputPath(in, kind)), 0) << kind;
  }
  EXPECT_EQ(YencEncodeFile(in), "Done.");
  const std::string ync = ReadFile(t.File("x.y/cat.ync"));
  EXPECT_EQ(ync.rfind("\r\n\r\n=ybegin line=128 size=18 name=cat.jpg\r\n", 0), 0u);
  // A missing input is reported through the returned text, and no output file may be left behind.
  EXPECT_EQ(EncodeWithLibrary(t.File("missing.bin"), 1),
            "The file could not be encoded: " + t.File("missing.bin"));
  EXPECT_FALSE(FileExists(t.File("missing.UUE")));
}

}  // namespace
}  // namespace mimkelv
