/*
 * Joins the chosen part files into one output and makes it the main window's selected file. Both
 * merges check the list, start a job on the runner and leave its outcome in a shared MergeResult,
 * which the completion callback passes to Finish. Finish either reports the failure or calls
 * HandOverMerged, which updates AppState and the main window and closes the chooser. The plain
 * merge can also ask, from inside its job, whether to reorder parts whose own numbers disagree
 * with the list.
 */
#include "chooser/merge_page.h"

#include <algorithm>

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "encode/merge_texts.h"
#include "platform/job_progress_panel.h"

namespace mimkelv {
namespace {

namespace t = merge_texts;

// The chosen names in the order of the numbers their files carry, or nothing when that is the
// order they are in already, or when a file carries no number or two carry the same one.
std::optional<std::vector<std::size_t>> OrderByNumbers(const PartNumberReader& reader,
                                                       const std::string& dir,
                                                       const std::vector<std::string>& names,
                                                       std::vector<std::uint64_t>* numbers) {
  // Fills numbers in step with names, so numbers[i] belongs to names[i]. One file without a number
  // ends the check, since a partial order would prove nothing.
  for (const std::string& name : names) {
    const auto n = reader.PartNumber(DirPrefix(dir) + name);
    if (!n) return std::nullopt;
    numbers->push_back(*n);
  }
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts positions, not names: numbers 3, 1, 2 give the order 1, 2, 0, meaning the second file
  // comes first. The caller uses these positions to rebuild its list.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return (*numbers)[a] < (*numbers)[b]; });
  // After sorting, equal numbers stand next to each other, so comparing neighbours finds every
  // duplicate.
  for (std::size_t i = 1; i < order.size(); ++i)
    if ((*numbers)[order[i]] == (*numbers)[order[i - 1]]) return std::nullopt;
  // Positions still in ascending order mean the list was right already, and no question is needed.
  if (std::is_sorted(order.begin(), order.end())) return std::nullopt;
  return order;
}

std::string OutOfOrderQuestion(const std::vector<std::string>& names,
                               const std::vector<std::uint64_t>& numbers) {
  std::string text = t::kOutOfOrder1;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += "\n    " + names[i] + t::kOutOfOrderPart + std::to_string(numbers[i]);
  return text + "\n\n" + t::kOutOfOrder2;
}

// The directory as the main window keeps it: without a trailing "/" unless it is the root.
std::string PlainDir(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

void MergePageLogic::AddFiles() {
  // Tests the current file, while the loop below adds the selected ones; with a current file but
  // no selection nothing is added and no message appears.
  if (!page_.HasCurrentPartFile()) {
    dialogs_.Message(t::kSelectFirst);
    return;
  }
  for (const auto& name : page_.SelectedPartFiles()) page_.AddChosenFile(name);
}

MergePageLogic::~MergePageLogic() = default;

void MergePageLogic::MergeUueMimeParts() {
  // Both merges share job_, so this also holds back a plain merge while a yEnc merge runs.
  if (Merging()) return;
  std::vector<std::string> names = page_.ChosenFiles();
  if (names.size() < 2) {
    dialogs_.Message(t::kNotEnoughFiles);
    return;
  }
  page_.SetWaitCursor(true);
  progress_.Show(false);
  // Held by both callbacks, so the result outlives this method and lasts from the work to the
  // completion step.
  auto result = std::make_shared<MergeResult>();
  // The directory and the names are copied in, so later changes to the page's lists don't reach
  // the running merge. The lambda is mutable because a reorder replaces its copy of names.
  job_ = jobs_.Start(
      [this, result, reader = numbers_, dir = page_.MergeDirectory(),
       names](JobContext& context) mutable {
        // Parts that say which they are, listed in another order, would give a file that fails
        // its checks at the first part out of place: the user is told, and may have them put in
        // their own order.
        std::vector<std::uint64_t> numbers;
        if (const auto order =
                reader ? OrderByNumbers(*reader, dir, names, &numbers) : std::nullopt) {
          const std::string question = OutOfOrderQuestion(names, numbers);
          // The job waits for the answer here, since it decides the order in which the parts are
          // merged. Anything but yes keeps the chosen order.
          const bool reorder = context.Ask<bool>(
              [this, question] {
                return dialogs_.Ask(question, {}, Buttons::kYesNo, Icon::kQuestion, Answer::kYes) ==
                       Answer::kYes;
              },
              false);
          if (reorder) {
            std::vector<std::string> ordered;
            for (std::size_t i : *order) ordered.push_back(names[i]);
            names = std::move(ordered);
          }
        }
        JobProgressPanel progress(context, progress_);
        *result = MergeUueMime(dir, names, [&progress](std::size_t i, std::size_t n) {
          // Counts i from 0, so the last part gives 100: with n = 5, i = 2 shows 50 and i = 4
          // shows 100. A single part goes straight to 100, which avoids dividing by zero.
          progress.SetBar(0, n > 1 ? static_cast<int>(100 * i / (n - 1)) : 100);
        });
      },
      [this, result] {
        // The panel and the wait cursor are put back before Finish, which may open a message or
        // end the program.
        progress_.Hide();
        page_.SetWaitCursor(false);
        Finish(*result);
      });
}

void MergePageLogic::MergeYencParts() {
  if (Merging()) return;
  const auto names = page_.ChosenFiles();
  if (names.size() < 2) {
    dialogs_.Message(t::kNotEnoughFiles);
    return;
  }
  page_.SetWaitCursor(true);
  auto result = std::make_shared<MergeResult>();
  const std::string dir = page_.MergeDirectory();
  // Takes no progress panel and asks nothing, so the wait cursor is the only sign that this merge
  // is running.
  job_ = jobs_.Start([result, dir, names](JobContext&) { *result = MergeYenc(dir, names); },
                     [this, result] {
                       page_.SetWaitCursor(false);
                       Finish(*result);
                       if (result->status == MergeStatus::kMerged) host_.ShowMainWindow();
                     });
}

void MergePageLogic::Finish(const MergeResult& r) {
  switch (r.status) {
    case MergeStatus::kMerged:
      HandOverMerged(page_.MergeDirectory());
      return;
    case MergeStatus::kNotEnoughFiles:
      dialogs_.Message(t::kNotEnoughFiles);
      return;
    case MergeStatus::kOutputChosen:
      dialogs_.Message(t::kOutputChosen);
      return;
    case MergeStatus::kNoPartKept:
      dialogs_.Message(t::kNoPartKept);
      return;
    case MergeStatus::kWriteFailed:
      dialogs_.Message(t::kWriteFailed);
      return;
    case MergeStatus::kNotMultipart:
      dialogs_.Message(r.file + t::kNotMultipartSuffix);
      // Unlike the other failures, which leave the page open for another try, this one ends the
      // program after its message.
      program_.EndProgramNow();
      return;
  }
}

void MergePageLogic::HandOverMerged(const std::string& merge_dir) {
  // The state is set before ShowMergedFile is called, so the host finds the merged file already
  // selected there.
  state_.SelectedDir = PlainDir(merge_dir);
  state_.WorkDir = state_.SelectedDir;
  state_.SelectedName = t::kOutputName;
  MainWindowParts& main = host_.MainParts();
  main.SetFileLabel(MergedPath(merge_dir));
  // False means that the merged file is empty; the label is cleared again and the program ends
  // instead of closing the chooser.
  if (!host_.ShowMergedFile()) {
    dialogs_.Message(t::kNoContents);
    main.SetFileLabel("");
    program_.EndProgramNow();
    return;
  }
  chooser_.CloseWindow();
}

void MergePageLogic::ShowHelp() {
  for (const char* text : {t::kHelp1, t::kHelp2, t::kHelp3}) dialogs_.Message(text);
}

void MergePageLogic::Cancel() {
  host_.MainParts().ClearMainOptions();
  host_.ShowMainWindow();
  host_.MainParts().CreatePanel().FocusNext();
  chooser_.CloseWindow();
}

}  // namespace mimkelv
