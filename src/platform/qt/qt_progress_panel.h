// The ProgressPanel port as the window SavPic: "Please wait, wrting files to the disk" with two
// bars of 3750 twips and their percentage labels.
#pragma once

#include <QDialog>

#include "platform/progress_panel.h"

class QLabel;
class QProgressBar;

namespace mimkelv {

class QtProgressPanel : public QDialog, public ProgressPanel {
  Q_OBJECT

 public:
  explicit QtProgressPanel(QWidget* parent = nullptr);
  void Show(bool with_file_bar) override;
  void SetBar(int bar, int percent) override;
  void Hide() override;

 private:
  QProgressBar* bars_[2];
  QLabel* labels_[2];
};

}  // namespace mimkelv
