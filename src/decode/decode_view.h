// What the decode run needs from the main window beyond its named controls: the decoded-files
// list List3 in its panel Picture2, the progress strip Picture5/Picture6 and the option panel's
// reset.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mimkelv {

class DecodedFilesView {
 public:
  virtual ~DecodedFilesView() = default;
  virtual std::vector<std::string> Entries() const = 0;
  // The selected entry of List3, or -1.
  virtual int SelectedEntry() const = 0;
  // The names next() gives, until it gives none, go at the end of List3 in that order. A window
  // asks for them a slice at a time, each slice in an event-loop turn of its own, so that it
  // keeps answering while a long list fills; next() owns what it hands out.
  using EntrySource = std::function<std::optional<std::string>()>;
  virtual void AddEntries(EntrySource next) = 0;
  virtual void ReplaceEntry(int index, const std::string& name) = 0;
  virtual void RemoveEntry(int index) = 0;
  // Picture2 hidden and shown again, so it lies on top.
  virtual void ShowPanelOnTop() = 0;
  virtual void HidePanel() = 0;
  // "Rename", "Erase file" and "Virus check file".
  virtual void SetEntryButtonsEnabled(bool enabled) = 0;
};

class DecodeProgressView {
 public:
  virtual ~DecodeProgressView() = default;
  // Picture5 and the left edge of its block Picture6, in twips.
  virtual void ShowProgressStrip(bool shown) = 0;
  virtual void SetProgressLeft(int twips) = 0;
  virtual void SetBusyPointer(bool busy) = 0;
  // The main window shown and repainted while the run works inline.
  virtual void ShowAndRepaint() = 0;
};

// The option panel back in its no-file state.
class MainOptionsReset {
 public:
  virtual ~MainOptionsReset() = default;
  virtual void ResetMainOptions() = 0;
};

}  // namespace mimkelv
