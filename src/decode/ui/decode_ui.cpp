/*
 * Wires the decode run, the decoded-files panel and the main window together, and feeds dropped
 * files to the run one at a time. A path goes from the queue to the run, whose end starts the next
 * path through the event loop. Closing the main window during a run clears the queue, cancels the
 * run and closes again once it is over.
 */
#include "decode/ui/decode_ui.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/help_actions.h"
#include "decode/decode_context.h"
#include "decode/decode_run.h"
#include "decode/decoded_files_panel.h"
#include "decode/ui/decoded_files_panel_widget.h"
#include "decode/virus_check.h"

namespace mimkelv {

class DecodeUi::Reset : public MainOptionsReset {
 public:
  explicit Reset(MainDispatcher& dispatcher) : dispatcher_(dispatcher) {}
  void ResetMainOptions() override { dispatcher_.ResetMainOptions(); }

 private:
  MainDispatcher& dispatcher_;
};

// Closing the main window during a run: the run is cancelled first and the window closes when
// it has stopped, so no half-made file stays behind.
class DecodeUi::CloseGuard : public QObject {
 public:
  CloseGuard(QWidget* window, DecodeRun& run, std::function<void()> on_close)
      : window_(window), run_(run), on_close_(std::move(on_close)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Close && run_.Running()) {
      // Empties the queue before the cancel; otherwise the end of this run would start the next
      // file instead of letting the window close.
      on_close_();
      // Further close clicks during the same run must not register a second callback.
      if (!close_after_run_) {
        close_after_run_ = true;
        run_.WhenOver([this] {
          close_after_run_ = false;
          // The window may have been destroyed while the run was ending, which the QPointer shows.
          if (window_) window_->close();
        });
      }
      run_.Cancel();
      event->ignore();
      return true;
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  DecodeRun& run_;
  std::function<void()> on_close_;
  bool close_after_run_ = false;
};

DecodeUi::DecodeUi(AppState& state, Dialogs& dialogs, Shell& shell, ProgramControl& program,
                   JobRunner& jobs, MainView& main_view, MainDispatcher& dispatcher,
                   DecodeHandovers& handovers, QWidget* main_window, QWidget* files_panel)
    : state_(state),
      dialogs_(dialogs),
      shell_(shell),
      context_(new DecodeContext{state, dialogs, shell, program, handovers}),
      reset_(std::make_unique<Reset>(dispatcher)),
      widgets_(std::make_unique<DecodedFilesWidgets>(main_window, files_panel, main_view)) {
  panel_ = std::make_unique<DecodedFilesPanel>(*context_, *widgets_, [this](const std::string& p) {
    VirusCheckFile(p, state_.AppDir, dialogs_, shell_, [this](const ChooserSetup& setup) {
      // Looked up at the time of the click, because SetOpenChooser is called after construction;
      // until then the offer does nothing.
      if (open_chooser_) open_chooser_(setup);
    });
  });
  run_ = std::make_unique<DecodeRun>(*context_, main_view, *widgets_, *widgets_, *reset_, jobs);
  if (main_window)
    close_guard_ = std::make_unique<CloseGuard>(main_window, *run_, [this] { queued_.clear(); });
  if (files_panel) {
    DecodedFilesPanelButtons buttons;
    buttons.open = [this] { panel_->OpenDecodedFile(); };
    buttons.rename = [this] { panel_->Rename(); };
    buttons.erase = [this] { panel_->Erase(); };
    buttons.help = [this] { ShowDecodedFilesHelp(dialogs_); };
    buttons.virus_check = [this] { panel_->VirusCheck(); };
    buttons.exit = [this] { panel_->Exit(); };
    BuildDecodedFilesPanel(files_panel, buttons);
  }
}

DecodeUi::~DecodeUi() {
  // The guard refers to the run, so it goes first. Both go before the members are destroyed,
  // because callbacks given to WhenOver use queued_ and queue_events_, which are declared after
  // run_ and would otherwise be gone before it.
  close_guard_.reset();
  run_.reset();
}

void DecodeUi::StartDecode(const std::string& path) { run_->StartDecode(path); }

void DecodeUi::DecodeFiles(const std::vector<std::string>& paths) {
  queued_.insert(queued_.end(), paths.begin(), paths.end());
  StartQueued();
}

void DecodeUi::StartQueued() {
  // Goes on to the next file at once if a start leaves no run under way. With a, b and c, a starts
  // and two wait; when a is over, b starts and c waits.
  while (!queued_.empty() && !run_->Running()) {
    const std::string next = queued_.front();
    queued_.pop_front();
    StartDecode(next);
  }
  // The next of several files once this run has ended and its events are shown; started from
  // the event loop, not from inside the ending run.
  if (!queued_.empty()) {
    // queue_events_ as the timer's context drops the pending start if this object is destroyed
    // first.
    run_->WhenOver([this] { QTimer::singleShot(0, &queue_events_, [this] { StartQueued(); }); });
  }
}

bool DecodeUi::DecodeRunning() const { return run_->Running(); }

void DecodeUi::WhenDecodeOver(std::function<void()> then) { run_->WhenOver(std::move(then)); }

void DecodeUi::SetSourceOpener(
    std::function<std::unique_ptr<ByteSource>(const std::string&)> opener) {
  run_->SetSourceOpener(std::move(opener));
}

void DecodeUi::SetOpenChooser(std::function<void(const ChooserSetup&)> open_chooser) {
  open_chooser_ = std::move(open_chooser);
}

}  // namespace mimkelv
