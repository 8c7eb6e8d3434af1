#include "yenc/yenc_output_name.h"

#include "base/file_ops.h"
#include "base/path_rules.h"

namespace mimkelv {

namespace {

// Long enough for any real posting; past it the probe takes a numbered free name instead.
constexpr int kMaxProbes = 64;

std::string InDir(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : DirPrefix(dir) + name;
}

}  // namespace

bool IsFreeOrEmptyFile(const std::string& path) { return !FileExists(path) || FileSize(path) == 0; }

std::string NewsreaderOutputName(const std::string& dir, const std::string& name) {
  std::string candidate = name;
  for (int i = 0; i < kMaxProbes; ++i) {
    if (IsFreeOrEmptyFile(InDir(dir, candidate))) return candidate;
    const auto dot = candidate.rfind('.');
    if (dot == std::string::npos || dot == 0) {
      candidate += "-a";
    } else {
      candidate = candidate.substr(0, dot) + "-a" + candidate.substr(dot);
    }
  }
  return FreeFileName(dir, name);
}

}  // namespace mimkelv
