#include "app/ui/application.h"

#include <QApplication>

#include "app/ui/help_window.h"
#include "app/ui/main_window.h"
#include "base/path_rules.h"
#include "chooser/ui/file_chooser_window.h"
#include "decode/virus_check.h"

namespace mimkelv {

Application::Application()
    : dialogs_(QString::fromStdString(EditionTable(kEdition).window_caption)) {
  MainRoutes& routes = *this;
  window_ = std::make_unique<MainWindow>(state_, dialogs_, shell_, routes);
  dispatcher_ = std::make_unique<MainDispatcher>(state_, *window_, routes, program_);
  window_->SetDispatcher(dispatcher_.get());
  window_->SetCreationRoutes(this);
  dialogs_.SetParent(window_.get());
  program_.SetMainWindowCloser([this] { window_->close(); });
  shell_.SetHelpViewer([this](const std::string& help_file) {
    if (!help_) help_ = new HelpWindow(window_.get());
    help_->OpenHelpFile(QString::fromStdString(help_file));
  });
}

Application::~Application() {
  delete chooser_.data();
  progress_.reset();
  dispatcher_.reset();
  window_.reset();
}

HelpWindow* Application::help() const { return help_.data(); }
FileChooserWindow* Application::chooser() const { return chooser_.data(); }

void Application::Start(const StartupInput& input) {
  RunStartup(input, state_, *window_, *dispatcher_, *this);
  window_->ShowWithSplash();
}

void Application::OpenChooser(const ChooserSetup& setup) {
  if (!chooser_) {
    if (!progress_) progress_ = std::make_unique<QtProgressPanel>(window_.get());
    chooser_ = new FileChooserWindow(state_, *this, *this, dialogs_, shell_, program_,
                                     *progress_, window_.get());
    chooser_->setAttribute(Qt::WA_DeleteOnClose);
  }
  chooser_->Open(setup);
}

void Application::VirusCheckSelectedFile() {
  VirusCheckFile(JoinPath(state_.SelectedDir, state_.SelectedName), state_.AppDir, dialogs_, shell_,
                 [this](const ChooserSetup& setup) { OpenChooser(setup); });
}

void Application::EncodeWithLibrary(const std::string& path, int kind) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string message = mimkelv::EncodeWithLibrary(path, kind);
  QApplication::restoreOverrideCursor();
  window_->SetText("Label3", "");
  FinishEncoding(message);
}

void Application::YencEncodeFile(const std::string& path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string message = mimkelv::YencEncodeFile(path);
  QApplication::restoreOverrideCursor();
  FinishEncoding(message);
}

void Application::FinishEncoding(const std::string& message) {
  if (chooser_) chooser_->RefreshFiles();
  dialogs_.Message(message, {});
  if (chooser_) chooser_->close();
  ShowMainWindow();
}

FormView& Application::MainForm() { return *window_; }
bool Application::ShowSelectedFile() { return dispatcher_->ShowSelectedFile(); }
void Application::ResetMainOptions() { dispatcher_->ResetMainOptions(); }

void Application::ShowMainWindow() {
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace mimkelv
