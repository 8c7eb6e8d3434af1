// Starting the user's own anti-virus program on a file; the program is kept in "antivir.dat".
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/chooser_setup.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

namespace mimkelv {

inline constexpr char kAntiVirusFile[] = "antivir.dat";

// The configured scanner: the first field of "antivir.dat" (created empty when missing), or
// nullopt when it is empty or a single blank.
std::optional<std::string> ConfiguredScanner(const std::string& app_dir);

// The chooser set-up that lets the user pick the scanner.
ChooserSetup AntiVirusChooserSetup();

// Scans path with the configured program, or offers to configure one (open_chooser opens the
// chooser in its anti-virus mode). A program that cannot be started is reported by name.
void VirusCheckFile(const std::string& path, const std::string& app_dir, Dialogs& dialogs,
                    Shell& shell, const std::function<void(const ChooserSetup&)>& open_chooser);

}  // namespace mimkelv
