// What the central directory tells of each item before its data is read: where its local header
// and data lie (an item whose data overlaps another's, or reaches into the directory, is refused
// as a ZIP bomb) and the version of the format it needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mimkelv {

struct ZipSpans {
  bool broken = true;  // the directory could not be read, or holds another number of items
  std::vector<bool> overlapping;
  std::vector<std::uint64_t> local_offsets;
  std::vector<std::uint16_t> versions_needed;
  std::uint64_t data_end = 0;  // item data lies before the central directory
};

// The spans of the count items of the archive at path.
ZipSpans FindZipSpans(const std::string& path, std::int64_t count);

}  // namespace mimkelv
