/*
 * Opens an archive in two stages and ties the archive windows to the rest of the application. The
 * password step runs as a job on a copy of the state; its results are copied back and, if it says
 * to go on, the archive window takes over. opening_ stays set until that window reports it is
 * done, and then the callbacks queued by WhenOpened run. Host turns the windows' requests into
 * calls on the main view and dispatcher, while Neighbours looks up the current chooser, books and
 * encoding choices at each call, so these can be set later.
 */
#include "archive/ui/archive_ui.h"

#include <QDebug>
#include <QWidget>

#include "archive/open_archive_step.h"
#include "platform/job_dialogs.h"
#include "platform/job_program_control.h"
#include "archive/ui/archive_window.h"
#include "archive/ui/create_panel.h"
#include "archive/ui/listing_dialog.h"

namespace mimkelv {

// The main window as the archive window and the wizard need it.
class ArchiveUi::Host : public ArchiveHost {
 public:
  Host(ArchiveUi& ui, MainView& view, MainDispatcher& dispatcher, QWidget* main_window)
      : ui_(ui), view_(view), dispatcher_(dispatcher), main_window_(main_window) {}

  void ResetMainOptions() override { dispatcher_.ResetMainOptions(); }
  // This main window has no "Options:" label to hide.
  void HideOptionsLabel() override {}
  void ShowMainWindow(bool shown) override {
    if (main_window_) main_window_->setVisible(shown);
  }
  // The main window's progress strip: its block moves right as the extraction goes on.
  void ShowProgress(double fraction, const std::string&) override {
    view_.ShowProgressStrip(true);
    // The block's left edge is the fraction of the strip's width, cut to whole twips: 0.5 puts it
    // halfway, 0 at the left end.
    view_.SetProgressLeft(static_cast<int>(fraction * kProgressStripWidthTwips));
  }
  void HideProgress() override { view_.ShowProgressStrip(false); }
  void ShowArchiveListing() override { ui_.ShowArchiveListing(); }
  void ShowAboutBox() override { view_.ShowAboutBox(); }

 private:
  ArchiveUi& ui_;
  MainView& view_;
  MainDispatcher& dispatcher_;
  QWidget* main_window_;
};

// Stand-ins handed to the windows once, forwarding to whatever neighbour is set at the time.
// A neighbour that the wiring never set is a fault, reported loudly.
class ArchiveUi::Neighbours : public ArchiveChooser, public HtxBooks, public EncodingChoices {
 public:
  void Open(const Mode& mode, Picked picked) override {
    if (Set(chooser, "file chooser")) chooser->Open(mode, std::move(picked));
  }
  void Close() override {
    if (Set(chooser, "file chooser")) chooser->Close();
  }
  void OpenHtxBook(const std::string& path, const ExtractedBook& book) override {
    if (Set(books, "HTX books")) books->OpenHtxBook(path, book);
  }
  int ViewerWidth() const override { return Set(books, "HTX books") ? books->ViewerWidth() : 0; }
  void ResetViewerWidth() override {
    if (Set(books, "HTX books")) books->ResetViewerWidth();
  }
  void OpenSizingViewer(const std::string& page) override {
    if (Set(books, "HTX books")) books->OpenSizingViewer(page);
  }
  std::string WriteBookGeometry() override {
    return Set(books, "HTX books") ? books->WriteBookGeometry() : std::string();
  }
  void OpenPictureBookWizard(bool pics) override {
    if (Set(books, "HTX books")) books->OpenPictureBookWizard(pics);
  }
  void ShowEncodingChoices() override {
    if (Set(encoding, "encoding choices")) encoding->ShowEncodingChoices();
  }
  // Guards every forwarded call: with a neighbour missing it logs, stops a build that has
  // assertions on, and otherwise lets the call do nothing or give 0 or an empty string.
  static bool Set(const void* neighbour, const char* what) {
    if (neighbour) return true;
    qCritical("The archive subsystem was given no %s", what);
    Q_ASSERT_X(false, "ArchiveUi", "a neighbour was never set");
    return false;
  }

  ArchiveChooser* chooser = nullptr;
  HtxBooks* books = nullptr;
  EncodingChoices* encoding = nullptr;
};

ArchiveUi::ArchiveUi(AppState& state, Dialogs& dialogs, Shell& shell, ProgramControl& program,
                     JobRunner& jobs, MainView& main_view, MainDispatcher& dispatcher,
                     QWidget* main_window)
    : state_(state),
      dialogs_(dialogs),
      shell_(shell),
      program_(program),
      jobs_(jobs),
      main_view_(main_view),
      host_(std::make_unique<Host>(*this, main_view, dispatcher, main_window)),
      neighbours_(std::make_unique<Neighbours>()),
      main_window_(main_window) {}

ArchiveUi::~ArchiveUi() {
  step_.reset();
  window_.reset();
  // listing_ is a QPointer, so it is null if the dialog was closed and deleted earlier, and
  // nothing is deleted twice.
  if (listing_) delete listing_.data();
}

ListingDialog* ArchiveUi::listing_dialog() const { return listing_.data(); }

bool ArchiveUi::ArchiveWindowShown() const { return window_ && window_->isVisible(); }

void ArchiveUi::SetChooser(ArchiveChooser* chooser) { neighbours_->chooser = chooser; }
void ArchiveUi::SetHtxBooks(HtxBooks* books) { neighbours_->books = books; }
void ArchiveUi::SetEncodingChoices(EncodingChoices* encoding) { neighbours_->encoding = encoding; }

namespace {

// The summary listing of the password step: only what it finds out about the items counts.
class NoSummary : public SummaryView {
 public:
  void SetRows(std::vector<ArchiveRow>) override {}
  void SetTotalText(const std::string&) override {}
  void SetArchiveSizeText(const std::string&) override {}
  void SetCountText(const std::string&) override {}
};

}  // namespace

void ArchiveUi::OpenArchiveStep() {
  if (opening_) return;
  opening_ = true;
  // The step reads the archive on a copy of the state; what it decides is taken over after.
  auto step = std::make_shared<AppState>(state_);
  // Written by the worker and read in the finishing callback; shared ownership keeps it alive for
  // both lambdas.
  auto go_on = std::make_shared<bool>(false);
  step_ = jobs_.Start(
      [this, step, go_on](JobContext& context) {
        JobDialogs dialogs(context, dialogs_);
        JobProgramControl program(context, program_);
        NoSummary summary;
        *go_on = mimkelv::OpenArchiveStep(*step, summary, dialogs, program);
      },
      [this, step, go_on] {
        // Just these three fields come back; anything else the step changed in its copy is dropped
        // with it.
        state_.ArchiveEncrypted = step->ArchiveEncrypted;
        state_.ArchivePassword = step->ArchivePassword;
        state_.NoCommandFile = step->NoCommandFile;
        // On success opening_ stays true: OpenArchiveWindow passes OpeningOver on as the window's
        // own completion callback. A cancelled step has no window to wait for, so the opening ends
        // here.
        if (*go_on) {
          OpenArchiveWindow();
        } else {
          OpeningOver();
        }
      });
}

void ArchiveUi::OpenArchiveWindow() {
  // One window is made on first use and reopened after that; Neighbours fills both the chooser and
  // the books parameter.
  if (!window_) {
    window_ = std::make_unique<ArchiveWindow>(state_, *host_, dialogs_, shell_, program_,
                                              *neighbours_, *neighbours_, jobs_);
  }
  window_->OpenArchive([this] { OpeningOver(); });
}

void ArchiveUi::OpeningOver() {
  // opening_ is cleared and the queue emptied before any callback runs, so one that calls
  // WhenOpened runs its function at once, and one that starts a new opening can queue for it
  // without changing the vector being looped over.
  opening_ = false;
  auto waiting = std::move(when_opened_);
  when_opened_.clear();
  for (auto& then : waiting) then();
}

void ArchiveUi::WhenOpened(std::function<void()> then) {
  if (opening_) {
    when_opened_.push_back(std::move(then));
  } else {
    then();
  }
}

void ArchiveUi::ShowArchiveListing() {
  if (listing_) delete listing_.data();
  listing_ = new ListingDialog(state_, program_, jobs_, main_window_);
  listing_->setAttribute(Qt::WA_DeleteOnClose);
  // The callback holds its own QPointer copy: a dialog deleted before the listing ends shows up as
  // null here, and a newer one in listing_ is not mistaken for it.
  listing_->ListSelectedFile([this, dialog = listing_](bool) {
    // A file that is no archive would show only an empty list.
    if (dialog && !dialog->invalid_message().empty()) dialogs_.Message(dialog->invalid_message());
  });
  listing_->show();
}

void ArchiveUi::AttachCreatePanel(QWidget* picture4) {
  if (!picture4 || panel_) return;
  panel_ = new CreatePanel(picture4, state_, main_view_, dialogs_, *neighbours_, *neighbours_,
                           *neighbours_, *host_, jobs_);
}

}  // namespace mimkelv
