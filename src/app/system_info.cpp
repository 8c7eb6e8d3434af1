/*
 * Finds out who runs the program and adapts the XP menu to a given system version.
 */
#include "app/system_info.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/main_controls.h"

namespace mimkelv {

std::string ReadUserName() {
  // The account of the effective user id comes first; the environment is asked when that gives no
  // name.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return {};
}

OsVersion CurrentOsVersion() { return OsVersion{2, 10, 0}; }

void CheckWindowsVersion(FormView& view, const OsVersion& version) {
  // Version 2, 10, 0 takes the second branch.
  if (version.platform == 2 && version.major == 5 && version.minor == 1) {
    view.SetVisible(main_controls::kXpMenu, true);
  } else if (version.platform == 1 || version.platform == 2) {
    view.SetVisible(main_controls::kXpMenu, false);
    view.SetChecked(main_controls::kXpSizing, false);
  }
}

}  // namespace mimkelv
