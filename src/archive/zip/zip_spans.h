// Where each item's local header and data lie, from the central directory: an item whose data
// overlaps another's, or reaches into the directory, is refused (a ZIP bomb).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mimkelv {

struct ZipSpans {
  bool broken = true;  // the directory could not be read, or holds another number of items
  std::vector<bool> overlapping;
  std::vector<std::uint64_t> local_offsets;
  std::uint64_t data_end = 0;  // item data lies before the central directory
};

// The spans of the count items of the archive at path.
ZipSpans FindZipSpans(const std::string& path, std::int64_t count);

}  // namespace mimkelv
