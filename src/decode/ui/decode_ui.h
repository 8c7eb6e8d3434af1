// The decode subsystem's face towards the application: the decode run started from the main
// window and the decoded-files panel in its Picture2.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_options.h"
#include "app/main_view.h"
#include "core/app_state.h"
#include "core/chooser_setup.h"
#include "decode/decode_handovers.h"
#include "platform/dialogs.h"
#include "platform/job_runner.h"
#include "platform/program_control.h"
#include "platform/shell.h"

class QWidget;

namespace mimkelv {

class ByteSource;
class DecodeRun;
class DecodedFilesPanel;
class DecodedFilesWidgets;
struct DecodeContext;

class DecodeUi {
 public:
  // main_window is the main window swit, files_panel its decoded-files panel Picture2, into
  // which the panel's controls are built here. The runs are jobs of jobs.
  DecodeUi(AppState& state, Dialogs& dialogs, Shell& shell, ProgramControl& program,
           JobRunner& jobs, MainView& main_view, MainDispatcher& dispatcher, DecodeHandovers& handovers,
           QWidget* main_window, QWidget* files_panel);
  ~DecodeUi();

  // Starts a run as a job and returns; the window stays responsive while it runs and
  // shows its events as they come. A second start while one runs is ignored. Closing the main
  // window during a run stops the run first.
  void StartDecode(const std::string& path);
  // Several files (dropped on the main window): one run after the other, in this order, each
  // as StartDecode runs it, their files gathered in the one panel. Files asked for while a run
  // is under way follow it. Closing the main window drops the files not begun.
  void DecodeFiles(const std::vector<std::string>& paths);
  bool DecodeRunning() const;
  // then runs once no run is under way: at once, or when the one under way has ended and its
  // events are shown.
  void WhenDecodeOver(std::function<void()> then);
  // How the runs open their input; see DecodeRun::SetSourceOpener.
  void SetSourceOpener(std::function<std::unique_ptr<ByteSource>(const std::string&)> opener);
  // How "Virus check file" offers to configure a scanner: the chooser in its anti-virus mode.
  void SetOpenChooser(std::function<void(const ChooserSetup&)> open_chooser);

  DecodeRun& run() { return *run_; }
  DecodedFilesPanel& panel() { return *panel_; }

 private:
  class Reset;
  class CloseGuard;

  // Starts the queued files one after the other, each once the run before it is over.
  void StartQueued();

  AppState& state_;
  Dialogs& dialogs_;
  Shell& shell_;
  std::unique_ptr<DecodeContext> context_;
  std::unique_ptr<Reset> reset_;
  std::unique_ptr<DecodedFilesWidgets> widgets_;
  std::unique_ptr<DecodedFilesPanel> panel_;
  std::unique_ptr<DecodeRun> run_;
  std::unique_ptr<CloseGuard> close_guard_;
  std::function<void(const ChooserSetup&)> open_chooser_;
  std::deque<std::string> queued_;  // DecodeFiles' files not begun yet
  QObject queue_events_;            // the queue's next start comes through the event loop
};

}  // namespace mimkelv
