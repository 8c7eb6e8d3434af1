// The listing dialog Form1: an archive's items with their sizes, the item count and the two
// totals. Closing it ends the program when only the contents were to be viewed.
#pragma once

#include <QDialog>
#include <functional>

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
  // listed(ok) runs when the rows are shown.
  void ListSelectedFile(std::function<void(bool ok)> listed = {});
  bool Listing() const { return listing_.Listing(); }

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
  AppState& state_;
  ProgramControl& program_;
  QTreeWidget* list_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* compressed_ = nullptr;
  QLabel* uncompressed_ = nullptr;
  bool ending_checked_ = false;
  std::string invalid_;
  SummaryListing listing_;
};

}  // namespace mimkelv
