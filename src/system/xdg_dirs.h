// The freedesktop base directories the association writes to and reads from.
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

struct XdgDirs {
  std::string data_home;    // $XDG_DATA_HOME, default ~/.local/share
  std::string config_home;  // $XDG_CONFIG_HOME, default ~/.config
  std::string cache_home;   // $XDG_CACHE_HOME, default ~/.cache
  std::vector<std::string> data_dirs;    // $XDG_DATA_DIRS, default /usr/local/share:/usr/share
  std::vector<std::string> config_dirs;  // $XDG_CONFIG_DIRS, default /etc/xdg
  // $XDG_CURRENT_DESKTOP, lower-cased, in order: their own mimeapps.list files come first.
  std::vector<std::string> desktops;

  // Every "applications" folder, the user's first.
  std::vector<std::string> ApplicationDirs() const;
  // Every "mime" folder, the user's first.
  std::vector<std::string> MimeDirs() const;
};

// The directories as the environment gives them; relative entries are ignored, as the base
// directory rules say.
XdgDirs XdgDirsFromEnvironment();

}  // namespace mimkelv
