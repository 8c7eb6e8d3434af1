// The main window and the subsystem routes as recorded fakes.
#pragma once

#include <string>
#include <vector>

#include "app/main_controls.h"
#include "app/main_routes.h"
#include "app/main_view.h"
#include "fakes/fake_form_view.h"

namespace mimkelv::testing {

// The typed parts act on the same named controls as the application's own logic, as in the real
// window; the progress strip and the star field, which no logic names, are recorded.
class FakeMainView : public MainView, public CreatePanelParts, public FakeFormView {
 public:
  // The base class receives the control names here. Most overrides below reach a control by such a
  // name, so what they set can also be read through the form view.
  FakeMainView() : FakeFormView(main_controls::kAll) {}
  // The height follows the state of "xpth" at the moment of the call, so a test changes that
  // control first. Each call adds an entry, which makes a repeated resize visible.
  void ApplyWindowSize() override { heights.push_back(MainWindowHeightTwips(Checked("xpth"))); }
  void CenterOnScreen() override { ++centred; }
  void ShowAboutBox() override { ++about_shown; }
  void ShowOtherProgramsInfo() override { ++info_shown; }

  // MainWindowParts
  void SetFileLabel(const std::string& t) override { SetText(main_controls::kFileLabel, t); }
  void SetStatusLine(const std::string& t) override { SetText(main_controls::kStatusLine, t); }
  void ShowOptionPanel() override { SetVisible(main_controls::kOptionPanel, true); }
  void SetStarFieldRunning(bool r) override { star_running = r; }
  // Clears by choosing the control kNoOption, not by unticking the others one by one.
  void ClearMainOptions() override { SetChecked(main_controls::kNoOption, true); }
  void ShowProgressStrip(bool shown) override { strip_shown = shown; }
  void SetProgressLeft(int twips) override { progress_lefts.push_back(twips); }
  // The view is its own creation panel, so calls made through this reference land on the same
  // object and the same controls.
  CreatePanelParts& CreatePanel() override { return *this; }

  // CreatePanelParts
  void ShowCreatePanel(bool s) override { SetVisible(main_controls::kCreatePanel, s); }
  void ShowOptionFrame(bool s) override { SetVisible(main_controls::kOptionFrame, s); }
  void ShowEncodingFrame(bool s) override { SetVisible(main_controls::kEncodingFrame, s); }
  void ClearOptionChoice(int i) override { SetChecked(main_controls::OptiName(i), false); }
  // Reads the control's present text, so it returns whatever was last written there, by
  // SetEncodingChoiceCaption or by name.
  std::string EncodingChoiceCaption(int i) const override {
    return Text(main_controls::EncodingChoiceName(i));
  }
  void SetEncodingChoiceCaption(int i, const std::string& t) override {
    SetText(main_controls::EncodingChoiceName(i), t);
  }
  // The set is a plain field with no control behind it. Changing captions does not change it, so
  // whoever switches sets has to do both.
  EncodingChoiceSet EncodingSet() const override { return encoding_set; }
  void SetEncodingSet(EncodingChoiceSet set) override { encoding_set = set; }
  void ClearEncodingChoice(int i) override {
    SetChecked(main_controls::EncodingChoiceName(i), false);
  }
  void SetHeading(const std::string& t) override { SetText(main_controls::kHeading, t); }
  CreateStep Step() const override { return step; }
  std::string StepText() const override { return Text(main_controls::kStepText); }
  // The step lives in two places, the field and the text control. Setting them together keeps Step
  // and StepText in agreement.
  void SetStep(CreateStep s, const std::string& t) override {
    step = s;
    SetText(main_controls::kStepText, t);
  }
  void SetNextCaption(const std::string& t) override { SetText(main_controls::kNext, t); }
  void FocusNext() override { SetFocus(main_controls::kNext); }
  // Only the name is noted; default_button stays empty until this is called.
  void MakeNextDefault() override { default_button = main_controls::kNext; }
  std::string DirectoryPath() const override { return Path(main_controls::kDirList); }
  // Uses the same name lookup as PlaceControl, so both address one control.
  int ControlTop(CreatePanelControl control) const override { return Top(Name(control)); }
  void PlaceControl(CreatePanelControl control, int left, int top) override {
    Move(Name(control), left, top);
  }

  std::vector<int> heights;
  int centred = 0;
  // Starts true so that stopping the star field shows as a change.
  bool star_running = true;
  int about_shown = 0;
  int info_shown = 0;
  bool strip_shown = false;
  // Every position in call order, so a test can follow the strip's whole movement and not just its
  // end.
  std::vector<int> progress_lefts;
  std::string default_button;
  CreateStep step = CreateStep::kChooseDirectory;
  EncodingChoiceSet encoding_set = EncodingChoiceSet::kEncoders;

 private:
  // Translates the panel's enumerators to the names the form view knows. A new enumerator needs a
  // case here, or its control cannot be found by ControlTop and PlaceControl.
  static const char* Name(CreatePanelControl control) {
    switch (control) {
      case CreatePanelControl::kHeading:
        return main_controls::kHeading;
      case CreatePanelControl::kDirList:
        return main_controls::kDirList;
      case CreatePanelControl::kDriveList:
        return main_controls::kDriveList;
      case CreatePanelControl::kNext:
        return main_controls::kNext;
      case CreatePanelControl::kCancel:
        return main_controls::kCancel;
    }
    // Reached only by a value that no case handles; it gives the function a result on that path
    // too.
    return "";
  }
};

// Writes calls as text into one list, so a test can check their order across different routes. An
// argument follows the name after a space: ChooseEncodingOption(4) is recorded as
// "ChooseEncodingOption 4".
class RecordingRoutes : public MainRoutes {
 public:
  // The setup does not fit in a line of text, so only the name goes into calls. The chooser field
  // holds the setup of the latest call; earlier ones are overwritten.
  void OpenChooser(const ChooserSetup& s) override {
    calls.push_back("OpenChooser");
    chooser = s;
  }
  void StartDecode(const std::string& p) override { calls.push_back("StartDecode " + p); }
  // All paths go into a single entry: a and b give "DecodeFiles a b", and an empty list gives just
  // "DecodeFiles".
  void DecodeFiles(const std::vector<std::string>& paths) override {
    std::string call = "DecodeFiles";
    for (const std::string& p : paths) call += " " + p;
    calls.push_back(call);
  }
  void OpenPictureFiles(const std::vector<std::string>& paths) override {
    std::string call = "OpenPictureFiles";
    for (const std::string& p : paths) call += " " + p;
    calls.push_back(call);
  }
  void OpenArchiveStep() override { calls.push_back("OpenArchiveStep"); }
  void OpenPicsFile(const std::string& p) override { calls.push_back("OpenPicsFile " + p); }
  void VirusCheckSelectedFile() override { calls.push_back("VirusCheckSelectedFile"); }
  void ShowArchiveListing() override { calls.push_back("ShowArchiveListing"); }
  void ViewFileContents(const std::string& p) override { calls.push_back("ViewFileContents " + p); }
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
