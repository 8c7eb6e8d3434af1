#include "decode/ui/decode_ui.h"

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

DecodeUi::DecodeUi(AppState& state, Dialogs& dialogs, Shell& shell, ProgramControl& program,
                   MainView& main_view, MainDispatcher& dispatcher, DecodeHandovers& handovers,
                   QWidget* main_window, QWidget* files_panel)
    : state_(state),
      dialogs_(dialogs),
      shell_(shell),
      context_(new DecodeContext{state, dialogs, shell, program, handovers}),
      reset_(std::make_unique<Reset>(dispatcher)),
      widgets_(std::make_unique<DecodedFilesWidgets>(main_window, files_panel, main_view)) {
  panel_ = std::make_unique<DecodedFilesPanel>(*context_, *widgets_, [this](const std::string& p) {
    VirusCheckFile(p, state_.AppDir, dialogs_, shell_, [this](const ChooserSetup& setup) {
      if (open_chooser_) open_chooser_(setup);
    });
  });
  run_ = std::make_unique<DecodeRun>(*context_, main_view, *widgets_, *widgets_, *reset_);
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

DecodeUi::~DecodeUi() = default;

void DecodeUi::StartDecode(const std::string& path) { run_->StartDecode(path); }

void DecodeUi::SetOpenChooser(std::function<void(const ChooserSetup&)> open_chooser) {
  open_chooser_ = std::move(open_chooser);
}

}  // namespace mimkelv
