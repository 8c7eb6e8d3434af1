#include "archive/ui/archive_ui.h"

#include <QCoreApplication>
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
  void HideOptionsLabel() override {}
  void ShowMainWindow(bool shown) override {
    if (main_window_) main_window_->setVisible(shown);
  }
  // The strip Picture5 of the option panel: its black block Picture6 moves right as it fills.
  void ShowProgress(double fraction, const std::string& percent_text) override {
    view_.SetVisible("Picture5", true);
    view_.Move("Picture6", static_cast<int>(fraction * 3690), 0);
    if (percent_text != last_percent_) {
      last_percent_ = percent_text;
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  }
  void HideProgress() override {
    view_.SetVisible("Picture5", false);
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
class ArchiveUi::Neighbours : public ArchiveChooser, public HtxBooks, public EncodingChoices {
 public:
  void Open(const Mode& mode, Picked picked) override {
    if (chooser) chooser->Open(mode, std::move(picked));
  }
  void Close() override {
    if (chooser) chooser->Close();
  }
  void OpenHtxBook(const std::string& path) override {
    if (books) books->OpenHtxBook(path);
  }
  int ViewerWidth() const override { return books ? books->ViewerWidth() : 0; }
  void ResetViewerWidth() override {
    if (books) books->ResetViewerWidth();
  }
  void OpenSizingViewer(const std::string& page) override {
    if (books) books->OpenSizingViewer(page);
  }
  bool WriteBookGeometry(const std::string& dir) override {
    return books && books->WriteBookGeometry(dir);
  }
  void OpenPictureBookWizard(bool pics) override {
    if (books) books->OpenPictureBookWizard(pics);
  }
  void ShowEncodingChoices() override {
    if (encoding) encoding->ShowEncodingChoices();
  }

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
  if (!mimkelv::OpenArchiveStep(state_, summary, dialogs_, program_)) return;
  if (!window_) {
    window_ = std::make_unique<ArchiveWindow>(state_, *host_, dialogs_, shell_, program_,
                                              *neighbours_, *neighbours_);
  }
  window_->OpenArchive();
}

void ArchiveUi::ShowArchiveListing() {
  if (listing_) delete listing_.data();
  listing_ = new ListingDialog(state_, program_, main_window_);
  listing_->setAttribute(Qt::WA_DeleteOnClose);
  listing_->ListSelectedFile();
  listing_->show();
  // A file that is no archive would show only an empty list.
  if (!listing_->invalid_message().empty()) dialogs_.Message(listing_->invalid_message());
}

void ArchiveUi::AttachCreatePanel(QWidget* picture4) {
  if (!picture4 || panel_) return;
  panel_ = new CreatePanel(picture4, state_, main_view_, dialogs_, *neighbours_, *neighbours_,
                           *neighbours_, *host_);
}

}  // namespace mimkelv
