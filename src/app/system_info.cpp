#include "app/system_info.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace mimkelv {

std::string ReadUserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return {};
}

OsVersion CurrentOsVersion() { return OsVersion{2, 10, 0}; }

void CheckWindowsVersion(FormView& view, const OsVersion& version) {
  if (version.platform == 2 && version.major == 5 && version.minor == 1) {
    view.SetVisible("xpmen", true);
  } else if (version.platform == 1 || version.platform == 2) {
    view.SetVisible("xpmen", false);
    view.SetChecked("xpth", false);
  }
}

}  // namespace mimkelv
