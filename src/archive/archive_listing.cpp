/*
 * Turns the directory of the selected ZIP archive into text rows with totals and hands them to a
 * view. StreamArchiveListing reads the items one by one, ReadArchiveListing gathers its rows, and
 * ApplyListing passes the outcome on. Reading and showing are separate steps, and RecordedListing
 * can hold the view calls until ShowOn replays them on a real view.
 */
#include "archive/archive_listing.h"

#include <cmath>

#include "archive/archive_texts.h"
#include "base/file_ops.h"
#include "base/number_format.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {

std::string ArchivePath(const AppState& state) {
  return JoinPath(state.SelectedDir, state.SelectedName);
}

// Gives the percentage saved: 1000 bytes packed to 250 give 75. Both sizes become doubles before
// the subtraction, as unsigned values would wrap when an item grew by packing; such an item gives
// 0. Halves go to the even number, so 200 packed to 75 is 62.5 and gives 62.
std::int64_t CompressionRatio(std::uint64_t uncompressed, std::uint64_t compressed) {
  if (uncompressed == 0) return 0;
  const double u = static_cast<double>(uncompressed);
  const double ratio = (u - static_cast<double>(compressed)) * 100.0 / u;
  if (ratio <= 0) return 0;
  return static_cast<std::int64_t>(std::nearbyint(ratio));  // the default mode: halves to even
}

// The text holds five fields parted by tabs: date, packed size, full size, ratio and name. The
// name comes last because RowName cuts at the last tab. It is lower-cased only in the text;
// row.name keeps the item's own case.
ArchiveRow BuildArchiveRow(const ZipItemInfo& item) {
  ArchiveRow row;
  row.text = FirstChars(item.date_time, 15) + "\t" + std::to_string(item.compressed_size) + "\t" +
             std::to_string(item.uncompressed_size) + "\t" +
             std::to_string(CompressionRatio(item.uncompressed_size, item.compressed_size)) +
             "%\t" + ToLowerAscii(item.name);
  row.name = item.name;
  row.method = item.method;
  row.attributes = item.attributes;
  return row;
}

std::string RowName(const std::string& row_text) {
  const auto tab = row_text.rfind('\t');
  return tab == std::string::npos ? row_text : row_text.substr(tab + 1);
}

std::string MethodName(int method) {
  static const char* const names[] = {"Stored",   "Shrunk",   "Reduced1",  "Reduced2", "Reduced3",
                                      "Reduced4", "Imploded", "Tokenized", "Deflated"};
  return method >= 0 && method <= 8 ? names[method] : "Unknown";
}

// Builds eight characters, one per tested bit, with a dash for a clear bit among the first six and
// a space for the last two. For example 0x21 has bits 5 and 0 set and gives "a----r" followed by
// two spaces.
std::string AttributeString(std::uint32_t a) {
  std::string s;
  const struct {
    int bit;
    char c;
  } flags[] = {{5, 'a'}, {4, 'd'}, {3, 'v'}, {2, 's'}, {1, 'h'}, {0, 'r'}};
  for (const auto& f : flags) s.push_back((a >> f.bit) & 1 ? f.c : '-');
  s.push_back((a >> 15) & 1 ? '*' : ' ');
  s.push_back((a >> 16) & 1 ? 'L' : ' ');
  return s;
}

ListingOutcome StreamArchiveListing(const AppState& state,
                                    const std::function<void(ArchiveRow&&)>& on_row) {
  ListingOutcome out;
  const std::string path = ArchivePath(state);
  // With no archive chosen the outcome is not ok but still marked replaced, so ApplyListing
  // empties the view's rows. An archive that cannot be opened leaves replaced false, and the old
  // rows stay beside the message.
  if (state.SelectedName.empty() || state.SelectedName == archive_texts::kNoZipFileSelected) {
    out.replaced = true;
    return out;
  }
  const std::int64_t size = FileSize(path);
  std::unique_ptr<ZipItemStream> stream;
  if (size > 0) {
    ZipCode code;
    stream = ZipItemStream::Open(path, &code);
    if (!stream) {
      out.message = path + archive_texts::kInvalidZipFile;
      return out;
    }
    out.count = stream->DeclaredCount();
  }
  out.replaced = true;
  // Items until the directory ends; the first attempt is made even for an empty archive.
  std::int64_t counter = 0;
  for (;;) {
    ZipItemInfo item;
    const ZipCode c = stream ? stream->Next(&item) : ZipCode::kNoSuchItem;
    // The end of the directory is a success only after at least one item. With counter still 0, as
    // for an empty file that got no stream, the next line returns with ok false. A read error
    // midway also returns there, and the rows already handed to on_row stand.
    if (c == ZipCode::kNoSuchItem && counter > 0) break;
    if (c != ZipCode::kOk) return out;
    out.total += static_cast<std::int64_t>(item.uncompressed_size);
    if (size >= 0) out.archive_size = size;
    if (item.attributes & kZipAttrEncrypted) out.encrypted = true;
    on_row(BuildArchiveRow(item));
    ++counter;
  }
  // Until here count was the number the archive declares; a complete pass replaces it with the
  // number of items really read.
  out.count = counter;
  out.ok = true;
  return out;
}

ListingOutcome ReadArchiveListing(const AppState& state) {
  std::vector<ArchiveRow> rows;
  ListingOutcome out =
      StreamArchiveListing(state, [&rows](ArchiveRow&& row) { rows.push_back(std::move(row)); });
  out.rows = std::move(rows);
  return out;
}

// The rows are moved into the view last, since the test above needs them; afterwards out.rows must
// not be used. Without rows the two size texts keep what they showed before.
void ApplyListing(ListingOutcome& out, ListingView& view) {
  if (!out.message.empty()) view.ReportInvalid(out.message);
  if (!out.replaced) return;
  if (!out.rows.empty()) {
    view.SetTotalText(GroupedNumber(out.total));
    if (out.archive_size) view.SetArchiveSizeText(GroupedNumber(*out.archive_size));
  }
  view.SetRows(std::move(out.rows));
}

void RecordedListing::SetRows(std::vector<ArchiveRow> rows) {
  // The lambda is mutable because it moves its rows out to the view, so this recorded call can
  // deliver them only once.
  calls_.push_back([rows = std::move(rows)](ListingView& v) mutable { v.SetRows(std::move(rows)); });
}

void RecordedListing::SetTotalText(const std::string& text) {
  calls_.push_back([text](ListingView& v) { v.SetTotalText(text); });
}

void RecordedListing::SetArchiveSizeText(const std::string& text) {
  calls_.push_back([text](ListingView& v) { v.SetArchiveSizeText(text); });
}

void RecordedListing::ReportInvalid(const std::string& message) {
  calls_.push_back([message](ListingView& v) { v.ReportInvalid(message); });
}

void RecordedListing::ShowOn(ListingView& view) {
  // The calls are taken out before they run, so anything recorded during the replay waits for the
  // next ShowOn, and no call is replayed twice.
  auto calls = std::move(calls_);
  calls_.clear();
  for (auto& call : calls) call(view);
}

bool ListArchive(const AppState& state, ListingView& view) {
  ListingOutcome out = ReadArchiveListing(state);
  ApplyListing(out, view);
  return out.ok;
}

bool ListArchiveSummary(AppState& state, SummaryView& view) {
  ListingOutcome out = ReadArchiveListing(state);
  return ShowArchiveSummary(out, state, view);
}

bool ShowArchiveSummary(ListingOutcome& out, AppState& state, SummaryView& view) {
  // The flag is only raised here, also for a listing that broke off after an encrypted item; a
  // listing without one leaves the earlier value.
  if (out.encrypted) state.ArchiveEncrypted = 1;
  if (out.ok) view.SetCountText(std::to_string(out.count) + archive_texts::kItemsSuffix);
  ApplyListing(out, view);
  return out.ok;
}

}  // namespace mimkelv
