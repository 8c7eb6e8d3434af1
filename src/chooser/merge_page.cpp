#include "chooser/merge_page.h"

#include "base/file_ops.h"
#include "base/path_rules.h"
#include "encode/merge_texts.h"
#include "platform/job_progress_panel.h"

namespace mimkelv {
namespace {

namespace t = merge_texts;

// The directory as the main window keeps it: without a trailing "/" unless it is the root.
std::string PlainDir(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

void MergePageLogic::AddFiles() {
  if (!page_.HasCurrentPartFile()) {
    dialogs_.Message(t::kSelectFirst);
    return;
  }
  for (const auto& name : page_.SelectedPartFiles()) page_.AddChosenFile(name);
}

MergePageLogic::~MergePageLogic() = default;

void MergePageLogic::MergeUueMimeParts() {
  if (Merging()) return;
  const auto names = page_.ChosenFiles();
  if (names.size() < 2) {
    dialogs_.Message(t::kNotEnoughFiles);
    return;
  }
  page_.SetWaitCursor(true);
  progress_.Show(false);
  auto result = std::make_shared<MergeResult>();
  job_ = jobs_.Start(
      [this, result, dir = page_.MergeDirectory(), names](JobContext& context) {
        JobProgressPanel progress(context, progress_);
        *result = MergeUueMime(dir, names, [&progress](std::size_t i, std::size_t n) {
          progress.SetBar(0, n > 1 ? static_cast<int>(100 * i / (n - 1)) : 100);
        });
      },
      [this, result] {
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
      program_.EndProgramNow();
      return;
  }
}

void MergePageLogic::HandOverMerged(const std::string& merge_dir) {
  state_.SelectedDir = PlainDir(merge_dir);
  state_.WorkDir = state_.SelectedDir;
  state_.SelectedName = t::kOutputName;
  MainWindowParts& main = host_.MainParts();
  main.SetFileLabel(MergedPath(merge_dir));
  if (!host_.ShowSelectedFile()) {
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
