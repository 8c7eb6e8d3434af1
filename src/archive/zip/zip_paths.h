// Small path and size helpers shared by the unit's readers and writers.
#pragma once

#include <cstdint>
#include <string>

#include "base/path_rules.h"

namespace mimkelv {

// The directory a file of path is written in ("." for a bare name).
inline std::string DirOf(const std::string& path) {
  const std::string dir = SplitPath(path).dir;
  return dir.empty() ? std::string(".") : dir;
}

// a + b, held at the largest value instead of wrapping (sizes from an archive are untrusted).
inline std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a + b < a ? UINT64_MAX : a + b;
}

}  // namespace mimkelv
