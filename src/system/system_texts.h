// The association editor's own texts, each written once.
#pragma once

namespace mimkelv::system_texts {

// Holds the wording the association editor shows, plus the icon file name and extension that its
// ZIP shortcut fills in. Most texts are shown as they are; the confirmation is joined from three
// pieces, and the patterns with "%1" and so on are filled by Format in registry_editor.cpp.
inline constexpr char kCaption[] = "Simple Registry Defaults Editor";
inline constexpr char kProgramLabel[] =
    "Name of program to set in registry to set as default for certain types of files:";
inline constexpr char kIconLabel[] =
    "Name of icon to show for files types to be opened with program mentioned above";
// A blank icon box is passed on as an empty icon path, for which the binding takes the program's
// icon.
inline constexpr char kIconNote[] = "Note: leave blank if you wish to use the programs own icon";
inline constexpr char kTypeLabel[] =
    "Type of files to open into the program above by double clicking on them";
inline constexpr char kTypeExplanation[] =
    "Type the extension on the left or browse to find a file of the type you wish to set to the "
    "program above to automatically open with them with";
inline constexpr char kBrowse[] = "Browse";
inline constexpr char kSetIntoRegistry[] = "Set into registry";
inline constexpr char kEnd[] = "End";
inline constexpr char kSelect[] = "Select";
inline constexpr char kCancel[] = "Cancel";

// The picker's heading, which is also its mode.
inline constexpr char kChoose[] = "Choose";
// Browse shows one of these three headings; Select goes by the stored mode and does not read the
// heading back.
inline constexpr char kChooseProgram[] = "Choose a program";
inline constexpr char kChooseIcon[] = "Choose an icon";
inline constexpr char kSelectFileType[] = "Select a file type";

inline constexpr char kNoFileSelected[] = "You have not selected a file yet.";
inline constexpr char kNoExtension[] =
    "This file does not have an extension (usually 3 letters after a period at the end of a "
    "file's name. Choose a different file which does have a file type extension at the end of its "
    "name.";
// Shown when the program or the extension is empty; a blank icon does not bring it up.
inline constexpr char kFillInFirst[] = "You must fill in the boxes above first.";
// The closing dot belongs to the extension that follows: "txt" and "/usr/bin/vi" give "Are you
// sure you wish to open .txt files with /usr/bin/vi when you double click on them?".
inline constexpr char kConfirmStart[] = "Are you sure you wish to open .";
inline constexpr char kConfirmMiddle[] = " files with ";
inline constexpr char kConfirmEnd[] = " when you double click on them?";
inline constexpr char kConfirmTitle[] = "Ok?";
inline constexpr char kSucceeded[] = "This has succeeded";
inline constexpr char kSucceededTitle[] = "Yea";
inline constexpr char kFailed[] = "This did not succeed. Check your values and try again";
inline constexpr char kFailedTitle[] = "Nea";

// The pieces join into one string without separators, so each needs its own space at the end.
inline constexpr char kExplanation[] =
    "    This program comes with a little editor to set up programs as the default programs for "
    "certain types of files. When it is installed, this program registers itself for .zip, "
    ".htx, .mim, .mme, .uue, .xxe, .hqz, .yenc and .ync files. With the editor you can "
    "make other types of files open with this program, make other programs the default for a "
    "type of file, and change the icon shown for files of a type. For example, you can make "
    "Wordpad rather than Notepad the program that opens .txt files.";

// The ZIP shortcut: this program, its ZIP icon when there is one, the extension.
inline constexpr char kZipIconFile[] = "2zip.ico";
// The box and the question keep the capitals, while the default line shows "zip", because
// AssociationExtension lower-cases it.
inline constexpr char kZipExtension[] = "ZIP";

// The line that says which default wins.
inline constexpr char kNoTypeYet[] = "No file type is known yet for .%1 files.";
inline constexpr char kNoDefault[] = "No program is set yet for .%1 files (%2).";
// The numbers stand for extension, type, program and deciding file, in the order
// WinningDefaultLine passes them; rewording may move them about but not renumber them.
inline constexpr char kDefaultDecided[] = ".%1 files (%2) open with %3; %4 decides it.";
// Here %4 is the file that wins and %5 the user's own mimeapps.list.
inline constexpr char kDefaultOverridden[] =
    ".%1 files (%2) open with %3: %4 overrides the choice in %5.";

}  // namespace mimkelv::system_texts
