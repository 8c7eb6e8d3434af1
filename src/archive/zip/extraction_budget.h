// What one reader's extractions may still write: the limits of the run and the room left on the
// disk of the target directory.
#pragma once

#include <cstdint>
#include <string>

#include "archive/zip/zip_errors.h"
#include "archive/zip/zip_limits.h"

namespace mimkelv {

class ExtractionBudget {
 public:
  // kOk when an item of size bytes (compressed bytes stored) may be unpacked into dir, else the
  // limit it would pass: the ratio, the run's total or the free disk space.
  ZipCode Check(std::uint64_t size, std::uint64_t compressed, const std::string& dir,
                const ZipLimits& limits);
  // The item can write no more than it declares: that much is taken from what is left.
  void Take(std::uint64_t size);

 private:
  std::uint64_t unpacked_ = 0;  // bytes (at most) written so far
  std::string space_dir_;
  std::uint64_t space_left_ = 0;
};

}  // namespace mimkelv
