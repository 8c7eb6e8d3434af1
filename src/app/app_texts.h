// The application shell's own texts: captions, menu items and messages, each written once.
#pragma once

namespace mimkelv::texts {

// Main options.
inline constexpr char kOption1NoFile[] = "Select/Open/View a file";
// The default caption in the edition table; edition 0 replaces it with its own ZIP and HTX
// wording, editions 1 to 3 keep it.
inline constexpr char kOption2NoFile[] = "Create compressed or encoded file";
// The trailing blank is part of the text, so that "a.mim" appended directly gives "Decode/open
// a.mim".
inline constexpr char kOption1FilePrefix[] = "Decode/open ";
inline constexpr char kOption2FilePrefix[] = "Virus Scan ";
inline constexpr char kOption3Caption[] = "View contents of the file";
inline constexpr char kOption4Caption[] = "Help";
inline constexpr char kOption5Caption[] = "Cancel";
inline constexpr char kOption6Caption[] = "Other programs preview";
// Of the four editions only edition 2 uses this subtitle; edition 3 sets an empty one, and
// editions 0 and 1 set none, which keeps the label's design text.
inline constexpr char kSubtitle[] = "mail and news attachment decoder";

// Create panel.
inline constexpr char kOpti1Caption[] = "Create a regular ZIP file";
inline constexpr char kOpti2Caption[] =
    "Create a PICS or HTX file of pictures and/or html documents";
// No text for choice 3 stands before this one because it depends on the edition: opti3_caption in
// the edition table speaks of 2 options by default and of 3 in edition 1.
inline constexpr char kOpti4Caption[] = "Cancel";
inline constexpr char kOpti5Caption[] = "Create an encoded file (mim,etc.)";
inline constexpr char kOption2_0Caption[] = "Create a UUE encoded file";
inline constexpr char kOption2_1Caption[] = "Create a MIME encoded file";
inline constexpr char kOption2_2Caption[] = "Create an XXEncoded file";
inline constexpr char kOption2_4Caption[] = "Create a yEncoded file";
inline constexpr char kOption4CancelCaption[] = "Cancel";
inline constexpr char kOption5BackCaption[] = "<< Other choices";
inline constexpr char kStepOneText[] =
    "Step One - Select a directory to create the new ZIP file in";
// By the usual button and menu convention "&" is not displayed but makes the next letter the
// access key, here N.
inline constexpr char kNextCaption[] = "&Next >";
inline constexpr char kCancelCaption[] = "Cancel";
inline constexpr char kZipHeading[] = "Creating a new regular ZIP file";

// Menus.
inline constexpr char kMenuFile[] = "File";
// Adjacent literals are joined with nothing between them, so the blank that ends the first piece
// keeps "built-in" and "multi-viewer" apart. The same holds for the other split texts below.
inline constexpr char kMenuMpics[] =
    "Open a picture (Jpeg, Bmp, etc) or a set of pictures (.PICS file) into the built-in "
    "multi-viewer";
inline constexpr char kMenuOfpl[] = "Open a Favorite Pictures List into the built-in multi-viewer";
inline constexpr char kMenuExit[] = "E&xit this program";
inline constexpr char kMenuTutorial[] = "&Tutorial";
inline constexpr char kMenuIntro[] = "Introduction to this progam";
inline constexpr char kMenuHowToUse[] = "How to use this program";
inline constexpr char kMenuXp[] = "XP";
inline constexpr char kMenuXpSizing[] =
    "Use WinXP theme sizing (WinXP theme users click if not checked)";
inline constexpr char kMenuHelp[] = "&Help";
inline constexpr char kMenuZipDefault[] = "Make this program the default program for ZIP files";
inline constexpr char kMenuEditDefaults[] =
    "Add/edit default settings for other types of files or programs";

// What a part of the program that is not built yet answers.
inline constexpr char kNotAvailableYet[] = "Sorry, this function is not available yet.";

// Tutorial and help.
inline constexpr char kIntroduction1[] =
    "    This program is a MIME/UUE/ZIP/BIN HEX 4.0/XXE/Quoted Printable file decoder. It is "
    "meant for e-mail attachments and newsgroup messages that do not decode by themselves in "
    "your mail or news program.\n\n    To decode a file, choose to decode a file when this "
    "program starts and select the file, or drop the file on this program's icon, or "
    "double-click a file ending in .mim, .mme or .uue.";
// ShowIntroduction shows this as a second message right after kIntroduction1, in editions 0 to 2
// only. Neither text names an edition, so one wording serves all three.
inline constexpr char kIntroduction2[] =
    "    This program also has a useful help file with frequently asked questions about "
    "decoding, repairing, archives and pictures. You can read it from the Help menu, or by "
    "pressing F1 at any time.";
// AskHowToUse shows this with yes and no buttons and opens the help file on yes, so any rewording
// has to keep "yes" as the answer that opens it.
inline constexpr char kHowToUseQuestion[] =
    "    The easiest way to learn how to use this program if you need help is to read the help "
    "file. Would you like to read the help file now?";
// ShowDecodedFilesHelp shows the four kDecodedHelp texts as separate messages in number order.
// They build on each other: kDecodedHelp3 starts with "Other files" because kDecodedHelp2 has
// already spoken of renaming.
inline constexpr char kDecodedHelp1[] =
    "   Sometimes files can get made that are misnamed, or are of file types that your computer "
    "does not recognize, or are files that are used by programs that you do not have.";
inline constexpr char kDecodedHelp2[] =
    "   You can rename files if you know what types of files they are supposed to be by clicking "
    "on the file you wish to rename above, then click on the rename button.";
// The "\n\n" starts a new paragraph inside the same message, and the three blanks after it repeat
// the indent that opens each of these texts.
inline constexpr char kDecodedHelp3[] =
    "   Other files typically misnamed come out as 3dgenerator. This happens when a stray line "
    "holding a file name is left in the encoded file and is taken for the name of the decoded "
    "file. Removing that line with a text editor before decoding avoids having to rename the "
    "file.\n\n   If you know what kind of file it is, rename it with the extension of its kind, "
    "for example \".doc\" for a document or \".jpg\" for most pictures, so that it loads in the "
    "right program.";
inline constexpr char kDecodedHelp4[] =
    "   If the file is named properly, meaning it looks like a regular filename with a period (.) "
    "and 3 letters after it, but it still does not open, your computer needs a program for that "
    "kind of file. For example, PDF files need a PDF reader and office documents need a reader "
    "for office documents; free readers exist for both.";

// About box.
inline constexpr char kAboutViewHelp[] = "View help";
inline constexpr char kAboutOk[] = "OK";
// The maker lines are fixed for all editions, while the about box's caption, title and version
// come from the edition table.
inline constexpr char kMakerLine1[] = "Made by the MIM Kelvora team";
inline constexpr char kMakerLine2[] = "Free software for mail and news attachments";
inline constexpr char kMakerLine3[] = "Help and updates: see Help for MIM Kelvora 2003 (F1)";

// The information window of option 6.
inline constexpr char kOtherProgramsCaption[] = "Other programs";

}  // namespace mimkelv::texts
