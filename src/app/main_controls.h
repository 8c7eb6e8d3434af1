// The main window swit as the application's own logic drives it: the object names of the
// controls that logic touches, and the window's own name (its caption). A name not listed here is
// a fault: the fakes refuse it and the window test finds every listed name in the real window.
// Other subsystems reach the window through core/main_window_parts.h; the create panel's wizard
// controls are the archive's own (archive/create_panel_controls.h).
#pragma once

#include <string>
#include <string_view>

namespace mimkelv::main_controls {

inline constexpr char kWindow[] = "swit";
// The option panel over the star field, its file label and its titles.
inline constexpr char kOptionPanel[] = "Picture1";
inline constexpr char kFileLabel[] = "Label3";
inline constexpr char kStatusLine[] = "Label5";
inline constexpr char kTitle0[] = "Label7(0)";
inline constexpr char kTitle1[] = "Label7(1)";
inline constexpr char kProTitle0[] = "Label15(0)";
inline constexpr char kProTitle1[] = "Label15(1)";
inline constexpr char kSubtitle[] = "Label8";
// Selected to clear the six options; it lies out of view.
inline constexpr char kNoOption[] = "Option1";
// Menus and menu items.
inline constexpr char kXpMenu[] = "xpmen";
inline constexpr char kXpSizing[] = "xpth";
inline constexpr char kMenuOpen[] = "ope";
inline constexpr char kMenuCreate[] = "crzip";
inline constexpr char kMenuAbout[] = "abzip";
inline constexpr char kMenuHelp[] = "rdhlp";
// The create panel and its option frame.
inline constexpr char kCreatePanel[] = "Picture4";
inline constexpr char kHeading[] = "Label2";
inline constexpr char kStepText[] = "Label4";
inline constexpr char kDirList[] = "Dir1";
inline constexpr char kDriveList[] = "Drive1";
inline constexpr char kNext[] = "Command1";
inline constexpr char kCancel[] = "Command2";
inline constexpr char kOptionFrame[] = "Frame1";
inline constexpr char kEncodingFrame[] = "Frame2";
inline constexpr char kEncodingCancel[] = "Option4";
// The encoding frame's way back to the option frame beneath it.
inline constexpr char kEncodingBack[] = "Option5";

// Main option i (1 to 6): its button and its label.
inline std::string OptName(int i) { return "Opt(" + std::to_string(i) + ")"; }
inline std::string AptName(int i) { return "apt(" + std::to_string(i) + ")"; }
// The option frame's choice i (1 to 5).
inline std::string OptiName(int i) { return "Opti(" + std::to_string(i) + ")"; }
// The encoding frame's choice i (0, 1, 2 or 4).
inline std::string EncodingChoiceName(int i) { return "Option2(" + std::to_string(i) + ")"; }

// Every name above, the indexed ones spelt out.
inline constexpr std::string_view kAll[] = {
    kWindow,        kOptionPanel,    kFileLabel,    kStatusLine,  kTitle0,      kTitle1,
    kProTitle0,     kProTitle1,      kSubtitle,     kNoOption,    kXpMenu,      kXpSizing,
    kMenuOpen,      kMenuCreate,     kMenuAbout,    kMenuHelp,    kCreatePanel, kHeading,
    kStepText,      kDirList,        kDriveList,    kNext,        kCancel,      kOptionFrame,
    kEncodingFrame, kEncodingCancel, kEncodingBack, "Opt(1)",     "Opt(2)",     "Opt(3)",
    "Opt(4)",       "Opt(5)",        "Opt(6)",      "apt(1)",     "apt(2)",     "apt(3)",
    "apt(4)",       "apt(5)",        "apt(6)",      "Opti(1)",    "Opti(2)",    "Opti(3)",
    "Opti(4)",      "Opti(5)",       "Option2(0)",  "Option2(1)", "Option2(2)", "Option2(4)",
};

}  // namespace mimkelv::main_controls
