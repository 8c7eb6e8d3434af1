/*
 * Runs ArchiveWindowLogic on real ZIP files in a temporary directory, with fakes for the window,
 * host, dialogs, shell, program and chooser that keep what they were told. A test builds an
 * archive, names it in the shared AppState and calls Open, which unpacks the items into WorkDir
 * and fills the rows; later calls act on the row picked last. Replies to questions are queued in
 * the dialogs before the call that asks. The fixture's own job runner has finished its work when a
 * call returns, while two tests step a held runner by hand to look between jobs.
 */
#include "archive/archive_window_logic.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/listing_view_fake.h"
#include "archive/open_archive_step.h"
#include "archive/zip_fixtures.h"
#include "base/text.h"
#include "fakes/fake_archive_hooks.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "fakes/held_job_runner.h"
#include "platform/console_job_runner.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::FakeProgramControl;
using testing::FakeShell;
using testing::ReadFile;
using testing::RecordingListing;
using testing::TempDir;
using testing::WriteFile;

// Keeps the last value the logic set for each part of the window, not the history, so tests read
// it as they would read the screen.
class FakeWindow : public ArchiveWindowView {
 public:
  void SetTitle(const std::string& t) override { title = t; }
  void SetItemCount(const std::string& t) override { count = t; }
  void SetCompressedText(const std::string& t) override { compressed = t; }
  void SetUncompressedText(const std::string& t) override { uncompressed = t; }
  void SetVisibleRows(const std::vector<std::string>& r, int s) override {
    rows = r;
    selected = s;
  }
  // Cells count from 1 while PickRow counts from 0: the first row has icons[1] and is picked with
  // PickRow(0).
  void SetIconCell(int c, const std::string& p) override { icons[c] = p; }
  void SetScrollBar(bool s, int m, int v) override {
    bar_shown = s;
    bar_max = m;
    bar_value = v;
  }
  void ShowBigIcon(const std::string& p) override { big_icon = p; }
  // An empty path stands for no big icon.
  void HideBigIcon() override { big_icon.clear(); }
  void SetHint(const std::string& t) override { hint = t; }
  void ShowWindow() override { shown = true; }
  void HideWindow() override { shown = false; }

  std::string title, count, compressed, uncompressed, big_icon, hint;
  std::vector<std::string> rows;
  // Starts at -1, like the bar's numbers below, so a value that was never set differs from a real
  // 0.
  int selected = -1;
  // Reading a cell that was never set yields an empty string, the same as a row that has no
  // working copy.
  std::map<int, std::string> icons;
  bool bar_shown = false;
  int bar_max = -1, bar_value = -1;
  bool shown = false;
};

// Progress texts go to a list of their own, so comparing the exact sequence of calls is not
// disturbed by how often a job reports. The fraction is dropped and only the text kept.
class RecordingHost : public testing::FakeArchiveHost {
 public:
  void ResetMainOptions() override { calls.push_back("ResetMainOptions"); }
  void HideOptionsLabel() override { calls.push_back("HideOptionsLabel"); }
  void ShowMainWindow(bool s) override { calls.push_back(s ? "ShowMain" : "HideMain"); }
  void ShowProgress(double, const std::string& t) override { progress.push_back(t); }
  std::vector<std::string> calls, progress;
};

class ArchiveWindowTest : public ::testing::Test {
 protected:
  // WorkDir has to exist before an archive is unpacked into it. The files that go into archives
  // are written to src, so whatever turns up in WorkDir came from the logic or was put there by
  // the test itself.
  void SetUp() override {
    state.SelectedDir = root.path();
    state.SelectedName = "data.zip";
    state.WorkDir = root.File("work");
    state.NoCommandFile = 1;
    std::filesystem::create_directory(state.WorkDir);
    std::filesystem::create_directory(root.File("src"));
  }
  // Each file holds its own name as content, so a later read shows which item it came from. The
  // number has two digits, which keeps name order and number order alike: item02 comes before
  // item10. A failed assertion in here ends this helper only, and the calling test goes on.
  void MakeArchive(int items, const std::string& name = "data.zip") {
    std::vector<std::string> files;
    for (int i = 1; i <= items; ++i) {
      char n[32];
      std::snprintf(n, sizeof n, "item%02d.txt", i);
      WriteFile(root.File(std::string("src/") + n), n);
      files.push_back(root.File(std::string("src/") + n));
    }
    ASSERT_EQ(ZipAdd(root.File(name), files, {}), ZipCode::kOk);
  }
  // Needs at least one visible row, since front() on an empty list is undefined.
  std::string FirstShownName() const { return RowName(window.rows.front()); }

  TempDir root;
  AppState state;
  FakeWindow window;
  RecordingHost host;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeProgramControl program;
  testing::FakeArchiveChooser chooser;
  testing::FakeHtxBooks books;
  ConsoleJobRunner jobs;
  // Declared last because it is built from everything above. Tests change state between calls and
  // expect the logic to see it, so both must share one AppState.
  ArchiveWindowLogic logic{state, window, host, dialogs, shell, program, chooser, books, jobs};
};

TEST_F(ArchiveWindowTest, ScrollBarRules) {
  struct Case {
    int items;
    bool bar;
    int maximum;
  };
  // Ten rows fit in the window, so the bar appears from eleven items on and its maximum is the
  // number of items less ten: 1 for 11, 15 for 25.
  for (const Case c : {Case{10, false, 0}, Case{11, true, 1}, Case{25, true, 15}}) {
    // Each case starts without the archive of the case before, so the count shown is its own.
    std::filesystem::remove(root.File("data.zip"));
    MakeArchive(c.items);
    ASSERT_TRUE(logic.Open());
    EXPECT_EQ(window.bar_shown, c.bar) << c.items;
    if (c.bar) {
      EXPECT_EQ(window.bar_max, c.maximum);
    }
    EXPECT_EQ(window.rows.size(), 10u);
    EXPECT_EQ(FirstShownName(), "item01.txt");
    EXPECT_EQ(window.count, std::to_string(c.items));
    EXPECT_EQ(window.icons[1], state.WorkDir + "/item01.txt");
  }
  // The scroll value is the index of the first visible row: 15 puts item16 at the top and item25,
  // the last, at the bottom.
  logic.Scroll(15);
  EXPECT_EQ(FirstShownName(), "item16.txt");
  EXPECT_EQ(RowName(window.rows.back()), "item25.txt");
  // A second archive starts at its first row.
  state.SelectedName = "Other.Zip";
  MakeArchive(12, "Other.Zip");
  ASSERT_TRUE(logic.Open());
  // The view was left at 15, beyond the maximum of 2 for twelve items, so the position must be
  // reset on opening.
  EXPECT_EQ(window.bar_value, 0);
  EXPECT_EQ(FirstShownName(), "item01.txt");
  // The title is the whole path in lower case, while the file itself is opened under its name as
  // spelled.
  EXPECT_EQ(window.title, ToLowerAscii(root.File("other.zip")));
}

TEST_F(ArchiveWindowTest, RemovingFromElevenHidesTheBarAndShowsAllFromTheFirst) {
  MakeArchive(11);
  ASSERT_TRUE(logic.Open());
  // Scrolled by one, the window shows item02 to item11, so visible row 9 stands for index 10 in
  // the archive.
  logic.Scroll(1);
  logic.PickRow(9);  // item11
  dialogs.answers = {Answer::kYes};
  logic.RemoveSelected();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].text,
            "Are you sure you wish to remove item11.txt from this ZIP file?");
  EXPECT_EQ(dialogs.questions[0].title, "Warning: file erasure alert");
  // With No as the default, a hasty Enter leaves the archive as it is.
  EXPECT_EQ(dialogs.last_default, Answer::kNo);
  EXPECT_FALSE(window.bar_shown);
  EXPECT_EQ(window.rows.size(), 10u);
  // Ten items are left and all fit, so the view must go back to the first. Staying scrolled by one
  // would hide item01 and leave an empty row, with no bar to correct it.
  EXPECT_EQ(FirstShownName(), "item01.txt");
  EXPECT_EQ(testing::ZipNames(root.File("data.zip")).size(), 10u);
}

TEST_F(ArchiveWindowTest, OpenTextItemsInTheEditorAndOthersThroughTheDesktop) {
  // The extension in capitals checks that a text item is recognised whatever its case, and that
  // the copy keeps the spelling of the archive.
  WriteFile(root.File("src/ReadMe.TXT"), "r");
  WriteFile(root.File("src/setup.exe"), "MZ");
  ASSERT_EQ(
      ZipAdd(root.File("data.zip"), {root.File("src/ReadMe.TXT"), root.File("src/setup.exe")}, {}),
      ZipCode::kOk);
  ASSERT_TRUE(logic.Open());
  logic.PickRow(0);
  // A text item shows no big icon; the program picked next does.
  EXPECT_EQ(window.big_icon, "");
  logic.OpenSelectedItem();
  EXPECT_EQ(shell.edited, (std::vector<std::string>{state.WorkDir + "/ReadMe.TXT"}));
  logic.PickRow(1);
  EXPECT_EQ(window.big_icon, state.WorkDir + "/setup.exe");
  logic.OpenSelectedItem();
  EXPECT_EQ(shell.opened, (std::vector<std::string>{state.WorkDir + "/setup.exe"}));
  EXPECT_TRUE(dialogs.messages.empty());
  shell.open_result = false;  // no program for the type: the user is told
  logic.OpenSelectedItem();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "No program on this computer is set up to open setup.exe. Save it where you like and "
            "open it with a program of your choice.");
  // Removing the program takes its big icon away too.
  dialogs.answers.push_back(Answer::kYes);
  logic.RemoveSelected();
  EXPECT_EQ(testing::ZipNames(root.File("data.zip")).size(), 1u);
  EXPECT_EQ(window.big_icon, "");
}

TEST_F(ArchiveWindowTest, RepackDeletesWorkingCopiesOnlyInAnExistingWorkDir) {
  MakeArchive(3);
  ASSERT_TRUE(logic.Open());
  // Stands for a file that was not unpacked from the archive, which repacking must leave where it
  // is.
  WriteFile(state.WorkDir + "/unrelated.txt", "u");
  // Kept because state.WorkDir is about to point elsewhere, while the copies stay here.
  const std::string work = state.WorkDir;
  state.WorkDir = root.File("missing");
  // With WorkDir missing, nothing is deleted and the window stays open, so the user can still get
  // at the copies.
  logic.RepackAndExit();
  EXPECT_TRUE(window.shown);
  EXPECT_TRUE(std::filesystem::exists(work + "/item01.txt"));
  state.WorkDir = work;
  logic.RepackAndExit();
  EXPECT_FALSE(window.shown);
  EXPECT_FALSE(std::filesystem::exists(work + "/item01.txt"));
  EXPECT_TRUE(std::filesystem::exists(work + "/unrelated.txt"));
  EXPECT_EQ(host.calls.back(), "ShowMain");
}

TEST_F(ArchiveWindowTest, RepackAndMoveLeaveTheUsersOwnFilesAlone) {
  MakeArchive(2);
  // Written before Open, so the name is taken when the archive is unpacked. The item itself would
  // contain "item01.txt", so reading "mine" shows that the file was not overwritten.
  WriteFile(state.WorkDir + "/item01.txt", "mine");
  ASSERT_TRUE(logic.Open());
  const std::string target = root.File("target");
  logic.MoveFilesTo(target);
  EXPECT_EQ(ReadFile(state.WorkDir + "/item01.txt"), "mine");
  // The file was there first and does not count as a working copy, so it is neither moved here nor
  // deleted by the repacking below.
  EXPECT_FALSE(std::filesystem::exists(target + "/item01.txt"));
  EXPECT_TRUE(std::filesystem::exists(target + "/item02.txt"));
  // The move took item02 out of WorkDir, so the archive is opened again to give the repacking a
  // copy to delete.
  ASSERT_TRUE(logic.Open());
  logic.RepackAndExit();
  EXPECT_EQ(ReadFile(state.WorkDir + "/item01.txt"), "mine");
  EXPECT_FALSE(std::filesystem::exists(state.WorkDir + "/item02.txt"));
}

TEST_F(ArchiveWindowTest, ExitWithoutRepackingAsksAndKeepsTheCopies) {
  MakeArchive(2);
  ASSERT_TRUE(logic.Open());
  // Refused first, which must leave the window open. The question is asked anew on the second
  // call, where Yes closes it.
  dialogs.answers = {Answer::kNo};
  logic.ExitWithoutRepacking();
  EXPECT_TRUE(window.shown);
  EXPECT_EQ(dialogs.questions[0].text,
            "Are you sure you want to exit leaving these files uncompressed in \n" + state.WorkDir +
                "?\n((You can move the files to a more permanent directory by clicking the \n"
                "move button or repack the contents using the Repack (suitcase) button.))");
  dialogs.answers = {Answer::kYes};
  logic.ExitWithoutRepacking();
  EXPECT_FALSE(window.shown);
  EXPECT_TRUE(std::filesystem::exists(state.WorkDir + "/item02.txt"));
}

TEST_F(ArchiveWindowTest, MovingNeverOverwritesATargetFile) {
  MakeArchive(3);
  ASSERT_TRUE(logic.Open());
  const std::string target = root.File("target/new");
  std::filesystem::create_directories(target);
  WriteFile(target + "/item02.txt", "theirs");
  // The target is given with a slash at its end, which must lead to the same files as without.
  logic.MoveFilesTo(target + "/");
  EXPECT_EQ(ReadFile(target + "/item01.txt"), "item01.txt");
  EXPECT_EQ(ReadFile(target + "/item02.txt"), "theirs");
  // The copy whose name is taken in the target stays behind in WorkDir, so neither version is
  // lost. The others move, and the window still closes.
  EXPECT_TRUE(std::filesystem::exists(state.WorkDir + "/item02.txt"));
  EXPECT_FALSE(std::filesystem::exists(state.WorkDir + "/item01.txt"));
  EXPECT_FALSE(window.shown);
}

TEST_F(ArchiveWindowTest, ClosingRulesByNoCommandFile) {
  MakeArchive(1);
  ASSERT_TRUE(logic.Open());
  // What closing does hangs on NoCommandFile alone: with 3 the program is not ended, with 0 it is,
  // and with 1 the main window comes back.
  state.NoCommandFile = 3;
  logic.Closed();
  EXPECT_EQ(program.ended_now, 0);
  state.NoCommandFile = 0;
  logic.Closed();
  EXPECT_EQ(program.ended_now, 1);
  state.NoCommandFile = 1;
  // Opening has already recorded HideMain, so the list is emptied to leave only what closing adds.
  host.calls.clear();
  logic.Closed();
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"ResetMainOptions", "HideOptionsLabel", "ShowMain"}));
}

TEST_F(ArchiveWindowTest, OpeningTakesOnlyArchiveNames) {
  MakeArchive(1);
  // A real archive under another extension: the name decides, not the content. The refusal comes
  // before any step, so the host hears nothing.
  std::filesystem::copy_file(root.File("data.zip"), root.File("data.txt"));
  state.SelectedName = "data.txt";
  EXPECT_FALSE(logic.Open());
  EXPECT_FALSE(window.shown);
  EXPECT_TRUE(host.calls.empty());
  state.SelectedName = "data.zip";
  EXPECT_TRUE(logic.Open());
  EXPECT_EQ(host.progress, (std::vector<std::string>{"100%"}));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"HideMain"}));
}

TEST_F(ArchiveWindowTest, HintsFollowTheImages) {
  logic.Hint(ArchiveAction::kRepack);
  EXPECT_EQ(window.hint, "Repack the contents of this compressed file and exit");
  // Moving off the images is told as kNone and has to empty the hint.
  logic.Hint(ArchiveAction::kNone);
  EXPECT_EQ(window.hint, "");
}

TEST_F(ArchiveWindowTest, OpenArchiveStepAsksOnceForAProtectedArchive) {
  WriteFile(root.File("src/s.txt"), "s");
  ZipAddOptions pw;
  pw.password = "pw";
  ASSERT_EQ(ZipAdd(root.File("data.zip"), {root.File("src/s.txt")}, pw), ZipCode::kOk);
  RecordingListing summary;
  state.NoCommandFile = 0;
  // A password left from an earlier archive must not be used in place of asking. The typed one
  // replaces it in the state, where Open finds it.
  state.ArchivePassword = "stale";
  dialogs.typed = {std::string("pw")};
  ASSERT_TRUE(OpenArchiveStep(state, summary, dialogs, program));
  EXPECT_EQ(state.NoCommandFile, 1);
  EXPECT_EQ(dialogs.inputs.size(), 1u);
  EXPECT_TRUE(dialogs.last_masked);
  EXPECT_EQ(state.ArchivePassword, "pw");
  // Open asks no further question here, because the step has left the right password behind.
  ASSERT_TRUE(logic.Open());
  EXPECT_EQ(ReadFile(state.WorkDir + "/s.txt"), "s");

  // No value means that the question was cancelled; the step then fails and the program ends.
  dialogs.typed = {std::nullopt};
  EXPECT_FALSE(OpenArchiveStep(state, summary, dialogs, program));
  EXPECT_EQ(program.ended_now, 1);
  // An empty password counts as a cancel too, so the number of endings goes from 1 to 2.
  dialogs.typed = {std::string("")};
  EXPECT_FALSE(OpenArchiveStep(state, summary, dialogs, program));
  EXPECT_EQ(program.ended_now, 2);
}

TEST_F(ArchiveWindowTest, OpenArchiveStepAsksNothingForAPlainArchive) {
  MakeArchive(2);
  RecordingListing summary;
  state.CommandTail = "/un x";
  state.NoCommandFile = 0;
  EXPECT_TRUE(OpenArchiveStep(state, summary, dialogs, program));
  EXPECT_TRUE(dialogs.inputs.empty());
  // For an archive without a password the value stays 0, where the protected one above turned it
  // to 1.
  EXPECT_EQ(state.NoCommandFile, 0);
  EXPECT_EQ(summary.rows.size(), 2u);
}

// The item at index i of the archive, as extracted now.
std::string ItemContent(const std::string& archive, std::int64_t i) {
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  TempDir out;
  std::string written;
  if (!reader || reader->ExtractIndex(i, out.path(), "", &written) != ZipCode::kOk) return "<none>";
  return ReadFile(written);
}

TEST_F(ArchiveWindowTest, SameNamedItemsInDifferentFoldersKeepTheirOwnCopies) {
  const std::string archive = root.File("data.zip");
  ASSERT_TRUE(testing::MakeZipWithNames(
      archive, {{"dir1/readme.txt", "one"}, {"dir2/readme.txt", "two two"}, {"x.txt", "x"}}));
  ASSERT_TRUE(logic.Open());
  // Both items end in readme.txt but WorkDir is flat, so the second copy gets a number. The row
  // therefore has to remember which copy belongs to which item; the name alone would not tell.
  const std::string first = window.icons[1], second = window.icons[2];
  EXPECT_EQ(first, state.WorkDir + "/readme.txt");
  EXPECT_EQ(second, state.WorkDir + "/readme(2).txt");
  EXPECT_EQ(ReadFile(first), "one");
  EXPECT_EQ(ReadFile(second), "two two");
  // Saving an unedited row keeps its item as it was.
  logic.PickRow(0);
  // If saving looked the item up by its bare name, the first copy could end up in the second item,
  // or the other way round.
  logic.SaveChanges();
  EXPECT_EQ(ItemContent(archive, 0), "one");
  EXPECT_EQ(ItemContent(archive, 1), "two two");
  // Saving an edited row changes its own item only.
  WriteFile(second, "edited");
  logic.PickRow(1);
  logic.SaveChanges();
  EXPECT_EQ(ItemContent(archive, 0), "one");
  EXPECT_EQ(ItemContent(archive, 1), "edited");
  // Names, folders and order are unchanged: saving replaces an item in its place and does not
  // append a new one.
  EXPECT_EQ(testing::ZipNames(archive),
            (std::vector<std::string>{"dir1/readme.txt", "dir2/readme.txt", "x.txt"}));
  // Each row opens its own copy, and repacking removes both.
  logic.PickRow(1);
  logic.OpenSelectedItem();
  EXPECT_EQ(shell.edited, (std::vector<std::string>{second}));
  logic.RepackAndExit();
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(ArchiveWindowTest, ItemsThatCouldNotBeUnpackedSaySoWhenOpened) {
  WriteFile(root.File("src/s.txt"), "s");
  ZipAddOptions pw;
  pw.password = "right";
  ASSERT_EQ(ZipAdd(root.File("data.zip"), {root.File("src/s.txt")}, pw), ZipCode::kOk);
  state.ArchivePassword = "wrong";
  // Open succeeds even though nothing could be unpacked: the row is listed, but without a copy and
  // so without an icon.
  ASSERT_TRUE(logic.Open());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "The password is not correct, so the password protected files were not unpacked.");
  EXPECT_EQ(window.icons[1], "");
  logic.PickRow(0);
  logic.OpenSelectedItem();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  // The reason is the password, and it is named.
  EXPECT_EQ(dialogs.messages[1].text,
            "The password is not correct, so this file could not be unpacked from the ZIP file "
            "and cannot be opened: s.txt");
  // With no copy on disk there is nothing to hand to the editor or the desktop, so neither may be
  // called.
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_TRUE(shell.edited.empty());
}

// An item kept packed for another reason than the password is said so when opened, with no
// question.
TEST_F(ArchiveWindowTest, AnItemOfAMethodNotOfferedSaysSoWhenOpened) {
  WriteFile(root.File("data.zip"),
            testing::BuildZip({{"odd.txt", "abc", 77, testing::Crc32("abc"), 3}}));
  ASSERT_TRUE(logic.Open());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "These files could not be unpacked from the ZIP file:\nodd.txt: the compression or "
            "encryption method is not supported");
  logic.PickRow(0);
  logic.OpenSelectedItem();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text,
            "This file could not be unpacked from the ZIP file, so it cannot be opened: odd.txt");
  // A password would not help with an unsupported method, so none is asked for.
  EXPECT_TRUE(dialogs.inputs.empty());
}

// A password that is not right is said, and asked for again until the items unpack or the
// question is cancelled; the right one is then the window's.
TEST_F(ArchiveWindowTest, AWrongPasswordIsSaidAndAskedForAgain) {
  WriteFile(root.File("src/s.txt"), "secret");
  ZipAddOptions pw;
  pw.password = "right";
  ASSERT_EQ(ZipAdd(root.File("data.zip"), {root.File("src/s.txt")}, pw), ZipCode::kOk);
  state.ArchivePassword = "wrong";
  // The state's password fails and is reported, then "still wrong" fails and is reported, then
  // "right" works. That makes two messages and two questions.
  dialogs.typed = {std::string("still wrong"), std::string("right")};
  ASSERT_TRUE(logic.Open());
  const std::string said =
      "The password is not correct, so the password protected files were not unpacked.";
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, said);
  EXPECT_EQ(dialogs.messages[1].text, said);
  ASSERT_EQ(dialogs.inputs.size(), 2u);
  // rfind with position 0 can match only at the start, so this checks how the question begins and
  // leaves the rest open.
  for (const auto& asked : dialogs.inputs)
    EXPECT_EQ(asked.text.rfind("This ZIP or HTX file is password encoded.", 0), 0u) << asked.text;
  EXPECT_EQ(ReadFile(state.WorkDir + "/s.txt"), "secret");
  EXPECT_EQ(window.icons[1], state.WorkDir + "/s.txt");
  EXPECT_EQ(state.ArchivePassword, "right");
}

// Opening an item that a wrong password kept packed says why, asks for the password and
// unpacks the archive again with it.
TEST_F(ArchiveWindowTest, OpeningAnItemAWrongPasswordKeptPackedAsksForItAgain) {
  WriteFile(root.File("src/s.txt"), "secret");
  ZipAddOptions pw;
  pw.password = "right";
  ASSERT_EQ(ZipAdd(root.File("data.zip"), {root.File("src/s.txt")}, pw), ZipCode::kOk);
  state.ArchivePassword = "wrong";
  // The first reply cancels the question that Open asks, which leaves the item packed. The second
  // answers the question that comes from opening the item.
  dialogs.typed = {std::nullopt, std::string("right")};
  ASSERT_TRUE(logic.Open());
  EXPECT_EQ(window.icons[1], "");
  logic.PickRow(0);
  logic.OpenSelectedItem();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text,
            "The password is not correct, so this file could not be unpacked from the ZIP file "
            "and cannot be opened: s.txt");
  ASSERT_EQ(dialogs.inputs.size(), 2u);
  EXPECT_EQ(ReadFile(state.WorkDir + "/s.txt"), "secret");
  EXPECT_EQ(window.icons[1], state.WorkDir + "/s.txt");
  EXPECT_TRUE(window.shown);
  // The first try only unpacked the archive again and opened nothing. The row is picked once more,
  // and now its copy goes to the editor without another message.
  logic.PickRow(0);
  logic.OpenSelectedItem();
  EXPECT_EQ(shell.edited, (std::vector<std::string>{state.WorkDir + "/s.txt"}));
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST_F(ArchiveWindowTest, StepsAskedForWhileAJobRunsWaitTheirTurn) {
  MakeArchive(3);
  WriteFile(root.File("src/new.txt"), "new");
  testing::HeldJobRunner held;
  // A second logic on the same state and window, but with a runner that holds each job until the
  // test lets it go.
  ArchiveWindowLogic slow{state, window, host, dialogs, shell, program, chooser, books, held};
  bool opened = false;
  // True here means that the job was started, not that it is done. The callback comes only when
  // the extraction has finished.
  EXPECT_TRUE(slow.Open([&] { opened = true; }));
  EXPECT_TRUE(slow.Busy());
  EXPECT_FALSE(window.shown);
  // A pick made while the extraction runs is added after it.
  slow.AddFiles();
  // The chooser answers through a callback, which the test calls itself to play the user's choice.
  ASSERT_TRUE(chooser.picked);
  chooser.picked(root.File("src"), {"new.txt"});
  // Only the extraction is held. The add waits inside the logic, since starting it now would let
  // two jobs work on the same archive and directory.
  EXPECT_EQ(held.HeldCount(), 1u);
  ASSERT_TRUE(held.RunNext());
  EXPECT_TRUE(opened);
  EXPECT_TRUE(window.shown);
  // Still 3, because the add has begun but its job has not run.
  EXPECT_EQ(window.count, "3");
  EXPECT_EQ(held.HeldCount(), 1u);  // the add, begun when the extraction was over
  EXPECT_TRUE(slow.Busy());
  held.RunAll();
  EXPECT_FALSE(slow.Busy());
  EXPECT_EQ(window.count, "4");
  EXPECT_EQ(slow.Rows().CopyOf("new.txt"), state.WorkDir + "/new.txt");
}

TEST_F(ArchiveWindowTest, AJobOfAClosedWindowLeavesItsWorkingCopiesToTheUser) {
  MakeArchive(2);
  WriteFile(root.File("src/new.txt"), "new");
  testing::HeldJobRunner held;
  ArchiveWindowLogic slow{state, window, host, dialogs, shell, program, chooser, books, held};
  slow.Open();
  held.RunAll();
  ASSERT_TRUE(window.shown);
  slow.AddFiles();
  chooser.picked(root.File("src"), {"new.txt"});
  ASSERT_TRUE(slow.Busy());
  // The window closes while the add is still held. The job is not called off, so its result
  // arrives when nobody is looking at the rows.
  slow.Closed();
  held.RunAll();
  // The archive has the file; its copy is no working copy of a later opening.
  EXPECT_EQ(testing::ZipNames(root.File("data.zip")).size(), 3u);
  EXPECT_TRUE(slow.Rows().copies.empty());
}

TEST_F(ArchiveWindowTest, AFileThatIsNoArchiveSaysSo) {
  WriteFile(root.File("data.zip"), "plain text, not an archive");
  // The name passes as an archive, so Open returns true; that the content is none comes out later,
  // as a message. The return value alone does not say that there are rows.
  EXPECT_TRUE(logic.Open());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            root.File("data.zip") + "is an invalid Zip file, operation aborted!");
  EXPECT_TRUE(window.rows.empty());
}

}  // namespace
}  // namespace mimkelv
