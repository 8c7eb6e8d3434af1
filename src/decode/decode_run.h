// The decode run as the program's window sees it: from a chosen file, through the decode engine
// (inspection, the library decode, the repair passes, bare data, yEnc, joins) run as a job, to
// the files it reports listed in the decoded-files panel. It answers the engine's questions
// through the dialogs and shows its events on the main window; the job runner brings them to
// the interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/main_window_parts.h"
#include "decode/decode_context.h"
#include "decode/decode_engine.h"
#include "decode/decode_events.h"
#include "decode/decode_view.h"
#include "platform/job_runner.h"

namespace mimkelv {

// The engine's questions and ends as the program's ports answer and show them: the dialogs, the
// naming window, the shell and the program's end. Shared by the decode run and the inspection.
class DecodeDialogsObserver : public DecodeObserver {
 public:
  explicit DecodeDialogsObserver(DecodeContext& context) : c_(context) {}
  DecodeAnswer Ask(const DecodeQuestion& question) override;
  void OnSourceChanged(const std::string& path, const std::string& copy_name) override;
  void OnEnd(DecodeEnd end) override;

 protected:
  DecodeContext& c_;
};

class DecodeRun : public DecodeDialogsObserver {
 public:
  DecodeRun(DecodeContext& context, MainWindowParts& main, DecodedFilesView& files,
            DecodeProgressView& progress, MainOptionsReset& reset, JobRunner& jobs);
  // Lets go of a run under way: it is cancelled and waited for.
  ~DecodeRun() override;
  DecodeRun(const DecodeRun&) = delete;
  DecodeRun& operator=(const DecodeRun&) = delete;

  // Starts the run of the file at path as a job: the directory made current (the decoded-files
  // panel finds its files there), the window shown, the engine set going with the program's
  // policy. False, and nothing done, while a run is under way.
  bool StartDecode(const std::string& path);
  // Until the run's last event has been shown.
  bool Running() const { return job_ && job_->Running(); }
  // Asks the run under way to stop; it ends soon after, leaving nothing half-made.
  void Cancel();
  // then runs once no run is under way: at once, or when the one under way has ended.
  void WhenOver(std::function<void()> then);
  // How the runs open their input (tests hold a run at a point of their choosing); called on
  // the job's worker.
  void SetSourceOpener(DecodeEngine::SourceOpener opener) { open_ = std::move(opener); }

  // What the last run told: the files it wrote (full paths, in the order written) and the
  // repair passes it made.
  const std::vector<std::string>& DecodedPaths() const { return decoded_; }
  int RepairPasses() const { return repair_passes_; }

  // The engine's events, shown on the window.
  void OnProgress(const DecodeProgress& progress) override;
  void OnWarning(const DecodeWarning& warning) override;
  void OnFileDecoded(const std::string& path) override;
  void OnDamagedFileKept(const std::string& path, decenc::DecodeStatus why) override;
  void OnFailure(const std::string& name, decenc::DecodeStatus why) override;
  void OnRepairPass(int attempt) override;
  void OnYencStarted(std::uint64_t posting_size) override;
  void OnYencFinished() override;
  void OnPostingIncomplete(const std::vector<std::string>& problems) override;
  void OnEnd(DecodeEnd end) override;

 private:
  void PrepareRun(const std::string& path);
  void Finished();
  // The decoded files in name order, as the decode run always listed them: into the panel,
  // or each in a message of its own when a repair pass made them.
  void ListDecoded();
  // names go into the panel, which comes up over the option panel.
  void List(DecodedFilesView::EntrySource names);
  void SetStatusLine(const std::string& text);

  MainWindowParts& main_;
  DecodedFilesView& files_;
  DecodeProgressView& progress_;
  MainOptionsReset& reset_;
  JobRunner& jobs_;
  DecodeEngine::SourceOpener open_;
  std::unique_ptr<RunningJob> job_;
  std::vector<std::function<void()>> when_over_;
  std::string dir_;
  std::uint64_t yenc_length_ = 0;
  int shown_left_ = 0;
  bool mailbox_strip_ = false;  // the strip counts the messages of a mailbox
  bool in_yenc_ = false;        // the yEnc decoder's own listing names what it keeps
  bool from_yenc_ = false;      // the run's file was a yEnc posting
  bool kept_damaged_ = false;   // a damaged file was kept and listed
  int repair_passes_ = 0;
  bool message_line_shown_ = false;  // the status line counts them: "message 3 of 120"
  bool problem_told_ = false;        // the status line tells of a problem of this run
  std::size_t damaged_in_run_ = 0;   // damaged files this run kept and listed
  std::vector<std::string> decoded_;
  std::set<std::string> to_list_;  // the names of decoded_, listed when the run is over
};

}  // namespace mimkelv
