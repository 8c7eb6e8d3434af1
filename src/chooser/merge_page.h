// The merge page of the file chooser: the list of chosen part files, the two merges and the
// hand-over of "merged.txt" to the main window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chooser/file_chooser.h"
#include "core/app_state.h"
#include "encode/merge.h"
#include "platform/dialogs.h"
#include "platform/job_runner.h"
#include "platform/program_control.h"
#include "platform/progress_panel.h"

namespace mimkelv {

// The merge page's own lists, as the logic sees them.
class MergePageView {
 public:
  virtual ~MergePageView() = default;
  virtual std::string MergeDirectory() const = 0;                  // Dir2's path
  virtual std::vector<std::string> SelectedPartFiles() const = 0;  // File2, in list order
  virtual bool HasCurrentPartFile() const = 0;
  virtual std::vector<std::string> ChosenFiles() const = 0;  // List7
  virtual void AddChosenFile(const std::string& name) = 0;
  virtual void ClearChosenFiles() = 0;
  virtual void SetWaitCursor(bool wait) = 0;
};

// The number a part file carries ("Part 2 of 4" or "(2/4)" in its Subject, a message/partial's
// number=, a yEnc part's part=); nullopt when it carries none. Called on the merge's worker.
class PartNumberReader {
 public:
  virtual ~PartNumberReader() = default;
  virtual std::optional<std::uint64_t> PartNumber(const std::string& path) const = 0;
};

// The merges are jobs of the runner; a merge asked for while one runs is not begun.
class MergePageLogic {
 public:
  MergePageLogic(AppState& state, MergePageView& page, ChooserView& chooser, ChooserHost& host,
                 Dialogs& dialogs, ProgramControl& program, ProgressPanel& progress,
                 JobRunner& jobs)
      : state_(state),
        page_(page),
        chooser_(chooser),
        host_(host),
        dialogs_(dialogs),
        program_(program),
        progress_(progress),
        jobs_(jobs) {}
  ~MergePageLogic();

  // With a reader, the plain merge checks the chosen order against the parts' own numbers and
  // offers to join them in their numbers' order when the two disagree.
  void SetPartNumberReader(const PartNumberReader* reader) { numbers_ = reader; }

  void AddFiles();
  void ClearList() { page_.ClearChosenFiles(); }
  void MergeUueMimeParts();
  void MergeYencParts();
  bool Merging() const { return job_ && job_->Running(); }
  void ShowHelp();
  void Cancel();

  // The merged file becomes the main window's selected file.
  void HandOverMerged(const std::string& merge_dir);

 private:
  void Finish(const MergeResult& result);

  AppState& state_;
  MergePageView& page_;
  ChooserView& chooser_;
  ChooserHost& host_;
  Dialogs& dialogs_;
  ProgramControl& program_;
  ProgressPanel& progress_;
  JobRunner& jobs_;
  const PartNumberReader* numbers_ = nullptr;
  std::unique_ptr<RunningJob> job_;  // last: let go before the rest
};

}  // namespace mimkelv
