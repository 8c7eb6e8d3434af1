// The archive settings a user may change: the extraction limits, read from "ziplimits.ini" in
// the application folder. Each line is "name=value": max-ratio (uncompressed : compressed, 0
// for none), ratio-floor (bytes below which the ratio is not judged) and max-total (bytes
// unpacked per run, 0 for none beyond the free disk space). What is missing or unreadable keeps
// its default.
#pragma once

#include <string>

#include "archive/zip_library.h"

namespace mimkelv {

inline constexpr char kZipLimitsFile[] = "ziplimits.ini";

ZipLimits ReadZipLimits(const std::string& app_dir);

}  // namespace mimkelv
