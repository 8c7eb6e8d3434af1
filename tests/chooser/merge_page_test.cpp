/*
 * Tests the page that joins the parts of an encoded file, with fakes for the page, the chooser
 * window and the main window. A test fills the chosen list, directly or through AddFiles, and
 * calls a merge. The result is written as merged.txt in the page's directory, put in the shared
 * state as the selected file, and shown through the host. Part files are real, so the joined text
 * is read back from disk.
 */
#include "chooser/merge_page.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "chooser/chooser_controls.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_form_view.h"
#include "fakes/fake_main_window_parts.h"
#include "fakes/fake_shell.h"
#include "platform/console_job_runner.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class Page : public MergePageView {
 public:
  std::string MergeDirectory() const override { return dir; }
  std::vector<std::string> SelectedPartFiles() const override { return selected; }
  bool HasCurrentPartFile() const override { return !selected.empty(); }
  std::vector<std::string> ChosenFiles() const override { return chosen; }
  void AddChosenFile(const std::string& n) override { chosen.push_back(n); }
  void ClearChosenFiles() override { chosen.clear(); }
  // Counts only the calls that turn the cursor on, as false adds 0.
  void SetWaitCursor(bool w) override { waits += w; }
  std::string dir;
  std::vector<std::string> selected, chosen;
  int waits = 0;
};

class Chooser : public ChooserView, public testing::FakeFormView {
 public:
  Chooser() : FakeFormView(chooser_controls::kAll) {}
  std::string DirectoryPath() const override { return {}; }
  std::string Pattern() const override { return "*.*"; }
  std::vector<std::string> SelectedNames() const override { return {}; }
  std::optional<std::string> CursorName() const override { return {}; }
  void DeselectAllFiles() override {}
  void ClearLinkFinderResults() override {}
  void HideWindow() override {}
  void CloseWindow() override { closed = true; }
  bool closed = false;
};

class Host : public ChooserHost {
 public:
  MainWindowParts& MainParts() override { return main; }
  int PickedFileCount() override { return 0; }
  void ShowPickedFileCount(const std::string&) override {}
  bool ShowSelectedFile() override {
    ++selected_shown;
    return FileSize(JoinPath(state->SelectedDir, state->SelectedName)) > 0;
  }
  // Measures the file the state names, so the logic must set SelectedDir and SelectedName before
  // calling. An empty merge result gives false.
  bool ShowMergedFile() override {
    ++merged_shown;
    return FileSize(JoinPath(state->SelectedDir, state->SelectedName)) > 0;
  }
  void ResetMainOptions() override {}
  void ShowMainWindow() override { ++shown; }
  testing::FakeMainWindowParts main;
  AppState* state = nullptr;
  int shown = 0;
  int selected_shown = 0, merged_shown = 0;
};

class Progress : public ProgressPanel {
 public:
  void Show(bool both) override { shown = true, with_file_bar = both; }
  // Packs both values in one number: bar 0 at 50 percent is 50, and bar 1 at 50 percent would be
  // 1050.
  void SetBar(int bar, int percent) override { steps.push_back(bar * 1000 + percent); }
  void Hide() override { shown = false; }
  bool shown = false, with_file_bar = true;
  std::vector<int> steps;
};

// Each part's number as the test gives it, by file name.
class Numbers : public PartNumberReader {
 public:
  // The path is cut to its last name before the lookup. A name not in the map has no number, which
  // is different from having the number 0.
  std::optional<std::uint64_t> PartNumber(const std::string& path) const override {
    const auto it = by_name.find(SplitPath(path).name);
    if (it == by_name.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::uint64_t> by_name;
};

class MergePageTest : public ::testing::Test {
 protected:
  MergePageTest() {
    host_.state = &state_;
    // The page's directory ends in a separator, while the state is expected to hold it without one
    // after a merge.
    page_.dir = dir_.path() + "/";
  }
  TempDir dir_;
  AppState state_;
  Page page_;
  Chooser chooser_;
  Host host_;
  testing::FakeDialogs dialogs_;
  testing::FakeProgramControl program_;
  Progress progress_;
  ConsoleJobRunner jobs_;
  MergePageLogic logic_{state_, page_, chooser_, host_, dialogs_, program_, progress_, jobs_};
};

// The list is a sequence and not a set: adding "a" again puts it at the end, and a merge would
// then write it twice.
TEST_F(MergePageTest, AddingNeedsASelectedFileAndKeepsDuplicates) {
  logic_.AddFiles();
  EXPECT_EQ(dialogs_.messages.back().text.rfind("You must first select a file", 0), 0u);
  page_.selected = {"a", "b"};
  logic_.AddFiles();
  page_.selected = {"a"};
  logic_.AddFiles();
  EXPECT_EQ(page_.chosen, (std::vector<std::string>{"a", "b", "a"}));
  logic_.ClearList();
  EXPECT_TRUE(page_.chosen.empty());
}

TEST_F(MergePageTest, MergedFileBecomesTheSelectedFile) {
  WriteFile(dir_.File("p1"), "begin 644 x\n");
  WriteFile(dir_.File("p2"), "end\n");
  // Listing p1 twice is allowed, and its text then appears twice, in list order. The line ends
  // change from LF to CR LF on the way.
  page_.chosen = {"p1", "p2", "p1"};
  logic_.MergeUueMimeParts();
  EXPECT_EQ(ReadFile(dir_.File("merged.txt")), "begin 644 x\r\nend\r\nbegin 644 x\r\n");
  EXPECT_EQ(state_.SelectedDir, dir_.path());
  EXPECT_EQ(state_.WorkDir, dir_.path());
  EXPECT_EQ(state_.SelectedName, "merged.txt");
  EXPECT_EQ(host_.main.file_label, dir_.File("merged.txt"));
  // Handed over as a merge's output, which offers "View contents of the file".
  EXPECT_EQ(host_.merged_shown, 1);
  EXPECT_EQ(host_.selected_shown, 0);
  EXPECT_TRUE(chooser_.closed);
  EXPECT_FALSE(progress_.shown);
  EXPECT_FALSE(progress_.with_file_bar);
  // All three steps are below 1000, so only bar 0 moves, which fits Show having been called
  // without the file bar.
  EXPECT_EQ(progress_.steps, (std::vector<int>{0, 50, 100}));
  EXPECT_EQ(program_.ended_now, 0);
}

// Parts whose numbers disagree with the list: the user is asked, and "Yes" joins them by number,
// "No" as listed. Parts in order, or without numbers, are joined without a question.
TEST_F(MergePageTest, PartsListedOutOfTheirOrderAreOfferedInTheirOwn) {
  Numbers numbers;
  numbers.by_name = {{"a1", 1}, {"a2", 2}, {"a3", 3}};
  logic_.SetPartNumberReader(&numbers);
  for (const char* n : {"a1", "a2", "a3"}) WriteFile(dir_.File(n), std::string(n) + "\n");
  // An order is offered only when the parts all carry numbers and no number comes twice: a2, x, a1
  // has a part without one, and a2, a2, a1 has 2 twice, so both are joined as listed. For a1, a3,
  // a2 the numbers run 1, 3, 2, which brings the question.
  struct Case {
    std::vector<std::string> chosen;
    std::optional<Answer> answer;  // none: no question
    std::string merged;
  } cases[] = {
      {{"a1", "a3", "a2"}, Answer::kYes, "a1\r\na2\r\na3\r\n"},
      {{"a1", "a3", "a2"}, Answer::kNo, "a1\r\na3\r\na2\r\n"},
      {{"a1", "a2", "a3"}, std::nullopt, "a1\r\na2\r\na3\r\n"},
      {{"a2", "x", "a1"}, std::nullopt, "a2\r\nx\r\na1\r\n"},
      {{"a2", "a2", "a1"}, std::nullopt, "a2\r\na2\r\na1\r\n"},
  };
  WriteFile(dir_.File("x"), "x\n");
  for (const Case& c : cases) {
    dialogs_.questions.clear();
    if (c.answer) dialogs_.answers.push_back(*c.answer);
    page_.chosen = c.chosen;
    logic_.MergeUueMimeParts();
    EXPECT_EQ(ReadFile(dir_.File("merged.txt")), c.merged) << c.chosen[1];
    // Looks for the line about a3, so only a question that lists the parts with their numbers
    // counts as asked.
    const bool asked = !dialogs_.questions.empty() &&
                       dialogs_.questions.front().text.find("a3    part 3") != std::string::npos;
    EXPECT_EQ(asked, c.answer.has_value()) << c.chosen[1];
    // An answer left over would be taken by the next case.
    EXPECT_TRUE(dialogs_.answers.empty());
  }
}

TEST_F(MergePageTest, FailuresTheirMessagesAndTheEnds) {
  page_.chosen = {"only"};
  logic_.MergeUueMimeParts();
  logic_.MergeYencParts();
  ASSERT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(dialogs_.messages[0].text.rfind("There are not enough files on the list to merge.", 0),
            0u);

  WriteFile(dir_.File("e1"), "");
  WriteFile(dir_.File("e2"), "");
  page_.chosen = {"e1", "e2"};
  logic_.MergeUueMimeParts();
  EXPECT_EQ(dialogs_.messages.back().text, "This file has no contents");
  EXPECT_EQ(host_.main.file_label, "");
  // The count of ends is cumulative: 1 after the empty merge and 2 after the yEnc failure, so the
  // two refusals for too few files ended nothing.
  EXPECT_EQ(program_.ended_now, 1);

  WriteFile(dir_.File("y1"), "=ybegin part=1 line=128 size=1 name=a\r\n=ypart begin=1\r\n*\r\n");
  WriteFile(dir_.File("plain"), "no yEnc here\r\n");
  page_.chosen = {"y1", "plain"};
  // y1 carries the part headers and plain does not, so the message has to name the second file.
  logic_.MergeYencParts();
  EXPECT_EQ(dialogs_.messages.back().text, "plain is not a multipart yEnc encoded file.");
  EXPECT_EQ(program_.ended_now, 2);
}

TEST_F(MergePageTest, HelpIsThreeMessages) {
  logic_.ShowHelp();
  ASSERT_EQ(dialogs_.messages.size(), 3u);
  EXPECT_EQ(dialogs_.messages[2].text.rfind("    The third button from the top,", 0), 0u);
}

TEST_F(MergePageTest, CancelGoesBackToTheMainWindowWithTheOptionsCleared) {
  logic_.Cancel();
  EXPECT_EQ(host_.main.options_cleared, 1);
  EXPECT_EQ(host_.shown, 1);
  EXPECT_EQ(host_.main.create.next_focused, 1);
  EXPECT_TRUE(chooser_.closed);
}

}  // namespace
}  // namespace mimkelv
