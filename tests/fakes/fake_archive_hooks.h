// The archive subsystem's neighbours as recording fakes; a test derives from one to script it.
#pragma once

#include <string>
#include <vector>

#include "archive/archive_hooks.h"

namespace mimkelv::testing {

// Counts the plain calls and keeps the arguments of the others in call order, so a test can check
// a sequence such as hidden, then shown, in main_shown.
class FakeArchiveHost : public ArchiveHost {
 public:
  void ResetMainOptions() override { ++resets; }
  void HideOptionsLabel() override { ++options_label_hidden; }
  void ShowMainWindow(bool shown) override { main_shown.push_back(shown); }
  // The number passed with the text is dropped; only the texts can be checked.
  void ShowProgress(double, const std::string& text) override { progress.push_back(text); }
  void HideProgress() override { ++progress_hidden; }
  void ShowArchiveListing() override { ++listings; }
  void ShowAboutBox() override { ++about; }

  int resets = 0, options_label_hidden = 0, progress_hidden = 0, listings = 0, about = 0;
  std::vector<bool> main_shown;
  std::vector<std::string> progress;
};

// Opening chooses nothing by itself: the Picked is stored for the test to use when it plays the
// user. A second Open replaces it, while modes keeps both openings.
class FakeArchiveChooser : public ArchiveChooser {
 public:
  void Open(const Mode& mode, Picked p) override {
    modes.push_back(mode);
    picked = std::move(p);
  }
  void Close() override { ++closed; }

  std::vector<Mode> modes;
  Picked picked;
  int closed = 0;
};

class FakeHtxBooks : public HtxBooks {
 public:
  // Both lists grow together, so books[i] and extracted[i] come from the same call.
  void OpenHtxBook(const std::string& path, const ExtractedBook& book) override {
    books.push_back(path);
    extracted.push_back(book);
  }
  int ViewerWidth() const override { return width; }
  // Zero is also the starting width, so a test sets width first to see the reset.
  void ResetViewerWidth() override { width = 0; }
  void OpenSizingViewer(const std::string& page) override { sized.push_back(page); }
  // Writes no file; the caller gets the path the test has set, which is empty by default.
  std::string WriteBookGeometry() override {
    ++geometry_writes;
    return geometry_path;
  }
  void OpenPictureBookWizard(bool pics) override { wizards.push_back(pics); }

  int width = 0;
  int geometry_writes = 0;
  std::string geometry_path;
  std::vector<std::string> books, sized;
  std::vector<ExtractedBook> extracted;
  std::vector<bool> wizards;
};

class FakeEncodingChoices : public EncodingChoices {
 public:
  void ShowEncodingChoices() override { ++shown; }
  int shown = 0;
};

}  // namespace mimkelv::testing
