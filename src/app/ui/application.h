// The program as one object: shared state, the Qt ports, the routes and the main window.
#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/main_options.h"
#include "app/main_routes.h"
#include "app/startup.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_program_control.h"
#include "platform/qt/qt_shell.h"

namespace mimkelv {

class HelpWindow;
class MainWindow;

class Application {
 public:
  Application();
  ~Application();

  // Runs the start-up steps on the command tail, then shows the main window.
  void Start(const StartupInput& input);

  AppState& state() { return state_; }
  MainWindow& window() { return *window_; }
  MainDispatcher& dispatcher() { return *dispatcher_; }
  QtShell& shell() { return shell_; }
  HelpWindow* help() const;

 private:
  AppState state_;
  QtDialogs dialogs_;
  QtShell shell_;
  QtProgramControl program_;
  MainRoutes routes_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<MainDispatcher> dispatcher_;
  QPointer<HelpWindow> help_;
};

}  // namespace mimkelv
