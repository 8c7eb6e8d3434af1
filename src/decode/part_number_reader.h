// The number that a saved part of a split posting carries, read from its first lines: a
// message/partial's number=, a yEnc part's "=ybegin part=", "Part 2 of 4", "(2/4)" or "[2/4]"
// in its Subject line, or a "Part 2 of 4" marker line ahead of its data. The merge page checks
// the chosen order against it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "chooser/merge_page.h"

namespace mimkelv {

// Reads only the file's header block and the first lines after it (bounded), whatever its size.
std::optional<std::uint64_t> ReadPartNumber(const std::string& path);

class FilePartNumbers : public PartNumberReader {
 public:
  std::optional<std::uint64_t> PartNumber(const std::string& path) const override {
    return ReadPartNumber(path);
  }
};

}  // namespace mimkelv
