// The decoded-files panel's controls inside the main window's Picture2 (List3, Label16 and the
// buttons Command4 to Command8). The panel's clicks go to the DecodedFilesPanel logic; the
// progress strip is the main window's own.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/main_view.h"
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

// The list and the strip as the decode run sees them: the widgets built above in panel, the
// strip through the main window's view.
class DecodedFilesWidgets : public DecodedFilesView, public DecodeProgressView {
 public:
  // window is the main window, panel its Picture2.
  DecodedFilesWidgets(QWidget* window, QWidget* panel, MainView& main)
      : window_(window), panel_(panel), main_(main) {}
  ~DecodedFilesWidgets() override;

  std::vector<std::string> Entries() const override;
  int SelectedEntry() const override;
  // The first slice at once, each further one in an event-loop turn of its own.
  void AddEntries(EntrySource next) override;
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
  // Adds the next slice from the sources waiting and asks for a turn for the one after.
  void AddSlice();

  QPointer<QWidget> window_;
  QPointer<QWidget> panel_;
  MainView& main_;
  bool busy_ = false;
  std::deque<EntrySource> waiting_;  // the names not in List3 yet
  bool slice_asked_ = false;
  QObject slices_;  // the context of the slices asked for: they go with this object
};

// How many names go into List3 in one event-loop turn.
inline constexpr std::size_t kEntriesPerTurn = 256;

}  // namespace mimkelv
