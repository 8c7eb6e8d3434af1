// Files dropped on the main window, sorted by what becomes of them: a ZIP or HTX file opens as
// the chooser's "Decode/open" opens it, pictures (and PICS files) open in the viewer, and every
// other file and folder (a mail, a part of a split posting, a mailbox, a Maildir) is decoded.
#pragma once

#include <string>
#include <vector>

namespace mimkelv {

struct DroppedFiles {
  std::vector<std::string> decode;    // in the order dropped
  std::vector<std::string> archives;  // ZIP and HTX files
  std::vector<std::string> pictures;  // pictures the viewer shows
  std::vector<std::string> pics;      // PICS files
};

DroppedFiles SortDroppedFiles(const std::vector<std::string>& paths);

}  // namespace mimkelv
