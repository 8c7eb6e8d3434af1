// The picture viewer's own texts, each written once.
#pragma once

namespace mimkelv::pics_texts {

// Adjacent literals are joined with nothing between them, so each piece but the last ends in its
// own space: "PICS " and "format" would otherwise run together. The longer texts below are built
// the same way.
inline constexpr char kNotPicsFile[] =
    "This is not a valid PICS file as defined by the specifications for the multiple image PICS "
    "format as it is defined by this and other multiple image PICS viewers downloadable from "
    "its maker's web site and elsewhere.";
// The warning concerns kind "abc", for which RunPicsWriteJob hands the whole list of paths to
// MakeThumbnailFields. The last sentence speaks of kind "xyz", which stores no thumbnail bitmaps.
inline constexpr char kThumbnailWarning[] =
    "   This program is now going to load all the pictures on your list to make thumbnails of "
    "them. The pictures will flash by on the screen while the thumbnails are taken; on some "
    "systems the colours of the thumbnails may be poorer than those of the pictures. A PICS file "
    "made without separate thumbnails still shows thumbnails when it is opened.";
inline constexpr char kWritingFiles[] = "Please wait, wrting files to the disk";
// The trailing space and the spaces round kOf let the numbers go straight in: 3 and 12 give
// "Please wait - Creating Thumbview 3 of 12". ThumbnailStarted counts from 0, so a caption that
// starts at 1 shows j + 1, here for j = 2.
inline constexpr char kCreatingThumbview[] = "Please wait - Creating Thumbview ";
inline constexpr char kOf[] = " of ";
inline constexpr char kDone[] = "Done.";
// A PICS file of more records than a file may hold: the first 9999 are shown, the rest counted.
inline constexpr char kPicturesLeftOut[] =
    "This PICS file records more pictures than the 9999 a PICS file may hold. Only the first 9999 "
    "are shown; pictures left out:";
// A kind "xyz" file that ends inside its last record.
inline constexpr char kRecordsCutShort[] =
    "This PICS file is damaged: it ends inside the record of its first picture. Its pictures are "
    "shown as far as the records before it tell them.";
// A damaged PICS file: said once, naming the pictures that are cut short.
inline constexpr char kDamagedFile[] =
    "This PICS file is damaged: it ends before all of its pictures. These pictures are cut short:";
// Ends in a space for the name that follows, whereas kReplaceIt starts with one because the name
// comes first: "cat.jpg already exists. Replace it?". A caller that adds its own space would show
// two.
inline constexpr char kCannotOpenPicture[] = "This picture cannot be shown: ";
inline constexpr char kReplaceIt[] = " already exists. Replace it?";
inline constexpr char kCopyFailed[] = "The picture could not be copied to ";
inline constexpr char kDirectoryGone[] = "This directory no longer exists: ";

// The frame and its windows.
inline constexpr char kFrameCaption[] = "Pictavo Pro XP 2003 Micro Version";
inline constexpr char kOpenCaption[] = "Select a new directory of pictures to open";
// Seven patterns with semicolons and no spaces between them, so a plain split yields them ready
// for matching. Both "*.pics" and "*.pic" are needed, since a pattern has to cover the whole name:
// "a.pics" does not match "*.pic".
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
// The popup menu spells its entries differently, "Zoom in" in kZoomInPopup against "Zoom In" here.
// Code that recognises an entry by its text has to use the constant of the menu it came from.
inline constexpr char kZoomInMenu[] = "Zoom In";
inline constexpr char kZoomOutMenu[] = "Zoom Out";
inline constexpr char kZoomLevelMenu[] = "Zoom Level";
inline constexpr char kFavoritesMenu[] = "Favorites";
// kListsHelp2 quotes this caption word for word, so a change here has to be made there too.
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
// Covers kPrint, the autopan and slideshow entries, kToolbarOnOff, the rotations and the gamma,
// brightness and contrast steps. kWhyBlocked3 names what works instead, such as zooming and the
// flips. An entry that changes sides has to move from one text to the other.
inline constexpr char kWhyBlocked2[] =
    "The menu items that are blocked out belong to the larger viewer: printing, autopan, "
    "slideshows, the toolbar, rotating and the gamma, brightness and contrast settings.";
inline constexpr char kWhyBlocked3[] =
    "The full Pictavo Pro 2003 offers all of them; this micro version shows pictures, zooms, "
    "stretches and flips them.";

// The left preview strip tittwo.
inline constexpr char kStripCaption[] = "Left side picture preview";
// kWhatFavorites2 refers to this tab and the next by their labels in quotes, so renaming a tab
// means changing that help text as well.
inline constexpr char kFilesTab[] = "Files";
inline constexpr char kFavoritesTab[] = "Favorites";
inline constexpr char kStripFileMenu[] = "File";
inline constexpr char kChangeDirectory[] = "Change the directory of files to open";
inline constexpr char kShowFilesEntry[] = "Show files of current directory in left window";
inline constexpr char kShowFavoritesEntry[] = "Show a Favorites Pictures List in the left window";
// By the usual menu convention the ampersand makes the letter after it the access key: x here, F
// in "&File", V in "&View". Shown where that convention is not applied, the sign itself would
// appear.
inline constexpr char kExit[] = "E&xit";
inline constexpr char kStripViewMenu[] = "&View";
inline constexpr char kShowStripEntry[] = "Show left picture preview window";
inline constexpr char kStripFavoritesMenu[] = "&Favorites";
inline constexpr char kStripHelpFor[] = "Help for MIM Kelvora 2003";
// Takes the picture off the list, while kDeleteFromDirectory speaks of the picture in the
// directory. kEditAlert quotes this entry in full, so the two must keep the same words.
inline constexpr char kRemoveFromList[] =
    "Remove this picture from the current Favorite Pictures List";
inline constexpr char kDeleteFromDirectory[] = "Delete this picture from the current directory";
// The file name goes between the two parts with nothing added, since this one ends in a space and
// the second starts with the question mark: "... the file called cat.jpg? If you do ...".
inline constexpr char kDeleteQuestion1[] = "Are you sure you wish to delete the file called ";
inline constexpr char kDeleteQuestion2[] = "? If you do you will not be able to bring it back.";
// The question's title: the file goes to the desktop's trash, from where a wrong Yes is undone.
inline constexpr char kDeleteToTrashTitle[] = "The file goes to the trash, where it can be restored";

// Favorite picture lists and the lists window SavPic.
inline constexpr char kAlreadyOnList[] = " is already on the Favorite Pictures list.";
// The count chooses among three texts. Zero and one have whole texts that take no number; from two
// on the number goes before kPicturesOnList, which brings its own leading space: 12 gives "12
// pictures on the list".
inline constexpr char kNoPictures[] = "No pictures on the list";
inline constexpr char kOnePicture[] = "1 picture on the list";
inline constexpr char kPicturesOnList[] = " pictures on the list";
inline constexpr char kListsCaption[] = "Favorite Picture Lists";
// The word "below" ties this line to a place over the lists, as "above" in kListsHelp2 ties the
// help to a place under them. Moving either in the window means rewording it.
inline constexpr char kDoubleClickToOpen[] = "Double-click on a list below to open it";
inline constexpr char kCreateList[] = "Create a new Favorite Pictures List";
inline constexpr char kDeleteList[] = "Delete the selected list";
inline constexpr char kEditList[] =
    "Open the list into Notepad for manual editing and merging with another list";
inline constexpr char kHelpWithLists[] = "Help with Lists";
inline constexpr char kCancelAndClose[] = "Cancel and close this window";
inline constexpr char kNewListPrompt[] =
    "Enter a name for the new Favorite Pictures List you wish to create.";
inline constexpr char kNewListTitle[] = "New Favorites List";
// The refused name follows the final space. The rule behind the text is that a list's name must
// also serve as a file name, so it cannot contain a slash, for instance.
inline constexpr char kBadListName[] =
    "This name cannot be used for a Favorite Pictures List, because it cannot be a file name: ";
// The list's name goes between this and kDeleteListQuestionEnd, which unlike kDeleteQuestion2
// starts with a space: "Summer" gives "called Summer ?".
inline constexpr char kDeleteListQuestion[] =
    "    Are you sure you wish to delete this Favorite list called ";
inline constexpr char kDeleteListQuestionEnd[] = " ?";
inline constexpr char kEditAlertTitle[] = "Alert --> An easier way to edit a Favorite Pictures List";
inline constexpr char kEditAlert[] =
    "NOTE: When you have a Favorite Pictures List open, you can also remove pictures from it by "
    "right-clicking on the thumbnail of the picture in the left preview window and choosing "
    "\"Remove this picture from the current Favorite Pictures List\". Press OK to open the list "
    "in Notepad.";
// A single click only chooses the list that receives new pictures; opening it in the viewer takes
// the double click described in kListsHelp2.
inline constexpr char kListsHelp1[] =
    "    If you want to use more than one Favorites List, you can Add, Delete, and Edit other ones "
    "right here. A single click on a list makes it the current list; the pictures you add from "
    "the viewer go to the current list.";
inline constexpr char kListsHelp2[] =
    "    To add files to a list, you need to first create one and then double-click on it above "
    "to open it into the viewer. Then open pictures and choose \"Add this picture to current "
    "Favorites list\" from the Favorites menu. A list can be made into an HTX Photo Album or a "
    "PICS file from the same menu.";
inline constexpr char kWhatFavorites1[] =
    "    Favorite Picture Lists are pictures grouped together regardless of what directory or "
    "drive they are located in. A list holds only the places of the pictures, not the pictures "
    "themselves.";
// The last sentence finds the menu entry by its position, so putting another entry ahead of it
// makes the text wrong even when no caption changes.
inline constexpr char kWhatFavorites2[] =
    "    The left preview window shows the pictures of the current directory under \"Files\" and "
    "the pictures of the current Favorite Pictures List under \"Favorites\". Lists are made, "
    "chosen and deleted from the first entry of the Favorites menu.";
inline constexpr char kWhatFavorites3[] =
    "    Favorite Pictures Album files (.PICS files) are many pictures combined into a single "
    "file. They are easy to send by e-mail or to keep, and open in this viewer all at once.";
inline constexpr char kWhatFavorites4[] =
    "    HTX Photo Albums hold the pictures together with a page for each of them and open in "
    "the HTX viewer like a book, where a PICS file opens in this picture viewer.";
inline constexpr char kCopyFavoritesCaption[] = "Copy files on favorites list to a directory";
// Follows a file name. The words "before the copy" matter when two pictures on the list share a
// name: the second would meet a file that the same copy put there, which this question does not
// describe.
inline constexpr char kCopyReplaceQuestion[] =
    " was already in this directory before the copy. Replace it?";
// Nothing follows the colon, unlike in kBadListName, so whoever adds the file names must supply
// the space or line break as well.
inline constexpr char kCopyFilesFailed[] = "These files could not be copied:";
inline constexpr char kCreateDirectoryHere[] = "Create a new directory here";
inline constexpr char kCopyFilesHere[] = "Copy files to this directory";
// The directory that is to hold the new one is named after the final space and ends the sentence.
inline constexpr char kNewDirectoryPrompt[] =
    "What would you like to call the new directory to create in ";

}  // namespace mimkelv::pics_texts
