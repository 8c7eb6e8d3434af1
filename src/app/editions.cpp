/*
 * Holds the wording of the main window and about box for four editions, and the starting settings
 * of the file chooser. The texts are built once, on the first call of EditionTable, and stay
 * unchanged, so callers can keep the returned reference. Chooser settings are made afresh for each
 * call and depend on the application folder. ApplyEditionTexts puts the texts on the window, and
 * MainDispatcher reads the option captions again when it resets the panel.
 */
#include "app/editions.h"

#include <array>

#include "app/app_texts.h"
#include "base/path_rules.h"
#include "core/edition.h"

namespace mimkelv {
namespace {

// Fills all four rows with shared defaults, then overrides them per edition; the loop must come
// first or it would overwrite the editions' own values. Rows 1 to 3 keep the default option
// captions.
std::array<EditionTexts, 4> MakeTable() {
  std::array<EditionTexts, 4> t;
  for (int e = 0; e < 4; ++e) {
    EditionTexts& x = t[e];
    x.edition = e;
    x.option1_caption = texts::kOption1NoFile;
    x.option2_caption = texts::kOption2NoFile;
    x.menu_ope = "Select a file to decode";
    x.menu_crzip = "Select a file to encode";
    x.opti3_caption = "Explain to me these 2 options ";
    x.about_version = "Version 9.0";
  }
  t[0].window_caption = "ZIP Kelvora 2002";
  t[0].title = "ZIP Kelvora 2003";
  t[0].option1_caption = "Select/Open a ZIP or HTX file";
  t[0].option2_caption = "Create a compressed file (zip, htx)";
  t[0].menu_ope = "Select a ZIP or HTX file to &open or view";
  t[0].menu_crzip = "&Create a new ZIP or HTX file";
  t[0].menu_abzip = "About ZIP Kelvora 2003...";
  t[0].menu_rdhlp = "Help for ZIP Kelvora 2003";
  t[0].help_file = EditionHelpFile(0);
  t[0].about_caption = "About ZIP Kelvora 2003";
  t[0].about_title = kZipEditionName;

  t[1].window_caption = kProEditionName;
  t[1].title = "ZIP Kelvora 2003";
  // With this set, ApplyEditionTexts shows the two Label15 controls and hides the Label7 pair
  // instead of writing title to it.
  t[1].pro_title = true;
  t[1].menu_ope = "Open an encoded or compressed file";
  t[1].menu_crzip = "Create a new encoded or compressed file, book, or picture book";
  t[1].menu_abzip = "About Kelvora Pro 2003...";
  t[1].menu_rdhlp = "Help for Kelvora Pro 2003";
  t[1].opti3_caption = "Explain to me these 3 options";
  t[1].opti5_visible = true;
  t[1].help_file = EditionHelpFile(1);
  t[1].about_caption = "About Kelvora Pro 2003";
  t[1].about_title = kProEditionName;

  t[2].window_caption = kMimEditionName;
  t[2].title = "MIM Kelvora 2003 ";
  t[2].label7_0_left = 30;
  t[2].subtitle = texts::kSubtitle;
  t[2].menu_abzip = "About MIM Kelvora 2003...";
  t[2].menu_rdhlp = "Help for MIM Kelvora 2003";
  t[2].help_file = EditionHelpFile(2);
  t[2].about_caption = "About MIM Kelvora 2003";
  t[2].about_title = kMimEditionName;

  t[3].window_caption = kYencEditionName;
  t[3].title = " yEnc Kelvora 2003";
  t[3].title_shift_left = 100;
  // An empty string blanks Label8, whereas rows 0 and 1, which leave subtitle unset, keep the text
  // already there.
  t[3].subtitle = "";
  t[3].menu_abzip = "About yEnc Kelvora 2003";
  t[3].menu_rdhlp = "Help for yEnc Kelvora 2003...";
  t[3].help_file = EditionHelpFile(3);
  t[3].shows_introduction = false;
  t[3].about_caption = "About yEnc Kelvora 2003";
  t[3].about_title = kYencEditionName;
  t[3].about_version = "Version 1.0 - 32-bit";
  return t;
}

}  // namespace

const EditionTexts& EditionTable(int edition) {
  static const std::array<EditionTexts, 4> table = MakeTable();
  // A number outside 0 to 3 falls back to the build's edition, so 7 gives the same row as
  // kEdition.
  if (edition < 0 || edition > 3) edition = kEdition;
  return table[static_cast<std::size_t>(edition)];
}

// The chooser and the create panel both take the folder from here, so they agree on one place.
std::string NewFilesDir(const std::string& app_dir) {
  return DirPrefix(app_dir) + "New ZIP or HTX files";
}

ChooserSetup ChooserSetupFor(int edition, const std::string& app_dir) {
  ChooserSetup s;
  s.mode = ChooserMode::kOpen;
  s.dir = NewFilesDir(app_dir);
  s.dir_height_extra = 100;
  switch (edition) {
    case 0:
      s.pattern = "*.zip;*.htx";
      s.caption = "Select a ZIP or HTX file to open or view";
      s.rereads_on_press = true;
      break;
    case 1:
      s.pattern = "*.*";
      s.show_images = true;
      s.panel_background = Rgb{255, 192, 128};
      s.lines_shown = {"Line1", "Line2", "Line6"};
      s.caption = "Select a file to open, view or decode";
      s.rereads_on_press = true;
      break;
    case 2:
      // Only a request: OpenFileChooser makes the folder before it hands the setup on.
      s.create_dir_first = true;
      s.pattern = "*.*";
      s.show_images = true;
      s.panel_background = Rgb{255, 192, 128};
      s.lines_shown = {"Line1", "Line6", "Line2"};
      s.caption = "Select a file to decode";
      break;
    // Edition 3 lands here, as does any number not named above.
    default:
      s.pattern = "*.*";
      s.show_images = true;
      s.panel_background = Rgb{255, 192, 128};
      s.lines_shown = {"Line1", "Line2"};
      s.caption = "Select a file to decode";
      break;
  }
  return s;
}

}  // namespace mimkelv
