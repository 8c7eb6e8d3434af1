// The table of contents of the archive ArchivePath as text rows with running totals, for the
// archive window (ListArchive) and the listing dialog (ListArchiveSummary).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/zip_library.h"
#include "core/app_state.h"

namespace mimkelv {

// One listed item: the shown text (date-time, compressed, uncompressed, ratio "%", lower-case
// name, tab-separated) and the item's real name, which every file operation uses.
struct ArchiveRow {
  std::string text;
  std::string name;
  int method = 0;
  std::uint32_t attributes = 0;
  friend bool operator==(const ArchiveRow&, const ArchiveRow&) = default;
};

// SelectedDir and SelectedName joined (a root directory keeps its single separator).
std::string ArchivePath(const AppState& state);

// (uncompressed - compressed) * 100 / uncompressed, halves to even; 0 for empty or grown items.
std::int64_t CompressionRatio(std::uint64_t uncompressed, std::uint64_t compressed);
ArchiveRow BuildArchiveRow(const ZipItemInfo& item);
// The text after a row's last tab.
std::string RowName(const std::string& row_text);
std::string MethodName(int method);
// "adsvhr" flags ("-" when clear), then "*" for encrypted and "L" for bit 16 (blank when clear).
std::string AttributeString(std::uint32_t attributes);

// Where a listing goes; both variants share the algorithm.
class ListingView {
 public:
  virtual ~ListingView() = default;
  virtual void SetRows(std::vector<ArchiveRow> rows) = 0;
  // Shown after each good row: the running total and the archive file's size, formatted.
  virtual void SetTotalText(const std::string& text) = 0;
  virtual void SetArchiveSizeText(const std::string& text) = 0;
  // The file is no archive: the composed invalid-archive text, for the target to show or not.
  virtual void ReportInvalid(const std::string& /*message*/) {}
};

// The summary's target (the listing dialog) also shows the count: "N items".
class SummaryView : public ListingView {
 public:
  virtual void SetCountText(const std::string& text) = 0;
};

struct ListingOutcome {
  bool ok = false;               // every item listed
  bool replaced = false;         // the target list was cleared and now holds rows
  std::vector<ArchiveRow> rows;  // empty when the rows were streamed
  std::int64_t total = 0;
  std::int64_t count = 0;
  std::optional<std::int64_t> archive_size;
  bool encrypted = false;
  std::string message;  // the invalid-archive text; composed, never shown
};

// The shared algorithm without a target.
ListingOutcome ReadArchiveListing(const AppState& state);
// The same, handing each row to on_row as it is read instead of keeping it, so that memory
// stays flat whatever the number of items.
ListingOutcome StreamArchiveListing(const AppState& state,
                                    const std::function<void(ArchiveRow&&)>& on_row);

// Shows a listing read before: the invalid-archive text, the sizes and the rows.
void ApplyListing(ListingOutcome& outcome, ListingView& view);

// A listing kept to be shown later, as it came: a job lists on its worker, the window shows the
// listing when the job is over.
class RecordedListing : public ListingView {
 public:
  void SetRows(std::vector<ArchiveRow> rows) override;
  void SetTotalText(const std::string& text) override;
  void SetArchiveSizeText(const std::string& text) override;
  void ReportInvalid(const std::string& message) override;
  // Replays every call on view, in order; the recording is empty afterwards.
  void ShowOn(ListingView& view);

 private:
  std::vector<std::function<void(ListingView&)>> calls_;
};

// Fills the archive window's rows and sizes.
bool ListArchive(const AppState& state, ListingView& view);
// Fills the listing dialog and sets ArchiveEncrypted when an item is encrypted.
bool ListArchiveSummary(AppState& state, SummaryView& view);
// The same with a listing read before; returns whether every item was listed.
bool ShowArchiveSummary(ListingOutcome& outcome, AppState& state, SummaryView& view);

}  // namespace mimkelv
