// A listing target that records what it was given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/archive_listing.h"

namespace mimkelv::testing {

// Keeps the latest value from each setter for a test to read back. A new SetRows call replaces the
// old rows, so row_sets is what shows how many times the rows were set.
class RecordingListing : public SummaryView {
 public:
  void SetRows(std::vector<ArchiveRow> r) override {
    rows = std::move(r);
    ++row_sets;
  }
  void SetTotalText(const std::string& t) override { total = t; }
  void SetArchiveSizeText(const std::string& t) override { size = t; }
  void SetCountText(const std::string& t) override { count = t; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& r : rows) t.push_back(r.text);
    return t;
  }

  std::vector<ArchiveRow> rows;
  int row_sets = 0;
  // Empty until the matching setter runs, so a text never set differs from one set to an empty
  // string.
  std::optional<std::string> total, size, count;
};

}  // namespace mimkelv::testing
