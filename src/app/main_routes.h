// Where the main window hands a task over to the subsystem that owns it. The wiring answers every
// route, also those whose subsystem is not built yet (they say so to the user).
#pragma once

#include <string>
#include <vector>

#include "app/editions.h"

namespace mimkelv {

class MainRoutes {
 public:
  virtual ~MainRoutes() = default;
  // The file chooser cmdg, prepared as main option 1 prepares it without a selected file.
  virtual void OpenChooser(const ChooserSetup& setup) = 0;
  virtual void StartDecode(const std::string& path) = 0;
  // Files dropped on the main window: decoded one after the other; pictures into the viewer.
  virtual void DecodeFiles(const std::vector<std::string>& paths) = 0;
  virtual void OpenPictureFiles(const std::vector<std::string>& paths) = 0;
  virtual void OpenArchiveStep() = 0;
  virtual void OpenPicsFile(const std::string& path) = 0;
  virtual void VirusCheckSelectedFile() = 0;
  // The listing dialog Form1 with the selected file's listing, captioned SelectedName.
  virtual void ShowArchiveListing() = 0;
  // Option 3 on a file that is no archive (a merged file): its text in the built-in editor.
  virtual void ViewFileContents(const std::string& path) = 0;
  virtual void OpenPictures() = 0;       // menu item mpics and Image2
  virtual void OpenFavoritesList() = 0;  // menu item ofpl and Image1
  virtual void MakeZipDefault() = 0;     // menu item mkzipdef
  virtual void EditAssociations() = 0;   // menu item reged
  // The encoding frame's choice Option2(i), i = 0, 1, 2 or 4.
  virtual void ChooseEncodingOption(int i) = 0;
};

}  // namespace mimkelv
