// The main window and the subsystem routes as recorded fakes.
#pragma once

#include <string>
#include <vector>

#include "app/main_controls.h"
#include "app/main_routes.h"
#include "app/main_view.h"
#include "fakes/fake_form_view.h"

namespace mimkelv::testing {

// Joins the control maps of FakeFormView, filled with the main window's names, with records of the
// calls that belong to the window itself.
class FakeMainView : public MainView, public FakeFormView {
 public:
  FakeMainView() : FakeFormView(main_controls::kAll) {}
  // The height is worked out from the state of xpth at the moment of the call, so code that
  // changes xpth afterwards leaves the old height as the last entry.
  void ApplyWindowSize() override { heights.push_back(MainWindowHeightTwips(Checked("xpth"))); }
  void CenterOnScreen() override { ++centred; }
  void SetStarFieldRunning(bool r) override { star_running = r; }
  void ShowAboutBox() override { ++about_shown; }
  void ShowOtherProgramsInfo() override { ++info_shown; }
  void ShowProgressStrip(bool shown) override { strip_shown = shown; }
  void SetProgressLeft(int twips) override { progress_lefts.push_back(twips); }
  // At makes an unknown name fail the test; the name is recorded either way.
  void SetDefaultButton(std::string_view name) override {
    At(name);
    default_button = std::string(name);
  }

  std::vector<int> heights;
  int centred = 0;
  // Starts true so that a call that stops it can be seen.
  bool star_running = true;
  int about_shown = 0;
  int info_shown = 0;
  bool strip_shown = false;
  std::vector<int> progress_lefts;
  std::string default_button;
};

// Puts the routes into one list, so a test can check their order across kinds. A text or number
// argument follows the name after a space: ChooseEncodingOption(2) is kept as
// "ChooseEncodingOption 2".
class RecordingRoutes : public MainRoutes {
 public:
  void OpenChooser(const ChooserSetup& s) override {
    calls.push_back("OpenChooser");
    // The setup isn't part of the text in calls, and only the latest one is held.
    chooser = s;
  }
  void StartDecode(const std::string& p) override { calls.push_back("StartDecode " + p); }
  void OpenArchiveStep() override { calls.push_back("OpenArchiveStep"); }
  void OpenPicsFile(const std::string& p) override { calls.push_back("OpenPicsFile " + p); }
  void VirusCheckSelectedFile() override { calls.push_back("VirusCheckSelectedFile"); }
  void ShowArchiveListing() override { calls.push_back("ShowArchiveListing"); }
  void OpenPictures() override { calls.push_back("OpenPictures"); }
  void OpenFavoritesList() override { calls.push_back("OpenFavoritesList"); }
  void MakeZipDefault() override { calls.push_back("MakeZipDefault"); }
  void EditAssociations() override { calls.push_back("EditAssociations"); }
  void ChooseEncodingOption(int i) override {
    calls.push_back("ChooseEncodingOption " + std::to_string(i));
  }

  std::vector<std::string> calls;
  ChooserSetup chooser;
};

}  // namespace mimkelv::testing
