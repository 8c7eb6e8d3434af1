// The decoded-files panel's controls inside the main window's Picture2 (List3, Label16 and the
// buttons Command4 to Command8), and the progress strip Picture5/Picture6 in the option panel
// Picture1. The panel's clicks go to the DecodedFilesPanel logic.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "decode/decode_view.h"

class QListWidget;
class QWidget;

namespace mimkelv {

class DecodedFilesPanel;

struct DecodedFilesPanelButtons {
  std::function<void()> open, rename, erase, help, virus_check, exit;
};

// Builds the panel's controls into picture2 and wires them to the actions.
void BuildDecodedFilesPanel(QWidget* picture2, const DecodedFilesPanelButtons& actions);

// Adds the hidden progress strip Picture5 with its block Picture6 to the option panel.
void BuildProgressStrip(QWidget* picture1);

// The list and the strip as the decode run sees them, over the widgets built above.
class DecodedFilesWidgets : public DecodedFilesView, public DecodeProgressView {
 public:
  // window is the main window that holds Picture1 and Picture2.
  explicit DecodedFilesWidgets(QWidget* window) : window_(window) {}
  ~DecodedFilesWidgets() override;

  std::vector<std::string> Entries() const override;
  int SelectedEntry() const override;
  void AddEntry(const std::string& name) override;
  void ReplaceEntry(int index, const std::string& name) override;
  void RemoveEntry(int index) override;
  void ShowPanelOnTop() override;
  void HidePanel() override;
  void SetEntryButtonsEnabled(bool enabled) override;

  void ShowProgressStrip(bool shown) override;
  void SetProgressLeft(int twips) override;
  void SetBusyPointer(bool busy) override;
  void ShowAndRepaint() override;

 private:
  QListWidget* List() const;
  QWidget* Child(const char* name) const;

  QPointer<QWidget> window_;
  bool busy_ = false;
};

}  // namespace mimkelv
