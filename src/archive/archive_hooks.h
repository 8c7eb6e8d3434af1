// What the archive subsystem needs of its neighbours: the file chooser, the HTX books, the
// encoding choices and the main window. The wiring answers every one of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mimkelv {

// The file chooser cmdg opened in one of its picking modes.
class ArchiveChooser {
 public:
  struct Mode {
    std::string caption;  // tells the chooser's modes apart ("Add files to zip", ...)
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

// The HTX viewer and the book format.
class HtxBooks {
 public:
  virtual ~HtxBooks() = default;
  // Shows the extracted book ArchivePath in the viewer; sets NoCommandFile to 3 and closes the
  // archive window.
  virtual void OpenHtxBook(const std::string& archive_path) = 0;
  // ViewerGeometry's Width.
  virtual int ViewerWidth() const = 0;
  virtual void ResetViewerWidth() = 0;
  // The viewer in its sizing mode on a page.
  virtual void OpenSizingViewer(const std::string& page_path) = 0;
  // Writes "index.r29" into dir; false when it could not.
  virtual bool WriteBookGeometry(const std::string& dir) = 0;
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
