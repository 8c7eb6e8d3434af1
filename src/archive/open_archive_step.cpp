/*
 * Forgets the last archive's password, lists a file ending in zip or htx to learn whether it is
 * encrypted, and asks for a password if so; other files pass without a question.
 */
#include "archive/open_archive_step.h"

#include "archive/archive_texts.h"
#include "base/text.h"

namespace mimkelv {

bool OpenArchiveStep(AppState& state, SummaryView& summary, Dialogs& dialogs,
                     ProgramControl& program) {
  state.ArchiveEncrypted = 0;
  state.ArchivePassword.clear();
  if (state.CommandTail.empty() || state.CommandTail == "?") state.NoCommandFile = 1;
  const std::string ext = ToLowerAscii(LastChars(state.SelectedName, 3));
  if (ext == "zip" || ext == "htx") {
    ListArchiveSummary(state, summary);
    // Zeroed above, so a 1 can only come from this listing.
    if (state.ArchiveEncrypted == 1) {
      const auto answer = dialogs.Input(archive_texts::kPasswordQuestion, "", "", true);
      if (!answer || answer->empty()) {
        program.EndProgramNow();
        return false;
      }
      state.ArchivePassword = *answer;
    }
  }
  return true;
}

}  // namespace mimkelv
