// Bounds on what an extraction may write.
#pragma once

#include <cstdint>

namespace mimkelv {

// The defaults hold unless settings change them.
struct ZipLimits {
  std::uint64_t max_ratio = 1000;        // uncompressed : compressed
  std::uint64_t ratio_floor = 1u << 20;  // items smaller than this are never refused for it
  std::uint64_t max_total = 0;           // bytes per run; 0: only the free disk space
};

}  // namespace mimkelv
