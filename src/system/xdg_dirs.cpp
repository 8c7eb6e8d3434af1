/*
 * Takes a snapshot of the base directories from the environment; later changes to the variables do
 * not reach an XdgDirs already made. Single directories go through OneDir and lists through
 * DirList, and both drop relative paths and trailing slashes. The two methods then append a
 * subfolder to each data directory, keeping the order of precedence.
 */
#include "system/xdg_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string Home() {
  std::string home = Env("HOME");
  // An unset and an empty HOME are treated alike; the user's passwd entry then supplies the
  // folder.
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return home;
}

// The size test keeps the root itself: "/a//" becomes "/a", but "/" stays "/".
std::string Trimmed(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string OneDir(const char* name, const char* fallback_below_home) {
  const std::string v = Env(name);
  if (!v.empty() && v.front() == '/') return Trimmed(v);
  return DirPrefix(Trimmed(Home())) + fallback_below_home;
}

// Empty parts are skipped. With absolute_only, "/usr/share/::lib" gives just "/usr/share".
std::vector<std::string> Split(const std::string& list, char separator, bool absolute_only) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    std::string part = list.substr(start, end - start);
    if (!part.empty() && (!absolute_only || part.front() == '/')) out.push_back(Trimmed(part));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> DirList(const char* name, const char* fallback) {
  std::vector<std::string> dirs = Split(Env(name), ':', true);
  // The fallback also applies when the variable is set but holds no absolute path.
  if (dirs.empty()) dirs = Split(fallback, ':', true);
  return dirs;
}

}  // namespace

std::vector<std::string> XdgDirs::ApplicationDirs() const {
  std::vector<std::string> out{JoinPath(data_home, "applications")};
  for (const std::string& d : data_dirs) out.push_back(JoinPath(d, "applications"));
  return out;
}

std::vector<std::string> XdgDirs::MimeDirs() const {
  std::vector<std::string> out{JoinPath(data_home, "mime")};
  for (const std::string& d : data_dirs) out.push_back(JoinPath(d, "mime"));
  return out;
}

XdgDirs XdgDirsFromEnvironment() {
  XdgDirs d;
  d.data_home = OneDir("XDG_DATA_HOME", ".local/share");
  d.config_home = OneDir("XDG_CONFIG_HOME", ".config");
  d.cache_home = OneDir("XDG_CACHE_HOME", ".cache");
  d.data_dirs = DirList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  d.config_dirs = DirList("XDG_CONFIG_DIRS", "/etc/xdg");
  // Desktop names are not paths, so the absolute-path filter is off here.
  for (const std::string& desktop : Split(Env("XDG_CURRENT_DESKTOP"), ':', false)) {
    d.desktops.push_back(ToLowerAscii(desktop));
  }
  return d;
}

}  // namespace mimkelv
