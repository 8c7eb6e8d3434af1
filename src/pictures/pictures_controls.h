// The picture viewer's windows and the controls that tests and the wiring find by name: the
// frame frmMDI, the open window frmOpen, a picture window frmPic, the copy window Form4 and the
// scratch window frmResize. A name not listed here is a fault.
#pragma once

#include <string_view>

namespace mimkelv::pictures_controls {

// A control name identifies a control only within its own window: "Dir1" and "Command1" each occur
// in the open, copy and lists windows. Look a control up through its window, and keep a separate
// constant per window even where the text is equal.
inline constexpr char kFrame[] = "frmMDI";
inline constexpr char kMdiArea[] = "MDIClient";

inline constexpr char kOpenWindow[] = "frmOpen";
inline constexpr char kOpenDirList[] = "Dir1";
inline constexpr char kOpenDriveList[] = "Drive1";
inline constexpr char kOpenFileList[] = "File1";
inline constexpr char kOpenOpen[] = "Command1";
// "Command2" cancels here and in the copy window, but in the lists window the same name is the
// delete button.
inline constexpr char kOpenCancel[] = "Command2";

inline constexpr char kPictureWindow[] = "frmPic";
inline constexpr char kPictureArea[] = "Picture1";
inline constexpr char kHScroll[] = "HScroll1";
inline constexpr char kVScroll[] = "VScroll1";
inline constexpr char kPopupMenu[] = "popmenu";
// The preview strip has a menu of this name too, under kStripRecentMenu.
inline constexpr char kRecentMenu[] = "mnuRecent";
inline constexpr char kSaveAsCopy[] = "mnuSaveAs";
inline constexpr char kScrollbars[] = "mnuScrollbars";
inline constexpr char kAddFavorite[] = "mnuAddFav";
inline constexpr char kStretchEntry[] = "mnuStretch";
inline constexpr char kNormalEntry[] = "mnuNormal";

inline constexpr char kCopyWindow[] = "Form4";
inline constexpr char kCopyDirList[] = "Dir1";
inline constexpr char kCopyDriveList[] = "Drive1";
inline constexpr char kCopyHere[] = "Command1";
inline constexpr char kCopyCancel[] = "Command2";

// The scratch window, like the frame and its MDI area, belongs to none of the arrays below.
inline constexpr char kScratchWindow[] = "frmResize";

// Each of these arrays gathers one window's names, starting with the window itself. They are kept
// by hand: a constant added above does not enter its array by itself, and code that walks the
// array would pass over it.
inline constexpr std::string_view kOpenAll[] = {kOpenWindow, kOpenDirList, kOpenDriveList,
                                                kOpenFileList, kOpenOpen, kOpenCancel};
inline constexpr std::string_view kPictureAll[] = {
    kPictureWindow, kPictureArea,  kHScroll,      kVScroll,      kPopupMenu, kRecentMenu,
    kSaveAsCopy,    kScrollbars,   kAddFavorite,  kStretchEntry, kNormalEntry};
inline constexpr std::string_view kCopyAll[] = {kCopyWindow, kCopyDirList, kCopyDriveList,
                                                kCopyHere, kCopyCancel};

// The left preview strip tittwo: slots Picture1(0) to Picture1(13).
inline constexpr char kStrip[] = "tittwo";
inline constexpr char kStripScroll[] = "VScroll1";
inline constexpr char kFilesLabel[] = "Label1";
inline constexpr char kFavoritesLabel[] = "Label2";
inline constexpr char kStripClose[] = "Image1";
inline constexpr char kStripRightMenu[] = "mnuRight";
inline constexpr char kStripRemove[] = "mnuRemove";
inline constexpr char kStripDelete[] = "mnuDelete";
inline constexpr char kStripRecentMenu[] = "mnuRecent";
inline constexpr char kStripShowFiles[] = "mnuFiles";
inline constexpr char kStripShowFavorites[] = "mnuFavs";
// A slot's full name is this prefix with its index in parentheses, as in "Picture1(0)". The bare
// text also names the picture area of frmPic and a progress bar in the lists window.
inline constexpr char kSlotPrefix[] = "Picture1";

// The lists window SavPic in its list role.
inline constexpr char kListsWindow[] = "SavPic";
// The constants for this window are grouped by role, but the controls share one set of names. That
// is why the numbering runs on from one role to the next, with Command1 to Command5 for the lists
// and Command6 to Command8 for copying.
inline constexpr char kListsPanel[] = "Frame1";
inline constexpr char kListsText[] = "Label1";
inline constexpr char kListsList[] = "List1";
inline constexpr char kListsCount[] = "Label2";
inline constexpr char kListsCreate[] = "Command1";
inline constexpr char kListsDelete[] = "Command2";
inline constexpr char kListsEdit[] = "Command3";
inline constexpr char kListsHelp[] = "Command4";
inline constexpr char kListsCancel[] = "Command5";
// Its copy role.
inline constexpr char kListsDirList[] = "Dir1";
inline constexpr char kListsDriveList[] = "Drive1";
inline constexpr char kListsFileList[] = "File1";
inline constexpr char kListsNewDirectory[] = "Command6";
inline constexpr char kListsCopyFiles[] = "Command7";
inline constexpr char kListsCopyCancel[] = "Command8";
// Its progress face.
inline constexpr char kListsWaitText[] = "Label3";
inline constexpr char kListsOverallBar[] = "Picture1";
inline constexpr char kListsFileBar[] = "Picture2";
inline constexpr char kListsOverallPercent[] = "Label4";
inline constexpr char kListsFilePercent[] = "Label5";

// Only the first and last slots stand for the row of slots. The 13 is kPreviewSlots - 1, written
// out as text, so a change to the slot count must be repeated here.
inline constexpr std::string_view kStripAll[] = {
    kStrip,          kStripScroll,   kFilesLabel,       kFavoritesLabel,    kStripClose,
    kStripRightMenu, kStripRemove,   kStripDelete,      kStripRecentMenu,   kStripShowFiles,
    kStripShowFavorites, "Picture1(0)", "Picture1(13)"};
// Covers all three roles of the window together, so a name being listed does not mean that its
// control is in use in the current role.
inline constexpr std::string_view kListsAll[] = {
    kListsWindow,       kListsPanel,     kListsText,       kListsList,
    kListsCount,        kListsCreate,    kListsDelete,     kListsEdit,
    kListsHelp,         kListsCancel,    kListsDirList,    kListsDriveList,
    kListsFileList,     kListsNewDirectory, kListsCopyFiles, kListsCopyCancel,
    kListsWaitText,     kListsOverallBar,   kListsFileBar,   kListsOverallPercent,
    kListsFilePercent};

}  // namespace mimkelv::pictures_controls
