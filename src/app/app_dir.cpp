/*
 * Works out where the program's folder is from the environment and creates it on request. An empty
 * variable counts as unset, so the lookup moves on to the next source, with the password database
 * as the last one for the home directory.
 */
#include "app/app_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/file_ops.h"
#include "base/path_rules.h"

namespace mimkelv {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Drops repeated slashes too: "/a//" becomes "/a", while the length test keeps "/" from becoming
// empty.
std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

std::string HomeDir() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return WithoutTrailingSlash(home);
}

std::string ResolveAppDir() {
  const std::string forced = Env("MIMKELV_APPDIR");
  if (!forced.empty()) return WithoutTrailingSlash(forced);
  std::string data = Env("XDG_DATA_HOME");
  if (data.empty()) data = DirPrefix(HomeDir()) + ".local/share";
  return DirPrefix(WithoutTrailingSlash(data)) + "mim kelvora 2003";
}

bool EnsureAppDir(const std::string& app_dir) {
  std::error_code ec;
  std::filesystem::create_directories(app_dir, ec);
  std::filesystem::create_directories(DirPrefix(app_dir) + "temp", ec);
  // Errors in ec are not looked at; an existing folder counts as success even when "temp" could
  // not be made.
  return IsDirectory(app_dir);
}

}  // namespace mimkelv
