// The archive subsystem's face towards the application: opening an archive (the password
// question and the archive window), the listing dialog, and the create panel's wizard.
#pragma once

#include <QPointer>
#include <memory>

#include "app/main_options.h"
#include "app/main_view.h"
#include "archive/archive_hooks.h"
#include "core/app_state.h"
#include "platform/dialogs.h"
#include "platform/program_control.h"
#include "platform/shell.h"

class QWidget;

namespace mimkelv {

class ArchiveWindow;
class CreatePanel;
class ListingDialog;

class ArchiveUi {
 public:
  // main_window is the main window swit (hidden while the archive window is open).
  ArchiveUi(AppState& state, Dialogs& dialogs, Shell& shell, ProgramControl& program,
            MainView& main_view, MainDispatcher& dispatcher, QWidget* main_window);
  ~ArchiveUi();

  void OpenArchiveStep();
  void ShowArchiveListing();
  void AttachCreatePanel(QWidget* picture4);

  // The neighbours, once they exist; until then nothing happens where they are needed.
  void SetChooser(ArchiveChooser* chooser);
  void SetHtxBooks(HtxBooks* books);
  void SetEncodingChoices(EncodingChoices* encoding);

  ArchiveWindow* archive_window() const { return window_.get(); }
  // True while the archive window stands in for the main window (the main window stays hidden).
  bool ArchiveWindowShown() const;
  ListingDialog* listing_dialog() const;
  CreatePanel* create_panel() const { return panel_; }

 private:
  class Host;

  AppState& state_;
  Dialogs& dialogs_;
  Shell& shell_;
  ProgramControl& program_;
  MainView& main_view_;
  std::unique_ptr<Host> host_;
  class Neighbours;
  std::unique_ptr<Neighbours> neighbours_;
  std::unique_ptr<ArchiveWindow> window_;
  QPointer<ListingDialog> listing_;
  CreatePanel* panel_ = nullptr;
  QWidget* main_window_;
};

}  // namespace mimkelv
