// Where the main window hands a task over to the subsystem that owns it. Every route does
// nothing by default; each subsystem overrides the routes it answers.
#pragma once

#include <string>

#include "app/editions.h"

namespace mimkelv {

class MainRoutes {
 public:
  virtual ~MainRoutes() = default;
  // The file chooser cmdg, prepared as main option 1 prepares it without a selected file.
  virtual void OpenChooser(const ChooserSetup&) {}
  virtual void StartDecode(const std::string& /*path*/) {}
  virtual void OpenArchiveStep() {}
  virtual void OpenPicsFile(const std::string& /*path*/) {}
  virtual void VirusCheckSelectedFile() {}
  // The listing dialog Form1 with the selected file's listing, captioned SelectedName.
  virtual void ShowArchiveListing() {}
  virtual void OpenPictures() {}       // menu item mpics and Image2
  virtual void OpenFavoritesList() {}  // menu item ofpl and Image1
  virtual void MakeZipDefault() {}     // menu item mkzipdef
  virtual void EditAssociations() {}   // menu item reged
};

}  // namespace mimkelv
