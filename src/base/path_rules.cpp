/*
 * Cuts, joins and completes paths as text; only ShortPath and AbsolutePath ask the system.
 * SplitPath looks past a trailing separator while ParentDir cuts at it: "/a/b/" gives "/a" and
 * "b/" from the one, "/a/b" from the other.
 */
#include "base/path_rules.h"

#include <filesystem>
#include <system_error>

namespace mimkelv {

SplitResult SplitPath(const std::string& path) {
  // For a shorter path, size() - 2 below would wrap round.
  if (path.size() < 2) return {"", path};
  const auto pos = path.rfind('/', path.size() - 2);
  if (pos == std::string::npos) return {"", path};
  // A separator at the very start leaves the root itself.
  std::string dir = pos == 0 ? std::string(1, '/') : path.substr(0, pos);
  return {std::move(dir), path.substr(pos + 1)};
}

std::string DirPrefix(const std::string& dir) {
  if (!dir.empty() && dir.back() == '/') return dir;
  return dir + "/";
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : DirPrefix(dir) + name;
}

std::string ShortPath(const std::string& path) {
  std::error_code ec;
  if (!path.empty() && std::filesystem::exists(path, ec)) return path;
  return {};
}

std::string ParentDir(const std::string& path) {
  const auto pos = path.rfind('/');
  if (pos == std::string::npos) return {};
  if (pos == 0) return "/";
  return path.substr(0, pos);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path.empty() ? "." : path, ec);
  if (ec) return path;
  bool dotdot = false;
  for (const auto& part : abs) dotdot = dotdot || part == "..";
  // Folding "/a/../b" into "/b" would name another place when a is a link, so a path with ".." is
  // not normalized.
  std::string out = dotdot ? abs.string() : abs.lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace mimkelv
