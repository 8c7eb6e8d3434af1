// The encoding choices of the main window's create panel, and the encoding of the file that the
// chooser hands over.
#pragma once

#include <string>

#include "core/chooser_setup.h"
#include "core/main_window_parts.h"
#include "platform/dialogs.h"

namespace mimkelv {

// What the choices lead to beyond this subsystem; the wiring answers each.
class CreationRoutes {
 public:
  virtual ~CreationRoutes() = default;
  virtual void OpenChooser(const ChooserSetup& setup) = 0;
  // The picture-book wizard, making a PICS file (pics) or an HTX picture book.
  virtual void StartPictureBookWizard(bool pics) = 0;
};

// A press of Option2(i) (i = 0, 1, 2 or 4) of the encoding frame, acting by the set of choices
// that the frame shows.
void RouteCreationChoice(int i, MainWindowParts& main, Dialogs& dialogs, CreationRoutes& routes);

// The library encoder's output: the input path up to and including the first "." of its file
// name, then the extension ("UUE", "MME", "HQX" or "XXE" for kinds 1 to 4). A name without "."
// gets "." and the extension; a leading "." (a hidden file) does not count.
std::string EncodeOutputPath(const std::string& input_path, const std::string& extension);
std::string EncodeOutputPath(const std::string& input_path, int kind);

// Encodes with the library beside the input; returns the message for the user ("Done." or why
// not).
std::string EncodeWithLibrary(const std::string& input_path, int kind);

// Encodes as yEnc beside the input (the name's last three characters become "ync"); returns the
// message for the user.
std::string YencEncodeFile(const std::string& input_path);

}  // namespace mimkelv
