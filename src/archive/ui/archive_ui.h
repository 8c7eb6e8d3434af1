// The archive subsystem's face towards the application: opening an archive (the password
// question and the archive window), the listing dialog, and the create panel's wizard.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "app/main_options.h"
#include "app/main_view.h"
#include "archive/archive_hooks.h"
#include "core/app_state.h"
#include "platform/dialogs.h"
#include "platform/job_runner.h"
#include "platform/program_control.h"
#include "platform/shell.h"

class QWidget;

namespace mimkelv {

class ArchiveWindow;
class CreatePanel;
class ListingDialog;

class ArchiveUi {
 public:
  // main_window is the main window swit (hidden while the archive window is open). The
  // archive's reading, its password question and the window's long steps are jobs of jobs.
  ArchiveUi(AppState& state, Dialogs& dialogs, Shell& shell, ProgramControl& program,
            JobRunner& jobs, MainView& main_view, MainDispatcher& dispatcher,
            QWidget* main_window);
  ~ArchiveUi();

  // Reads the archive, asks for its password when an item needs one, and opens the archive
  // window on it; returns at once (a second call while one opens is ignored).
  void OpenArchiveStep();
  // then runs once no opening is under way any more: at once, or when the one under way is over
  // (whether it showed a window or not).
  void WhenOpened(std::function<void()> then);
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
  void OpenArchiveWindow();
  void OpeningOver();

  AppState& state_;
  Dialogs& dialogs_;
  Shell& shell_;
  ProgramControl& program_;
  JobRunner& jobs_;
  MainView& main_view_;
  std::unique_ptr<Host> host_;
  class Neighbours;
  std::unique_ptr<Neighbours> neighbours_;
  std::unique_ptr<ArchiveWindow> window_;
  QPointer<ListingDialog> listing_;
  CreatePanel* panel_ = nullptr;
  QWidget* main_window_;
  bool opening_ = false;  // from the password step until the window's extraction is over
  std::vector<std::function<void()>> when_opened_;
  std::unique_ptr<RunningJob> step_;
};

}  // namespace mimkelv
