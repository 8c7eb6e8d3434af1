// The listing dialog Form1: an archive's items with their sizes, the item count and the two
// totals. Closing it ends the program when only the contents were to be viewed.
#pragma once

#include <QDialog>
#include <cstddef>
#include <functional>
#include <vector>

#include "archive/archive_listing.h"
#include "archive/summary_listing.h"
#include "core/app_state.h"
#include "platform/job_runner.h"
#include "platform/program_control.h"

class QLabel;
class QTreeWidget;

namespace mimkelv {

class ListingDialog : public QDialog, public SummaryView {
  Q_OBJECT

 public:
  ListingDialog(AppState& state, ProgramControl& program, JobRunner& jobs,
                QWidget* parent = nullptr);

  // Captions the dialog SelectedName and lists the selected file as a job (ListArchiveSummary);
  // listed(ok) runs when the rows are handed over.
  void ListSelectedFile(std::function<void(bool ok)> listed = {});
  // Until the listing is read and every row is in the list.
  bool Listing() const { return listing_.Listing() || next_row_ < pending_.size(); }

  // Rows go into the list this many at a time, one batch per turn of the event loop, so that
  // the loop answers between them however many items the archive has.
  static constexpr std::size_t kRowsPerTurn = 1000;

  // SummaryView
  void SetRows(std::vector<ArchiveRow> rows) override;
  void SetTotalText(const std::string& text) override;
  void SetArchiveSizeText(const std::string& text) override;
  void SetCountText(const std::string& text) override;
  void ReportInvalid(const std::string& message) override { invalid_ = message; }
  // The invalid-archive text of the last listing; empty when the file was an archive.
  const std::string& invalid_message() const { return invalid_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

 private:
  void AddSomeRows(int filling);

  AppState& state_;
  ProgramControl& program_;
  QTreeWidget* list_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* compressed_ = nullptr;
  QLabel* uncompressed_ = nullptr;
  bool ending_checked_ = false;
  std::string invalid_;
  std::vector<ArchiveRow> pending_;  // rows not yet in the list from next_row_ on
  std::size_t next_row_ = 0;
  int filling_ = 0;  // a newer listing ends the filling of an older one
  SummaryListing listing_;
};

}  // namespace mimkelv
