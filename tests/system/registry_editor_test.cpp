/*
 * Drives the registry editor against a fake form, scripted dialogs and a temporary XDG desktop,
 * then reads back box texts, picker state, messages and files. The usual path is Browse, which
 * sets the picker's mode, then Select, which turns the highlighted name into a box text, then
 * SetIntoRegistry, which asks a question and writes. An answer has to be queued in the dialogs
 * before a complete form is set. The picker's filter and the line about the deciding default are
 * tested as free functions, without the editor.
 */
#include "system/registry_editor.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "system/key_file.h"
#include "system/regd_controls.h"
#include "system/system_texts.h"
#include "system/xdg_fixture.h"

namespace mimkelv {
namespace {
namespace t = system_texts;

// Reduces the picker's file list to one optional name, where no value means that nothing is
// highlighted.
class FakeEditorView : public testing::FakeFormView, public RegistryEditorView {
 public:
  FakeEditorView() : FakeFormView(regd_controls::kAll) {}
  std::optional<std::string> HighlightedFile() const override { return highlighted; }
  void SetPickerMode(PickerMode m) override { mode = m; }

  std::optional<std::string> highlighted;
  // Changed only through SetPickerMode, so a test reads here which mode the editor last asked for.
  PickerMode mode = PickerMode::kNone;
};

// Does nothing and reports false. Tests that answer Yes still expect success, so this result alone
// must not make a binding fail.
bool NoUpdate(const std::string&) { return false; }

class RegistryEditorTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so the editor has to stay last: it is
  // given the desk, view and dialogs here. Load runs in the constructor, which lets every fixture
  // test start from an emptied form.
  RegistryEditorTest() : editor(view, dialogs, desk.dirs, NoUpdate) { editor.Load(); }

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    // Joining text and title lets one vector comparison check the number, order and content of the
    // messages. A message without a title ends in a bare "|".
    for (const auto& m : dialogs.messages) out.push_back(m.text + "|" + m.title);
    return out;
  }

  testing::XdgDesk desk;
  FakeEditorView view;
  testing::FakeDialogs dialogs;
  RegistryEditor editor;
};

TEST_F(RegistryEditorTest, LoadingEmptiesTheBoxesAndHidesThePicker) {
  for (const char* box : {regd_controls::kProgramPath, regd_controls::kIconPath,
                          regd_controls::kExtension, regd_controls::kClassName}) {
    // The fixture has already called Load once. Without old values here the checks below would
    // pass even if a second Load did nothing.
    view.SetText(box, "old");
  }
  view.SetVisible(regd_controls::kPicker, true);
  editor.Load();
  for (const char* box : {regd_controls::kProgramPath, regd_controls::kIconPath,
                          regd_controls::kExtension, regd_controls::kClassName}) {
    EXPECT_EQ(view.Text(box), "") << box;
  }
  EXPECT_FALSE(view.Visible(regd_controls::kPicker));
  EXPECT_EQ(view.Text(regd_controls::kPickerHeading), "Choose");
}

TEST_F(RegistryEditorTest, EachBrowseButtonSetsItsHeadingAndPatternAndShowsThePicker) {
  const struct {
    PickerMode mode;
    const char* heading;
  } cases[] = {{PickerMode::kProgram, "Choose a program"},
               {PickerMode::kIcon, "Choose an icon"},
               {PickerMode::kFileType, "Select a file type"}};
  for (const auto& k : cases) {
    // Closes the picker left open by the case before, so the visibility check proves that this
    // Browse opened it. In the first round it is called with no picker open.
    editor.CancelPicker();
    editor.Browse(k.mode);
    EXPECT_EQ(view.Text(regd_controls::kPickerHeading), k.heading);
    EXPECT_EQ(view.mode, k.mode);
    EXPECT_TRUE(view.Visible(regd_controls::kPicker));
  }
}

// Programs go by the executable flag and not by the ending: "view" with the flag is shown,
// "view.exe" without it is not. Icons go by the ending in either case and ignore the flag, so
// "a.PNG" and an executable "a.svg" both pass. A file type may come from a file without an
// extension, which Select then refuses.
TEST(PickerPatternTest, ProgramsAreExecutablesIconsArePicturesAndTypesAreAnyFile) {
  const struct {
    PickerMode mode;
    const char* name;
    bool executable;
    bool shown;
  } cases[] = {
      {PickerMode::kProgram, "view", true, true},
      {PickerMode::kProgram, "view.exe", false, false},
      {PickerMode::kIcon, "a.ico", false, true},
      {PickerMode::kIcon, "a.PNG", false, true},
      {PickerMode::kIcon, "a.svg", true, true},
      {PickerMode::kIcon, "a.jpg", false, false},
      {PickerMode::kFileType, "README", false, true},
      {PickerMode::kFileType, "x.zip", true, true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(PickerShows(k.mode, k.name, k.executable), k.shown) << k.name;
  }
}

// Programs and icons give the folder, a separator and the name, while a file type gives only what
// follows the last dot: "a.tar.gz" becomes "gz", and "notes.TXT" keeps its capitals as "TXT".
TEST_F(RegistryEditorTest, SelectFillsTheBoxOfThePickersMode) {
  const struct {
    PickerMode mode;
    const char* name;
    const char* box;
    std::string expected;
  } cases[] = {
      {PickerMode::kProgram, "view.exe", regd_controls::kProgramPath, "/tools/view.exe"},
      {PickerMode::kIcon, "v.ico", regd_controls::kIconPath, "/tools/v.ico"},
      {PickerMode::kFileType, "notes.TXT", regd_controls::kExtension, "TXT"},
      {PickerMode::kFileType, "a.tar.gz", regd_controls::kExtension, "gz"},
  };
  for (const auto& k : cases) {
    editor.Browse(k.mode);
    view.SetPath(regd_controls::kDirList, "/tools");
    view.highlighted = k.name;
    editor.Select();
    EXPECT_EQ(view.Text(k.box), k.expected) << k.name;
    EXPECT_FALSE(view.Visible(regd_controls::kPicker)) << k.name;
  }
  // The first case set this class name, the bare file name of the picked program. The icon and
  // type picks after it must leave it alone.
  EXPECT_EQ(view.Text(regd_controls::kClassName), "view.exe");
  // A root directory keeps its one separator.
  editor.Browse(PickerMode::kProgram);
  view.SetPath(regd_controls::kDirList, "/");
  view.highlighted = "prog";
  editor.Select();
  EXPECT_EQ(view.Text(regd_controls::kProgramPath), "/prog");
  EXPECT_TRUE(dialogs.messages.empty());
}

// Select puts the file where Browse asked for it, whatever the heading shows meanwhile.
TEST_F(RegistryEditorTest, SelectFollowsTheBrowseNotTheHeading) {
  editor.Browse(PickerMode::kIcon);
  view.SetText(regd_controls::kPickerHeading, t::kChooseProgram);
  view.SetPath(regd_controls::kDirList, "/tools");
  view.highlighted = "v.ico";
  editor.Select();
  EXPECT_EQ(view.Text(regd_controls::kIconPath), "/tools/v.ico");
  EXPECT_EQ(view.Text(regd_controls::kProgramPath), "");
}

TEST_F(RegistryEditorTest, SelectWithoutAFileOrWithoutAnExtensionSaysSoAndStays) {
  // Nothing is highlighted at this point, so the first Select has no file to take. The picker
  // stays open, and the next Browse only changes its mode.
  editor.Browse(PickerMode::kProgram);
  editor.Select();
  editor.Browse(PickerMode::kFileType);
  view.SetPath(regd_controls::kDirList, "/docs");
  view.highlighted = "README";
  // An earlier value in the box shows that a refused Select keeps the old text and does not clear
  // it.
  view.SetText(regd_controls::kExtension, "txt");
  editor.Select();
  EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(t::kNoFileSelected) + "|",
                                                  std::string(t::kNoExtension) + "|"}));
  EXPECT_TRUE(view.Visible(regd_controls::kPicker));
  EXPECT_EQ(view.Text(regd_controls::kExtension), "txt");
}

TEST_F(RegistryEditorTest, SettingNeedsAProgramAndAnExtension) {
  const struct {
    const char* program;
    const char* extension;
  } cases[] = {{"", ""}, {"/tools/view.exe", ""}, {"", "txt"}};
  for (const auto& k : cases) {
    view.SetText(regd_controls::kProgramPath, k.program);
    view.SetText(regd_controls::kExtension, k.extension);
    // Messages pile up over the cases and are cleared to compare one at a time. Questions are not
    // cleared, because an incomplete form must be turned away before any question is asked.
    dialogs.messages.clear();
    editor.SetIntoRegistry();
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(t::kFillInFirst) + "|"});
    EXPECT_TRUE(dialogs.questions.empty());
  }
}

TEST_F(RegistryEditorTest, NoToTheQuestionWritesNothing) {
  view.SetText(regd_controls::kProgramPath, desk.program);
  view.SetText(regd_controls::kClassName, "view.exe");
  // The leading dot is taken off and the case kept: ".TXT" becomes "TXT" in the box, and the
  // question puts the dot back. The box is tidied even though the answer is No.
  view.SetText(regd_controls::kExtension, ".TXT");
  dialogs.answers = {Answer::kNo};
  editor.SetIntoRegistry();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].text,
            "Are you sure you wish to open .TXT files with " + desk.program +
                " when you double click on them?");
  EXPECT_EQ(dialogs.questions[0].title, "Ok?");
  EXPECT_EQ(dialogs.last_buttons, Buttons::kYesNo);
  EXPECT_EQ(view.Text(regd_controls::kExtension), "TXT");
  EXPECT_TRUE(dialogs.messages.empty());
  // The desk itself creates only "sys" and "tools", so a "data" or "config" folder would mean that
  // something was written.
  EXPECT_FALSE(desk.Exists("data"));
  EXPECT_FALSE(desk.Exists("config"));
}

TEST_F(RegistryEditorTest, YesBindsTheTypeAndSaysWhichDefaultWins) {
  view.SetText(regd_controls::kProgramPath, desk.program);
  view.SetText(regd_controls::kClassName, "view.exe");
  view.SetText(regd_controls::kExtension, "txt");
  dialogs.answers = {Answer::kYes};
  editor.SetIntoRegistry();
  EXPECT_EQ(Messages(), std::vector<std::string>{"This has succeeded|Yea"});
  // The desk's glob list gives *.txt to text/plain with weight 50 and to text/x-other with weight
  // 40. The higher weight wins, hence the type named in this line.
  EXPECT_EQ(view.Text(regd_controls::kDefaultLine), ".txt files (text/plain) open with view.exe; " +
                                                        desk.tmp.File("config/mimeapps.list") +
                                                        " decides it.");
}

TEST_F(RegistryEditorTest, AFailedStepSaysNea) {
  // A plain file named "config" keeps the folder for mimeapps.list from being created, which makes
  // the binding fail partway. It has to be in place before SetIntoRegistry runs.
  desk.Write("config", "a file where the folder should be");
  view.SetText(regd_controls::kProgramPath, desk.program);
  view.SetText(regd_controls::kClassName, "view.exe");
  view.SetText(regd_controls::kExtension, "txt");
  dialogs.answers = {Answer::kYes};
  editor.SetIntoRegistry();
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "This did not succeed. Check your values and try again|Nea"});
  // The desktop entry is still there after the failure: a failed binding is not rolled back.
  EXPECT_TRUE(desk.Exists("data/applications/mimkelv-view.exe.desktop"));
}

TEST_F(RegistryEditorTest, TheZipShortcutFillsTheBoxesAndWritesNothing) {
  const struct {
    const char* icon_content;  // nullptr: no 2zip.ico
    bool icon_taken;
  } cases[] = {{nullptr, false}, {"", false}, {"\x00\x00\x01\x00", true}};
  for (const auto& k : cases) {
    // Each case gets a fresh folder to look for the icon in, so no icon carries over. It is
    // separate from the fixture's desk, which is checked for writes at the end.
    testing::XdgDesk app;
    // The length is given outright because the content starts with a zero byte, where a plain C
    // string would end. It is 4 * 1 = 4 bytes when the icon should be taken and 4 * 0 = 0
    // otherwise, so an empty icon file counts as no icon.
    if (k.icon_content) app.Write("2zip.ico", std::string(k.icon_content, 4 * k.icon_taken));
    editor.OpenForZip("/opt/mk/bin/mimkelv", app.tmp.path());
    EXPECT_EQ(view.Text(regd_controls::kProgramPath), "/opt/mk/bin/mimkelv");
    // The shortcut puts the whole path into the class name, where picking a program puts only its
    // file name.
    EXPECT_EQ(view.Text(regd_controls::kClassName), "/opt/mk/bin/mimkelv");
    EXPECT_EQ(view.Text(regd_controls::kIconPath), k.icon_taken ? app.tmp.File("2zip.ico") : "");
    EXPECT_EQ(view.Text(regd_controls::kExtension), "ZIP");
    EXPECT_FALSE(view.Visible(regd_controls::kPicker));
    EXPECT_EQ(view.Text(regd_controls::kDefaultLine),
              "No program is set yet for .zip files (application/zip).");
  }
  EXPECT_FALSE(desk.Exists("data"));
  EXPECT_FALSE(desk.Exists("config"));
}

TEST_F(RegistryEditorTest, TheZipShortcutWithoutAnIconGivesTheProgramsOwnIcon) {
  // The desk's top folder holds no 2zip.ico, so the icon box stays empty and the entry has to fall
  // back on a generic icon.
  editor.OpenForZip(desk.program, desk.tmp.path());
  dialogs.answers = {Answer::kYes};
  editor.SetIntoRegistry();
  EXPECT_EQ(Messages(), std::vector<std::string>{"This has succeeded|Yea"});
  const auto entry = FindDesktopEntry(desk.dirs, DesktopFileId(desk.program));
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->icon, "application-x-executable");  // a generic icon the theme has
  EXPECT_EQ(entry->exec, (std::vector<std::string>{desk.program, "%f"}));
}

TEST(WinningDefaultTest, SaysWhichFileDecidesAndWhichOverridesTheUsersChoice) {
  testing::XdgDesk desk;
  // Writes the user's mimeapps.list that the cases below read, so the test stops here if it fails.
  ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", "", desk.dirs, NoUpdate));
  desk.Write("sys/applications/other.desktop",
             "[Desktop Entry]\nType=Application\nName=Other Editor\nExec=other %f\n");
  const std::string user_list = desk.tmp.File("config/mimeapps.list");
  const std::string kde_list = desk.tmp.File("config/kde-mimeapps.list");
  desk.Write("config/kde-mimeapps.list", "[Default Applications]\ntext/plain=other.desktop;\n");
  // The KDE list is on disk for every case but counts only when "kde" is among the desktops. The
  // others separate a known type without a program (zip), an extension without a type (qqq), and
  // one that cannot be an extension (a/b), which gives an empty line.
  const struct {
    std::vector<std::string> desktops;
    const char* extension;
    std::string line;
  } cases[] = {
      {{}, "TXT",
       ".txt files (text/plain) open with view.exe; " + user_list +
           " decides it."},
      {{"kde"}, "txt",
       ".txt files (text/plain) open with Other Editor: " + kde_list +
           " overrides the choice in " + user_list + "."},
      {{"kde"}, "zip", "No program is set yet for .zip files (application/zip)."},
      {{}, "qqq", "No file type is known yet for .qqq files."},
      {{}, "a/b", ""},
  };
  for (const auto& k : cases) {
    desk.dirs.desktops = k.desktops;
    EXPECT_EQ(WinningDefaultLine(desk.dirs, k.extension), k.line) << k.extension;
  }
  // A system list that names another program does not override the user's own.
  desk.dirs.desktops.clear();
  desk.Write("etc/mimeapps.list", "[Default Applications]\ntext/plain=other.desktop;\n");
  EXPECT_EQ(WinningDefaultLine(desk.dirs, "txt"),
            ".txt files (text/plain) open with view.exe; " + user_list +
                " decides it.");
}

TEST(ExplainEditorTest, TheMessageOpensWithTheEditorsPurpose) {
  testing::FakeDialogs dialogs;
  ExplainEditor(dialogs);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.starts_with(
      "    This program comes with a little editor to set up programs as the default programs "
      "for certain types of files."));
  EXPECT_NE(dialogs.messages[0].text.find(".txt"), std::string::npos);
}

}  // namespace
}  // namespace mimkelv
