#include "app/ui/application.h"

#include "app/ui/help_window.h"
#include "app/ui/main_window.h"

namespace mimkelv {

Application::Application()
    : dialogs_(QString::fromStdString(EditionTable(kEdition).window_caption)) {
  window_ = std::make_unique<MainWindow>(state_, dialogs_, shell_, routes_);
  dispatcher_ = std::make_unique<MainDispatcher>(state_, *window_, routes_, program_);
  window_->SetDispatcher(dispatcher_.get());
  dialogs_.SetParent(window_.get());
  program_.SetMainWindowCloser([this] { window_->close(); });
  shell_.SetHelpViewer([this](const std::string& help_file) {
    if (!help_) help_ = new HelpWindow(window_.get());
    help_->OpenHelpFile(QString::fromStdString(help_file));
  });
}

Application::~Application() {
  dispatcher_.reset();
  window_.reset();
}

HelpWindow* Application::help() const { return help_.data(); }

void Application::Start(const StartupInput& input) {
  RunStartup(input, state_, *window_, *dispatcher_, routes_);
  window_->ShowWithSplash();
}

}  // namespace mimkelv
