/*
 * Finds the picture before or after a given one in a directory's sorted name list. PagingNames
 * supplies the list, SteppedPicture searches it by halves, and ReadAheadNames asks for both
 * neighbours. The searches need the list sorted just as Before compares.
 */
#include "pictures/picture_paging.h"

#include <algorithm>

#include "base/text.h"
#include "pictures/pics_format.h"
#include "pictures/preview_strip.h"

namespace mimkelv {
namespace {

// The strip's order: without regard to case, then exactly.
bool Before(const std::string& a, const std::string& b) {
  // The exact comparison breaks ties such as "A.jpg" and "a.jpg", so only identical names count as
  // equal and neither is skipped.
  const std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
  return la != lb ? la < lb : a < b;
}

}  // namespace

std::vector<std::string> PagingNames(const std::string& dir) {
  std::vector<std::string> names = DirectoryPreviewNames(dir);
  std::erase_if(names, [](const std::string& n) { return n.starts_with(kThumbnailPrefix); });
  return names;
}

std::optional<std::string> SteppedPicture(const std::vector<std::string>& names,
                                          const std::string& name, PageStep step) {
  if (step == PageStep::kNext) {
    // The first name after the given one, even if that is gone: from a deleted "b.jpg" between
    // "a.jpg" and "c.jpg" it finds "c.jpg".
    const auto it = std::upper_bound(names.begin(), names.end(), name, Before);
    if (it == names.end()) return std::nullopt;
    return *it;
  }
  const auto it = std::lower_bound(names.begin(), names.end(), name, Before);
  if (it == names.begin()) return std::nullopt;
  return *std::prev(it);
}

std::vector<std::string> ReadAheadNames(const std::vector<std::string>& names,
                                        const std::string& name) {
  std::vector<std::string> ahead;
  for (PageStep step : {PageStep::kNext, PageStep::kPrevious})
    if (auto n = SteppedPicture(names, name, step)) ahead.push_back(std::move(*n));
  return ahead;
}

}  // namespace mimkelv
