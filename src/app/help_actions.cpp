/*
 * Carries out the help commands through the Shell and Dialogs passed in; the edition number picks
 * the help file and decides whether an introduction is shown.
 */
#include "app/help_actions.h"

#include "app/app_texts.h"
#include "app/editions.h"

namespace mimkelv {

void OpenHelpFile(Shell& shell, int edition) { shell.OpenHelp(EditionTable(edition).help_file); }

void ShowIntroduction(Dialogs& dialogs, int edition) {
  if (!EditionTable(edition).shows_introduction) return;
  dialogs.Message(texts::kIntroduction1);
  dialogs.Message(texts::kIntroduction2);
}

void AskHowToUse(Dialogs& dialogs, Shell& shell, int edition) {
  // Any answer but kYes leaves the help closed, including the kNo passed here as the default.
  if (dialogs.Ask(texts::kHowToUseQuestion, {}, Buttons::kYesNo, Icon::kQuestion, Answer::kNo) ==
      Answer::kYes) {
    OpenHelpFile(shell, edition);
  }
}

void ShowDecodedFilesHelp(Dialogs& dialogs) {
  for (const char* text :
       {texts::kDecodedHelp1, texts::kDecodedHelp2, texts::kDecodedHelp3, texts::kDecodedHelp4}) {
    dialogs.Message(text);
  }
}

}  // namespace mimkelv
