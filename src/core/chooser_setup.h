// How a caller prepares the file chooser cmdg: its caption (which is its mode) and its set-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rgb.h"

namespace mimkelv {

struct ChooserSetup {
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
