// What the program asks of the system at start-up: the user's name and the system's version.
#pragma once

#include <string>

#include "platform/form_view.h"

namespace mimkelv {

// The login name; empty when the system does not tell it.
std::string ReadUserName();

struct OsVersion {
  int platform = 0;  // 1: the old consumer family, 2: the NT family
  int major = 0;
  int minor = 0;
};

// This system as the version rule sees it: of the NT family, never the one with the XP theme.
OsVersion CurrentOsVersion();

// Shows the XP menu on the XP system only; elsewhere hides it and clears its check mark.
void CheckWindowsVersion(FormView& view, const OsVersion& version);

}  // namespace mimkelv
