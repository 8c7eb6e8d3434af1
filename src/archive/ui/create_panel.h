// The create panel's wizard controls: adds the Step Two and Step Three controls to Picture4 and
// connects them to the create-archive wizard. The main window's own controls on the panel reach
// the wizard through CreatePanelActions, which the wiring hands to the main window.
#pragma once

#include <QObject>
#include <memory>

#include "archive/create_wizard.h"

class QListWidget;
class QWidget;

namespace mimkelv {

class CreatePanel : public QObject, public WizardPanel {
  Q_OBJECT

 public:
  CreatePanel(QWidget* picture4, AppState& state, MainView& view, Dialogs& dialogs,
              ArchiveChooser& chooser, HtxBooks& books, EncodingChoices& encoding,
              ArchiveHost& host);
  ~CreatePanel() override;

  CreateWizard& wizard() { return *wizard_; }

  // WizardPanel
  void SetWizardFileNames(const std::vector<std::string>& names) override;
  void SetDefaultButton(std::string_view name) override;

 private:
  MainView& view_;
  QListWidget* list_ = nullptr;
  std::unique_ptr<CreateWizard> wizard_;
};

}  // namespace mimkelv
