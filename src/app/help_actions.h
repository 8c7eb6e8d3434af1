// The help window, the tutorial messages and the decoded-files panel's help messages.
#pragma once

#include "platform/dialogs.h"
#include "platform/shell.h"

namespace mimkelv {

// Opens the built-in help on the edition's help pages.
void OpenHelpFile(Shell& shell, int edition);

// "Introduction to this progam": two messages one after the other (none in edition 3).
void ShowIntroduction(Dialogs& dialogs, int edition);

// "How to use this program": offers the help pages; Yes opens them.
void AskHowToUse(Dialogs& dialogs, Shell& shell, int edition);

// The decoded-files panel's "Help": four messages one after the other.
void ShowDecodedFilesHelp(Dialogs& dialogs);

}  // namespace mimkelv
