// Start-up and exit of the program.
#pragma once

#include <string>

#include "app/main_options.h"
#include "app/main_routes.h"
#include "app/main_view.h"
#include "app/system_info.h"
#include "core/app_state.h"

namespace mimkelv {

struct StartupInput {
  std::string command_tail;
  // The directory the program was started in; a relative path on the command line means a
  // file there (the steps below change the current directory before the tail is read).
  std::string launch_dir;
  OsVersion os_version = CurrentOsVersion();
};

// The start-up steps in their order, while the main window is being made, before it shows.
void RunStartup(const StartupInput& input, AppState& state, MainView& view,
                MainDispatcher& dispatcher, MainRoutes& routes);

// Reads the command tail into the shared values and the option panel, and runs its follow-up.
void ParseCommandLine(const std::string& tail, const std::string& launch_dir, AppState& state,
                      MainView& view, MainDispatcher& dispatcher, MainRoutes& routes);

// The edition's texts on the main window.
void ApplyEditionTexts(const EditionTexts& edition, MainView& view);

// The exit steps' saving: "xpswitch.ini" rewritten from the XP sizing check mark.
void RunExitSteps(const AppState& state, bool xp_checked);

}  // namespace mimkelv
