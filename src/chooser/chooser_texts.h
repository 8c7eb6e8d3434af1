// The file chooser's own texts.
#pragma once

namespace mimkelv::chooser_texts {

// Used by the open and the encode routes when no file is under the cursor; the chooser then stays
// open.
inline constexpr char kNoFileSelected[] =
    "  No file was selected, if you do not wish to select a file, click on the Cancel button.";
// Shown when the main window reports that it could not show the chosen file, just before its
// options are reset.
inline constexpr char kNoContents[] = "This file has no contents";
// The anti-virus mode's counterpart of kNoFileSelected.
inline constexpr char kNoProgramSelected[] = "You did not select a program name.";
inline constexpr char kFileJustAdded[] = "This file was just added to the list.";
// Prefix and suffix enclose the count, and their inner blanks are needed because the code adds
// none: with 3 files the line reads "You have selected a total of 3 files to compress so far."
inline constexpr char kTotalSoFarPrefix[] = "You have selected a total of ";
inline constexpr char kTotalSoFarSuffix[] = " files to compress so far.";
inline constexpr char kClickDone[] = "Click the Done button when done adding files to the list.";
inline constexpr char kStepFour[] = "Step Four - Copy files into the zip file and compress them.";
// Becomes the caption of the control named "Cancel"; the control's name, by which the logic finds
// it, stays the same.
inline constexpr char kDone[] = "Done";
// Follows the number directly, so the leading blank belongs to the text: "3 files".
inline constexpr char kFilesSuffix[] = " files";
// The full path of the program is appended, after the trailing blank.
inline constexpr char kScannerNotStartedPrefix[] = "The anti-virus program could not be started: ";

inline constexpr char kShortcutsHeading[] =
    "Short cuts to the most common favorite download directories";
inline constexpr char kAddShortcut[] = "Add a new favorite directory";
inline constexpr char kFilesChosen[] = "Files chosens thus far";
inline constexpr char kRecentHint[] = "Click on a directory on the list to change it instantly";
inline constexpr char kClearRecent[] = "Clear recent directories list";
inline constexpr char kSelect[] = "Select";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kShowHtmlOnly[] = "Show only HTML files";
inline constexpr char kShowAllFiles[] = "Show all files in directory";
inline constexpr char kValidImages[] = "Valid images on this page";
inline constexpr char kValidPages[] = "Valid page links on page";
inline constexpr char kAddValidImages[] = "Add valid images";
inline constexpr char kAddValidPages[] = "Add valid pages ";
inline constexpr char kSpiderHunt[] = "Spyder hunt all links";

// The directory-link window.
inline constexpr char kMakeLinkCaption[] = "Make a directory link";
inline constexpr char kMakeLink[] = "Make link";
// The directory is placed between this and the suffix, as in "directory, /home/a, in the list", so
// both keep their commas and this one its final blank.
inline constexpr char kShortcutPromptPrefix[] =
    "   Enter a Name to show for a shortcut to this directory, ";
inline constexpr char kShortcutPromptSuffix[] = ", in the list of Favorite directories.";
inline constexpr char kShortcutTitle[] = "Enter name for the shortcut";
// Shown for an empty entry only; other refused names get kShortcutNameInvalid.
inline constexpr char kShortcutNameMissing[] =
    "   You must type in a screen name for the shortcut to this directory before it can add it.";
// Shown when ValidShortcutName refuses a name, so a change to its rules may need a change here.
inline constexpr char kShortcutNameInvalid[] =
    "   A shortcut name cannot hold \"/\", control characters, or begin or end with a blank or a "
    "dot. Please type in another name.";

}  // namespace mimkelv::chooser_texts
