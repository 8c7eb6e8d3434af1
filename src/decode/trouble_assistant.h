// The decode trouble assistant's work (window Form3): its main page, the tutorial with its
// practice text and "&File" menu, and the other-options frame that leads to the reformatters.
// The controls it drives are named in decode/trouble_controls.h.
#pragma once

#include <string>

#include "core/app_state.h"
#include "platform/dialogs.h"
#include "platform/form_view.h"
#include "platform/program_control.h"
#include "platform/shell.h"

namespace mimkelv {

enum class TutorialMenuItem { kOpen, kSave, kSaveAs, kPrint, kEnd };

// True when the practice text begins with "Content-Type: image", at once or after one line break.
bool PracticeTextCorrected(const std::string& text);

class TroubleAssistant {
 public:
  // qp_tool is the quoted-printable tool's program path.
  TroubleAssistant(AppState& state, FormView& form, Dialogs& dialogs, Shell& shell,
                   ProgramControl& program, std::string qp_tool);

  // The edition's texts, the frames hidden and placed, the menu hidden, the practice text filled.
  void Load();

  // Main page.
  void CheckQuotedPrintable();
  void ShowTutorial();
  void LoadIntoTextEditor();
  void ShowOtherOptions();
  void Cancel();

  void FileMenu(TutorialMenuItem item);

  // Other-options frame.
  void SawBinary();
  void SawBareData();
  void SawBrLines();
  void SawNoneOfThese();
  void CancelOtherOptions();

 private:
  void ResetMainOptions();

  AppState& state_;
  FormView& form_;
  Dialogs& dialogs_;
  Shell& shell_;
  ProgramControl& program_;
  std::string qp_tool_;
};

}  // namespace mimkelv
