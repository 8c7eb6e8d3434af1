/*
 * Overlays the extraction limits found in the file on the built-in defaults, so a line that cannot
 * be read costs only its own setting.
 */
#include "archive/archive_settings.h"

#include <charconv>

#include "base/path_rules.h"
#include "base/text_files.h"

namespace mimkelv {

ZipLimits ReadZipLimits(const std::string& app_dir) {
  ZipLimits limits;
  if (app_dir.empty()) return limits;
  for (const std::string& line : ReadLines(JoinPath(app_dir, kZipLimitsFile))) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string text = line.substr(eq + 1);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text after '=': "5x" stops early, and a value beyond 64 bits
    // is out of range.
    if (ec != std::errc() || end != text.data() + text.size()) continue;
    if (key == "max-ratio") {
      limits.max_ratio = value;
    } else if (key == "ratio-floor") {
      limits.ratio_floor = value;
    } else if (key == "max-total") {
      limits.max_total = value;
    }
  }
  return limits;
}

}  // namespace mimkelv
