// The create panel's wizard controls: adds the Step Two and Step Three controls to Picture4 and
// connects them to the create-archive wizard, which finds them by the names of
// archive/create_panel_controls.h. The main window's own controls on the panel reach the wizard
// through CreatePanelActions, which the wiring hands to the main window.
#pragma once

#include <QObject>
#include <memory>

#include "archive/create_wizard.h"
#include "core/main_window_parts.h"
#include "widgets/qt_form_view.h"

class QListWidget;
class QPushButton;
class QWidget;

namespace mimkelv {

class CreatePanel : public QObject, public WizardPanel, public QtFormView {
  Q_OBJECT

 public:
  CreatePanel(QWidget* picture4, AppState& state, MainWindowParts& main, Dialogs& dialogs,
              ArchiveChooser& chooser, HtxBooks& books, EncodingChoices& encoding,
              ArchiveHost& host, JobRunner& jobs);
  ~CreatePanel() override;

  CreateWizard& wizard() { return *wizard_; }

  // WizardPanel
  void SetWizardFileNames(const std::vector<std::string>& names) override;
  void SetDefaultButton(WizardButton button) override;

 private:
  QWidget* picture4_;
  MainWindowParts& main_;
  QListWidget* list_ = nullptr;
  QPushButton* add_ = nullptr;
  std::unique_ptr<CreateWizard> wizard_;
};

}  // namespace mimkelv
