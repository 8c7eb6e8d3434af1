// How one extraction runs: the password, the limits, replacing, progress and cancelling.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "archive/zip/zip_limits.h"

namespace mimkelv {

struct ZipExtractOptions {
  std::string password;
  ZipLimits limits;
  bool replace = false;  // an existing file of the target name is replaced
  // The item's bytes written so far, after each block.
  std::function<void(std::uint64_t)> progress;
  // Once set, ExtractAll begins no further item.
  const std::atomic<bool>* cancel = nullptr;
};

}  // namespace mimkelv
