// How a caller prepares the file chooser cmdg: its mode, its caption and its set-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rgb.h"

namespace mimkelv {

// What "Select" does with the chosen files.
enum class ChooserMode {
  kUnknown,
  kOpen,  // open, view or decode the file
  kAddToZip,
  kAntiVirus,
  kCopy,    // into a new ZIP file or a new HTX file
  kEncode,  // the library encodings, kinds 1 to 4
  kYenc,
};

struct ChooserSetup {
  ChooserMode mode = ChooserMode::kUnknown;
  int encode_kind = 0;  // kEncode: 1 UUE, 2 MIME, 3 BinHex, 4 XXE
  // The file list reads its directory again when pressed, keeping the entry chosen before.
  bool rereads_on_press = false;
  std::string caption;
  std::string dir;  // the directory list's path; empty keeps the current one
  std::string pattern = "*.*";
  bool create_dir_first = false;
  int dir_height_extra = 0;  // the directory list this much taller than the file list (twips)
  bool show_images = false;  // the tab pictures
  std::optional<Rgb> panel_background;
  std::vector<std::string> lines_shown;
  bool show_chosen_list = false;  // "Files chosens thus far"
  bool dir_to_drive_root = false;
  bool hide_shortcuts = false;  // the link finder shows instead
};

}  // namespace mimkelv
