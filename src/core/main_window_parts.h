// The main window swit as the other subsystems use it: its file label, status line, option panel,
// progress strip and create panel, each reached by what it is. The main window implements it on
// its own controls, whose names stay the application's.
#pragma once

#include <string>

namespace mimkelv {

// The controls of the create panel Picture4 that the main window makes and the wizard's steps
// move: the heading Label2, the directory list Dir1, the drive list Drive1, "Next >" Command1 and
// "Cancel" Command2.
enum class CreatePanelControl { kHeading, kDirList, kDriveList, kNext, kCancel };

// Where the create-archive wizard stands; "Next >" acts on this, whatever the step text says.
enum class CreateStep {
  kChooseDirectory,  // Step One
  kName,             // Step Two
  kPickFiles,        // Step Three
  kNoFilesYet,       // Step Four without files picked
  kPack,             // Step Four
  kPacking,          // Step Five
  kDone,
};

// The two sets of choices that the encoding frame shows: the encoders (UUE, MIME, XXE, yEnc), or
// the kinds of HTX file that the wizard's HTX mode makes.
enum class EncodingChoiceSet { kEncoders, kHtx };

// The create panel Picture4, its option frame Frame1 and the encoding frame Frame2 over that.
class CreatePanelParts {
 public:
  virtual ~CreatePanelParts() = default;
  virtual void ShowCreatePanel(bool shown) = 0;
  virtual void ShowOptionFrame(bool shown) = 0;
  virtual void ShowEncodingFrame(bool shown) = 0;
  // The option frame's choice Opti(i), i from 1 to 5, unselected so that it can be pressed again.
  virtual void ClearOptionChoice(int i) = 0;
  // The encoding frame's choice Option2(i), i = 0, 1, 2 or 4.
  virtual std::string EncodingChoiceCaption(int i) const = 0;
  virtual void SetEncodingChoiceCaption(int i, const std::string& caption) = 0;
  // The set the encoding frame's captions show; a press acts on this, whatever the captions say.
  virtual EncodingChoiceSet EncodingSet() const = 0;
  virtual void SetEncodingSet(EncodingChoiceSet set) = 0;
  virtual void ClearEncodingChoice(int i) = 0;
  virtual void SetHeading(const std::string& text) = 0;
  // The wizard's step, and the step text Label4 that shows it.
  virtual CreateStep Step() const = 0;
  virtual std::string StepText() const = 0;
  virtual void SetStep(CreateStep step, const std::string& text) = 0;
  virtual void SetNextCaption(const std::string& caption) = 0;
  virtual void FocusNext() = 0;
  // "Next >" becomes the button that Enter presses on the panel.
  virtual void MakeNextDefault() = 0;
  // The directory shown by Dir1.
  virtual std::string DirectoryPath() const = 0;
  // Places in twips inside the panel.
  virtual int ControlTop(CreatePanelControl control) const = 0;
  virtual void PlaceControl(CreatePanelControl control, int left, int top) = 0;
};

class MainWindowParts {
 public:
  virtual ~MainWindowParts() = default;
  // Label3 on the option panel: the selected file, or a length while a yEnc posting decodes.
  virtual void SetFileLabel(const std::string& text) = 0;
  // Label5 at the window's top.
  virtual void SetStatusLine(const std::string& text) = 0;
  // The option panel Picture1 over the star field.
  virtual void ShowOptionPanel() = 0;
  virtual void SetStarFieldRunning(bool running) = 0;
  // The six main options unselected (the hidden Option1 selected), so that any can be pressed
  // again.
  virtual void ClearMainOptions() = 0;
  // The progress strip Picture5 at the foot of the option panel: the left edge of its black
  // block Picture6 moves right, in twips, as long work goes on (decoding, extracting).
  virtual void ShowProgressStrip(bool shown) = 0;
  virtual void SetProgressLeft(int twips) = 0;
  virtual CreatePanelParts& CreatePanel() = 0;
};

inline constexpr int kProgressStripWidthTwips = 3690;

}  // namespace mimkelv
