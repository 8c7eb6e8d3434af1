/*
 * Judges from an item's declared sizes whether it may be unpacked, and keeps the running total and
 * the free space this rests on. Check books nothing; Take does, and has to follow a Check that
 * returned kOk for the same size, or space_left_ would wrap below zero.
 */
#include "archive/zip/extraction_budget.h"

#include <sys/statvfs.h>

#include "archive/zip/zip_paths.h"

namespace mimkelv {
namespace {

std::uint64_t FreeBytes(const std::string& dir) {
  struct statvfs vfs;
  // Unknown free space counts as unlimited, so a full disk then shows up when writing.
  if (::statvfs(dir.c_str(), &vfs) != 0) return UINT64_MAX;
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace

ZipCode ExtractionBudget::Check(std::uint64_t size, std::uint64_t compressed,
                                const std::string& dir, const ZipLimits& limits) {
  // With max_ratio 100, 10 stored bytes may declare 1000 but not 1001; long double keeps the
  // product from overflowing.
  if (size >= limits.ratio_floor && limits.max_ratio > 0 &&
      static_cast<long double>(size) >
          static_cast<long double>(compressed) * static_cast<long double>(limits.max_ratio))
    return ZipCode::kRatioLimit;
  if (limits.max_total > 0 && SaturatingAdd(unpacked_, size) > limits.max_total)
    return ZipCode::kSizeLimit;
  // The disk is asked again for another directory, or when the remembered room looks too small, as
  // space may have been freed since.
  if (space_dir_ != dir || space_left_ < size) {
    space_dir_ = dir;
    space_left_ = FreeBytes(dir);
  }
  if (size > space_left_) return ZipCode::kNoSpace;
  return ZipCode::kOk;
}

void ExtractionBudget::Take(std::uint64_t size) {
  space_left_ -= size;
  unpacked_ = SaturatingAdd(unpacked_, size);
}

}  // namespace mimkelv
