/*
 * Turns the choices of a help window into form changes, messages and hand-overs to other tools,
 * mostly for the file at state_.DecodeSourcePath. Load prepares the window and has to run before
 * the other handlers. The main page's choices clear their options, then start a tool or reveal a
 * frame. The choices in the second frame clear their own option and show messages, after which
 * they end the program or, on a yes, pass the file to a reformatter.
 */
#include "decode/trouble_assistant.h"

#include <utility>

#include "base/text.h"
#include "decode/reformatters.h"
#include "decode/trouble_controls.h"
#include "decode/trouble_texts.h"

namespace mimkelv {
namespace {

namespace t = trouble_texts;

constexpr char kPracticeStart[] = "Content-Type: image";
constexpr int kFramePlace = 120;

std::string Option(int i) { return trouble_controls::ChoiceName(i); }

}  // namespace

// At most one line break is skipped: "\r\nContent-Type: image/gif" passes, while two breaks or a
// leading blank fail.
bool PracticeTextCorrected(const std::string& text) {
  std::string_view rest = text;
  if (StartsWith(rest, kPracticeStart)) return true;
  // CR LF must be tested before a lone CR, which would match it too and leave the "\n" in front of
  // the text.
  if (StartsWith(rest, "\r\n")) {
    rest.remove_prefix(2);
  } else if (StartsWith(rest, "\n") || StartsWith(rest, "\r")) {
    rest.remove_prefix(1);
  } else {
    return false;
  }
  return StartsWith(rest, kPracticeStart);
}

TroubleAssistant::TroubleAssistant(AppState& state, FormView& form, Dialogs& dialogs, Shell& shell,
                                   ProgramControl& program, std::string qp_tool)
    : state_(state),
      form_(form),
      dialogs_(dialogs),
      shell_(shell),
      program_(program),
      qp_tool_(std::move(qp_tool)) {}

void TroubleAssistant::Load() {
  form_.SetVisible(trouble_controls::kFileMenu, false);
  const bool pro = state_.Edition == 1;
  form_.SetText(trouble_controls::kWindow, pro ? t::kCaptionPro : t::kCaption);
  form_.SetText(trouble_controls::kExplanation, pro ? t::kExplanationPro : t::kExplanation);
  for (const char* frame :
       {trouble_controls::kTutorialFrame, trouble_controls::kOtherOptionsFrame}) {
    // Both frames get the same place, so they should not be visible together.
    form_.Move(frame, kFramePlace, kFramePlace);
    form_.SetVisible(frame, false);
  }
  // Option 4 stays disabled until LoadIntoTextEditor has opened the file in the editor.
  form_.SetEnabled(Option(4), false);
  form_.SetText(trouble_controls::kPracticeText, t::kPracticeText);
}

void TroubleAssistant::ResetMainOptions() {
  // Covers the main page only; options 6 to 10 are cleared by their own handlers.
  for (int i = 1; i <= 4; ++i) form_.SetChecked(Option(i), false);
}

void TroubleAssistant::CheckQuotedPrintable() {
  ResetMainOptions();
  shell_.StartProgram(qp_tool_, {state_.DecodeSourcePath});
}

void TroubleAssistant::ShowTutorial() {
  ResetMainOptions();
  // The menu belongs to the tutorial: it appears with the frame and goes again once the practice
  // text is saved correctly.
  form_.SetVisible(trouble_controls::kFileMenu, true);
  form_.SetVisible(trouble_controls::kTutorialFrame, true);
}

void TroubleAssistant::LoadIntoTextEditor() {
  ResetMainOptions();
  shell_.OpenTextEditor(state_.DecodeSourcePath);
  form_.SetEnabled(Option(4), true);
}

void TroubleAssistant::ShowOtherOptions() {
  ResetMainOptions();
  form_.SetVisible(trouble_controls::kOtherOptionsFrame, true);
}

void TroubleAssistant::Cancel() { program_.EndProgramNow(); }

void TroubleAssistant::FileMenu(TutorialMenuItem item) {
  switch (item) {
    case TutorialMenuItem::kOpen:
      dialogs_.Message(t::kOpenAnswer, {});
      return;
    case TutorialMenuItem::kSave:
      dialogs_.Message(t::kSaveAnswer, {});
      // The text is read from the form at each save, so after a failed check the tutorial stays
      // open and the user can edit and save again.
      if (!PracticeTextCorrected(form_.Text(trouble_controls::kPracticeText))) {
        dialogs_.Message(t::kNotAllDeleted, {});
      } else {
        form_.SetVisible(trouble_controls::kTutorialFrame, false);
        form_.SetVisible(trouble_controls::kFileMenu, false);
      }
      return;
    case TutorialMenuItem::kSaveAs:
      dialogs_.Message(t::kSaveAsAnswer, {});
      return;
    case TutorialMenuItem::kPrint:
      dialogs_.Message(t::kPrintAnswer, {});
      return;
    case TutorialMenuItem::kEnd:
      dialogs_.Message(t::kEndAnswer, {});
      return;
  }
}

void TroubleAssistant::SawBinary() {
  form_.SetChecked(Option(6), false);
  for (const char* text : {t::kBinary1, t::kBinary2, t::kBinary3}) dialogs_.Message(text, {});
  program_.EndProgramNow();
}

void TroubleAssistant::SawBareData() {
  form_.SetChecked(Option(7), false);
  dialogs_.Message(t::kBareData, {});
  // Any answer but yes leaves the file alone and the frame open for another choice.
  if (dialogs_.Ask(t::kBareDataQuestion, t::kQuestionTitle, Buttons::kYesNo, Icon::kQuestion,
                   Answer::kNo) == Answer::kYes)
    AddMimeHeader(state_.DecodeSourcePath, dialogs_, program_);
}

void TroubleAssistant::SawBrLines() {
  form_.SetChecked(Option(8), false);
  dialogs_.Message(t::kBrLines, {});
  if (dialogs_.Ask(t::kBrLinesQuestion, t::kQuestionTitle, Buttons::kYesNo, Icon::kQuestion,
                   Answer::kNo) == Answer::kYes)
    JoinBrLines(state_.DecodeSourcePath, dialogs_, program_);
}

void TroubleAssistant::SawNoneOfThese() {
  form_.SetChecked(Option(9), false);
  dialogs_.Message(t::kNoneMatch, {});
  program_.EndProgramNow();
}

void TroubleAssistant::CancelOtherOptions() {
  form_.SetChecked(Option(10), false);
  // Option 4 is cleared as well, so the main page comes back with no choice marked there.
  form_.SetChecked(Option(4), false);
  form_.SetVisible(trouble_controls::kOtherOptionsFrame, false);
}

}  // namespace mimkelv
