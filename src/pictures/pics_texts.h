// The picture viewer's own texts, each written once.
#pragma once

namespace mimkelv::pics_texts {

inline constexpr char kNotPicsFile[] =
    "This is not a valid PICS file as defined by the specifications for the multiple image PICS "
    "format as it is defined by this and other multiple image PICS viewers downloadable from "
    "its maker's web site and elsewhere.";
inline constexpr char kThumbnailWarning[] =
    "   This program is now going to load all the pictures on your list to make thumbnails of "
    "them. The pictures will flash by on the screen while the thumbnails are taken; on some "
    "systems the colours of the thumbnails may be poorer than those of the pictures. A PICS file "
    "made without separate thumbnails still shows thumbnails when it is opened.";
inline constexpr char kWritingFiles[] = "Please wait, wrting files to the disk";
inline constexpr char kCreatingThumbview[] = "Please wait - Creating Thumbview ";
inline constexpr char kOf[] = " of ";
inline constexpr char kDone[] = "Done.";
// A damaged PICS file: said once, naming the pictures that are cut short.
inline constexpr char kDamagedFile[] =
    "This PICS file is damaged: it ends before all of its pictures. These pictures are cut short:";
inline constexpr char kCannotOpenPicture[] = "This picture cannot be shown: ";
inline constexpr char kReplaceIt[] = " already exists. Replace it?";
inline constexpr char kCopyFailed[] = "The picture could not be copied to ";
inline constexpr char kDirectoryGone[] = "This directory no longer exists: ";

// The frame and its windows.
inline constexpr char kFrameCaption[] = "Pictavo Pro XP 2003 Micro Version";
inline constexpr char kOpenCaption[] = "Select a new directory of pictures to open";
inline constexpr char kOpenPattern[] = "*.jpg;*.bmp;*.pics;*.gif;*.tif;*.tga;*.pic";
inline constexpr char kOpenButton[] = "Open";
inline constexpr char kCancelButton[] = "Cancel";
inline constexpr char kNewFilesDir[] = "new zip or htx files";
inline constexpr char kCopyCaption[] = "Copy / save";
inline constexpr char kCopyHere[] = "Copy here";

// Menus of a picture window.
inline constexpr char kFileMenu[] = "&File";
inline constexpr char kMenuOpen[] = "Open";
inline constexpr char kRecentDirs[] = "Recently opened directories";
inline constexpr char kClearRecentDirs[] = "Clear last opened directories list";
inline constexpr char kSaveAsCopy[] = "Save as (Copy the file to outside of the PICS file)";
inline constexpr char kShrink[] = "Shrink picture";
inline constexpr char kEnlarge[] = "Enlarge picture";
inline constexpr char kPrint[] = "Print";
inline constexpr char kScrollbarsOnOff[] = "Scrollbars enabled on/off";
inline constexpr char kAutopanOnOff[] = "Autopan on/off";
inline constexpr char kSlideshowOnOff[] = "Slideshow on/off";
inline constexpr char kToolbarOnOff[] = "Toolbar on/off";
inline constexpr char kAutopanProperties[] = "Autopan properties";
inline constexpr char kSlideshowSpeed[] = "Slideshow Speed";
inline constexpr char kClose[] = "Close";
inline constexpr char kZoomInMenu[] = "Zoom In";
inline constexpr char kZoomOutMenu[] = "Zoom Out";
inline constexpr char kZoomLevelMenu[] = "Zoom Level";
inline constexpr char kFavoritesMenu[] = "Favorites";
inline constexpr char kAddToFavorites[] = "Add this picture to current Favorites list";
inline constexpr char kEditFavorites[] =
    "Select, edit, delete, or create a new Favorites Pictures List / Photo Album";
inline constexpr char kFavoritesToHtx[] =
    "Copy all pictures of current Favorite Pictures List to a single HTX Photo Album file";
inline constexpr char kFavoritesToDir[] =
    "Copy all pictures of current Favorite Pictures List to a new or different directory";
inline constexpr char kFavoritesToPics[] =
    "Copy all pictures of current Favorite Pictures List to a single PICS group of photos file";
inline constexpr char kWhatFavorites[] =
    "What Favorite Pictures Lists, Favorite Pictures Album files, and HTX Photo Albums are";
inline constexpr char kAdjustMenu[] = "Adust";
inline constexpr char kFlipHorizontally[] = "Flip horizontally";
inline constexpr char kFlipVertically[] = "Flip vertically";
inline constexpr char kRotate90[] = "Rotate 90 degrees";
inline constexpr char kRotateAny[] = "Rotate any angle";
inline constexpr char kAlwaysStretch[] = "Always stretch picture to fit";
inline constexpr char kNormalMode[] = "Normal mode (scrollbars/zoom)";
inline constexpr char kGammaUp[] = "Gamma up";
inline constexpr char kGammaDown[] = "Gamma down";
inline constexpr char kMoreBrightness[] = "Increase brightness";
inline constexpr char kLessBrightness[] = "Decrease brightness";
inline constexpr char kMoreContrast[] = "More contrast";
inline constexpr char kLessContrast[] = "Less contrast";
inline constexpr char kWindowMenu[] = "Window";
inline constexpr char kHelpMenu[] = "Help";
inline constexpr char kHelpFor[] = "Help for Kelvora Pro 2003";
inline constexpr char kWhyBlocked[] =
    "Why some menu items are blocked out and where to find the full Pictavo Pro 2003";
inline constexpr char kAbout[] = "About...";
// The popup menu's own captions.
inline constexpr char kZoomInPopup[] = "Zoom in";
inline constexpr char kZoomOutPopup[] = "Zoom out";
inline constexpr char kZoomLevelPopup[] = "Zoom level";
inline constexpr char kAlwaysStretchPopup[] = "Always stretch picture to fit window";

// The three messages behind "Why some menu items are blocked out ...".
inline constexpr char kWhyBlocked1[] =
    "This picture viewer is the micro version of a larger picture viewer, Pictavo Pro 2003.";
inline constexpr char kWhyBlocked2[] =
    "The menu items that are blocked out belong to the larger viewer: printing, autopan, "
    "slideshows, the toolbar, rotating and the gamma, brightness and contrast settings.";
inline constexpr char kWhyBlocked3[] =
    "The full Pictavo Pro 2003 offers all of them; this micro version shows pictures, zooms, "
    "stretches and flips them.";

}  // namespace mimkelv::pics_texts
