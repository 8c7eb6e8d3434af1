// What each of the four editions shows; the build constant Edition chooses one of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rgb.h"
#include "core/chooser_setup.h"
#include "core/edition.h"

namespace mimkelv {

struct EditionTexts {
  int edition = 0;
  std::string window_caption;
  std::string title;                    // the title labels Label7(0) and Label7(1)
  bool pro_title = false;               // Label15(0) and Label15(1) shown instead of Label7
  std::optional<int> label7_0_left;     // Label7(0) moved to this left
  int title_shift_left = 0;             // both title labels moved this far to the left
  std::optional<std::string> subtitle;  // Label8; nullopt keeps the text the window was built with
  std::string option1_caption;          // apt(1) without a file
  std::string option2_caption;          // apt(2) without a file
  std::string menu_ope;
  std::string menu_crzip;
  std::string menu_abzip;
  std::string menu_rdhlp;
  std::string opti3_caption;
  bool opti5_visible = false;
  std::string help_file;
  bool shows_introduction = true;
  // The about box.
  std::string about_caption;
  std::string about_title;
  std::string about_version;
};

const EditionTexts& EditionTable(int edition);
// The chooser as main option 1 opens it without a selected file.
ChooserSetup ChooserSetupFor(int edition, const std::string& app_dir);

// The folder for new archives and books inside the application folder.
std::string NewFilesDir(const std::string& app_dir);

}  // namespace mimkelv
