// What the archive subsystem needs of its neighbours: the file chooser, the HTX books, the
// encoding choices and the main window. The wiring answers every one of them.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/chooser_setup.h"

namespace mimkelv {

// The file chooser cmdg opened in one of its picking modes.
class ArchiveChooser {
 public:
  struct Mode {
    ChooserMode mode = ChooserMode::kUnknown;
    std::string caption;  // "Add files to zip", ...
    std::string pattern;  // "*.*", "*.htm;*.html"
    bool show_picked_list = true;
    bool start_at_drive_root = false;
    bool hide_shortcuts = false;
  };
  // Files the user confirmed: the chooser's directory and the selected names in it.
  using Picked = std::function<void(const std::string& dir, const std::vector<std::string>& names)>;

  virtual ~ArchiveChooser() = default;
  virtual void Open(const Mode& mode, Picked picked) = 0;
  virtual void Close() = 0;
};

// An archive as its extraction left it: the file of every item (empty for an item without
// one) and those files that the extraction itself wrote, which alone may be deleted.
struct ExtractedBook {
  std::vector<std::string> files;
  std::set<std::string> working_copies;
};

// The HTX viewer and the book format.
class HtxBooks {
 public:
  virtual ~HtxBooks() = default;
  // Shows the extracted book ArchivePath in the viewer, which takes its working copies over;
  // sets NoCommandFile to 3 (the archive window then closes).
  virtual void OpenHtxBook(const std::string& archive_path, const ExtractedBook& book) = 0;
  // ViewerGeometry's Width.
  virtual int ViewerWidth() const = 0;
  virtual void ResetViewerWidth() = 0;
  // The viewer in its sizing mode on a page.
  virtual void OpenSizingViewer(const std::string& page_path) = 0;
  // Writes "index.r29" with ViewerGeometry into a private work folder and returns its path for
  // packing (the path also when the file could not be written: packing then lacks it).
  virtual std::string WriteBookGeometry() = 0;
  // The picture-book wizard: true for a PICS file, false for an HTX book of pictures.
  virtual void OpenPictureBookWizard(bool pics) = 0;
};

// The encoding choices of the create panel's encoding frame.
class EncodingChoices {
 public:
  virtual ~EncodingChoices() = default;
  virtual void ShowEncodingChoices() = 0;
};

// The main window as the archive window sees it.
class ArchiveHost {
 public:
  virtual ~ArchiveHost() = default;
  virtual void ResetMainOptions() = 0;
  virtual void HideOptionsLabel() = 0;
  virtual void ShowMainWindow(bool shown) = 0;
  // The progress strip.
  virtual void ShowProgress(double fraction, const std::string& percent_text) = 0;
  virtual void HideProgress() = 0;
  // The listing dialog Form1 filled with the listing of the selected file.
  virtual void ShowArchiveListing() = 0;
  virtual void ShowAboutBox() = 0;
};

}  // namespace mimkelv
