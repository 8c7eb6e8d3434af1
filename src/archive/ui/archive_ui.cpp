/*
 * Ties the archive windows to the rest of the program. Host turns their requests into calls on the
 * main view and dispatcher, while Neighbours passes calls on to a chooser, a book handler and
 * encoding choices that are set separately. Opening an archive runs the password step first and
 * only then makes or reuses the archive window. The setters can be called after the windows exist,
 * but must come before an action that needs the neighbour.
 */
#include "archive/ui/archive_ui.h"

#include <QCoreApplication>
#include <QDebug>
#include <QWidget>

#include "archive/open_archive_step.h"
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
  void ShowProgress(double fraction, const std::string& percent_text) override {
    view_.ShowProgressStrip(true);
    view_.SetProgressLeft(static_cast<int>(fraction * kProgressStripWidthTwips));
    // Events are processed only when the label changes, so 1000 items cause about a hundred
    // repaints, not a thousand. User input is held back, or a click could start another action in
    // the middle of the extraction.
    if (percent_text != last_percent_) {
      last_percent_ = percent_text;
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  }
  void HideProgress() override {
    view_.ShowProgressStrip(false);
    // Makes the next run's first label count as a change, even if it equals the last one shown
    // here.
    last_percent_.clear();
  }
  void ShowArchiveListing() override { ui_.ShowArchiveListing(); }
  void ShowAboutBox() override { view_.ShowAboutBox(); }

 private:
  ArchiveUi& ui_;
  MainView& view_;
  MainDispatcher& dispatcher_;
  QWidget* main_window_;
  std::string last_percent_;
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
  // Without a book handler the width reads as 0.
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
  // Checks a neighbour before each forwarded call. If it is missing, a build with assertions stops
  // here; otherwise the fault is logged and the caller skips the call.
  static bool Set(const void* neighbour, const char* what) {
    if (neighbour) return true;
    qCritical("The archive subsystem was given no %s", what);
    Q_ASSERT_X(false, "ArchiveUi", "a neighbour was never set");
    return false;
  }

  // Plain pointers that are not deleted here, so whoever sets them must keep the objects alive
  // while the windows may call them.
  ArchiveChooser* chooser = nullptr;
  HtxBooks* books = nullptr;
  EncodingChoices* encoding = nullptr;
};

ArchiveUi::ArchiveUi(AppState& state, Dialogs& dialogs, Shell& shell, ProgramControl& program,
                     MainView& main_view, MainDispatcher& dispatcher, QWidget* main_window)
    : state_(state),
      dialogs_(dialogs),
      shell_(shell),
      program_(program),
      main_view_(main_view),
      host_(std::make_unique<Host>(*this, main_view, dispatcher, main_window)),
      neighbours_(std::make_unique<Neighbours>()),
      main_window_(main_window) {}

ArchiveUi::~ArchiveUi() {
  // The listing deletes itself when closed, so there may be nothing left to delete.
  if (listing_) delete listing_.data();
}

ListingDialog* ArchiveUi::listing_dialog() const { return listing_.data(); }

bool ArchiveUi::ArchiveWindowShown() const { return window_ && window_->isVisible(); }

void ArchiveUi::SetChooser(ArchiveChooser* chooser) { neighbours_->chooser = chooser; }
void ArchiveUi::SetHtxBooks(HtxBooks* books) { neighbours_->books = books; }
void ArchiveUi::SetEncodingChoices(EncodingChoices* encoding) { neighbours_->encoding = encoding; }

void ArchiveUi::OpenArchiveStep() {
  // The summary fills a listing dialog that is not shown.
  ListingDialog summary(state_, program_);
  // The namespace is spelled out because the member function of the same name would hide the free
  // one. On false the program is already ending, so no window is made.
  if (!mimkelv::OpenArchiveStep(state_, summary, dialogs_, program_)) return;
  // Made on first use and kept; later archives open in the same window.
  if (!window_) {
    window_ = std::make_unique<ArchiveWindow>(state_, *host_, dialogs_, shell_, program_,
                                              *neighbours_, *neighbours_);
  }
  window_->OpenArchive();
}

void ArchiveUi::ShowArchiveListing() {
  // At most one listing exists: an open one is dropped before the next is made.
  if (listing_) delete listing_.data();
  listing_ = new ListingDialog(state_, program_, main_window_);
  listing_->setAttribute(Qt::WA_DeleteOnClose);
  // Must run before invalid_message is read below, as the message concerns the file just listed.
  listing_->ListSelectedFile();
  listing_->show();
  // A file that is no archive would show only an empty list.
  if (!listing_->invalid_message().empty()) dialogs_.Message(listing_->invalid_message());
}

void ArchiveUi::AttachCreatePanel(QWidget* picture4) {
  // A second call changes nothing, so the create panel is set up once.
  if (!picture4 || panel_) return;
  // The one Neighbours object is passed three times, once for each interface it implements.
  panel_ = new CreatePanel(picture4, state_, main_view_, dialogs_, *neighbours_, *neighbours_,
                           *neighbours_, *host_);
}

}  // namespace mimkelv
