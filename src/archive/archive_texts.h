// The archive subsystem's own texts: captions, questions and messages, each written once.
#pragma once

namespace mimkelv::archive_texts {

// Listing.
inline constexpr char kNoZipFileSelected[] = "No ZIP File Selected";
// There is no leading space here, unlike in kRemoveQuestionEnd, so a file name placed straight
// before this text would run into "is"; the code that composes the message has to put the gap in.
inline constexpr char kInvalidZipFile[] = "is an invalid Zip file, operation aborted!";
// The leading space parts the word from the number: "12" followed by this reads "12 items", the
// form SummaryView documents for its count.
inline constexpr char kItemsSuffix[] = " items";
inline constexpr char kZipError[] = "ZIP error: ";
inline constexpr char kUnsafeItemName[] =
    "This ZIP file holds a file whose name is not a safe file name; it was not extracted: ";
inline constexpr char kWrongPassword[] =
    "The password is not correct, so the password protected files were not unpacked.";
inline constexpr char kNotUnpacked[] = "These files could not be unpacked from the ZIP file:";
inline constexpr char kNotUnpackedMore[] = "... and more: ";
// OpenSelectedItem appends the item's real name, not the lower-case one shown in the row, so the
// text has to end in a colon and a space.
inline constexpr char kCannotOpenItem[] =
    "This file could not be unpacked from the ZIP file, so it cannot be opened: ";
// Takes the place of kCannotOpenItem when the item is in wrong_password_. OpenSelectedItem asks
// kPasswordQuestion right after it, so the text should keep giving the password as the reason.
inline constexpr char kCannotOpenWrongPassword[] =
    "The password is not correct, so this file could not be unpacked from the ZIP file and "
    "cannot be opened: ";
inline constexpr char kNoFileToSave[] =
    "  No file was select to save changes to. Read the Help file on how to save changes to files "
    "within a ZIP file.";
// The name goes between this and kAddToItselfEnd, and the spaces at the joints belong to the
// constants: with a.zip it reads "You are trying to add a.zip to itself, which is not permitted."
inline constexpr char kAddToItself[] = "You are trying to add ";
inline constexpr char kAddToItselfEnd[] =
    " to itself, which is not permitted.  Skipping this item...";

// Listing dialog Form1.
inline constexpr char kHeaderDate[] = "Date/time";
inline constexpr char kHeaderSizeNow[] = "Size now";
inline constexpr char kHeaderOriginal[] = "Original Size";
inline constexpr char kHeaderNames[] = "File names";
inline constexpr char kSizeCompressedSummary[] = "Size Compressed:";
inline constexpr char kSizeUncompressedSummary[] = "Size Uncompressed:";
inline constexpr char kClose[] = "Close";

// Archive window tovak.
inline constexpr char kLogoZip[] = "ZIP";
inline constexpr char kLogoDirectory[] = "directory";
inline constexpr char kFiles[] = "Files";
// The headings follow the column order of ArchiveRow::text, but that text separates its columns
// with tabs while this one uses runs of blanks. Lengthening a heading therefore shifts the
// headings to its right unless the blanks after it are shortened by as much.
inline constexpr char kColumnHeader[] =
    "Date and time    Size comp.  Uncomp.     %          Long file name";
inline constexpr char kSizeCompressed[] = "Size compressed:";
inline constexpr char kSizeUncompressed[] = "Size uncompressed:";
// In the menu texts "&" stands before the access key, so "E&xit" answers to x. kMenuRepack and
// kMenuRemove both use R, which works as long as they are not put in the same menu.
inline constexpr char kMenuFile[] = "&File";
inline constexpr char kMenuOpen[] = "&Open";
inline constexpr char kMenuRepack[] = "&Repack and exit";
inline constexpr char kMenuExitNoRepack[] = "E&xit without repacking";
inline constexpr char kMenuEdit[] = "&Edit";
inline constexpr char kMenuAdd[] = "&Add files to ZIP file";
inline constexpr char kMenuRemove[] = "&Remove selected file from ZIP";
inline constexpr char kMenuSave[] = "&Save changes in selected file into ZIP file";
inline constexpr char kMenuHelp[] = "&Help";
inline constexpr char kPopupOpen[] = "Open";
inline constexpr char kPopupLoadInto[] = "Load file into ..";
// kPopupAdd and kPopupRemove are the wording of kMenuAdd and kMenuRemove without the access key; a
// change to one wording has to be repeated in the other to keep them alike.
inline constexpr char kPopupAdd[] = "Add files to ZIP file";
inline constexpr char kPopupRemove[] = "Remove selected file from ZIP";
// RemoveSelected puts the row's shown name between this and kRemoveQuestionEnd: for a.txt the user
// reads "Are you sure you wish to remove a.txt from this ZIP file?"
inline constexpr char kRemoveQuestion[] = "Are you sure you wish to remove ";
inline constexpr char kRemoveQuestionEnd[] = " from this ZIP file?";
inline constexpr char kRemoveTitle[] = "Warning: file erasure alert";
// ExitWithoutRepacking puts WorkDir and a question mark on a line of their own after this part,
// then the other two parts on a line each. The parentheses opened in kExitQuestion2 are closed in
// kExitQuestion3, so the last two parts only make sense together and in this order.
inline constexpr char kExitQuestion1[] =
    "Are you sure you want to exit leaving these files uncompressed in ";
inline constexpr char kExitQuestion2[] =
    "((You can move the files to a more permanent directory by clicking the ";
inline constexpr char kExitQuestion3[] =
    "move button or repack the contents using the Repack (suitcase) button.))";
inline constexpr char kAddFilesChooserCaption[] = "Add files to zip";
// HintFor picks among these four hints by ArchiveAction. A new action needs a text here and a case
// there, or its hint is empty.
inline constexpr char kHintOpen[] = "Open or play selected program or file";
inline constexpr char kHintMove[] = "Move all these files to a new directory and exit";
inline constexpr char kHintRepack[] = "Repack the contents of this compressed file and exit";
inline constexpr char kHintExit[] = "Exit without repacking the contents";
inline constexpr char kMoveHeading[] = "Choose a folder to move these files to";
inline constexpr char kMoveButton[] = "Move the files to this directory folder";
inline constexpr char kNewFolderButton[] = "Create a new directory in current directory folder";
inline constexpr char kMoveCancel[] = "Cancel";
// CreateFolderIn appends the parent directory directly, which is why the text ends in a space and
// has no question mark.
inline constexpr char kNewFolderQuestion[] =
    "Type a name below for the new folder you wish to create in ";

// Opening a protected archive.
inline constexpr char kPasswordQuestion[] =
    "This ZIP or HTX file is password encoded. Type in the correct password for decoding this "
    "file now, then press enter or click OK. If you do not know the password click Cancel";

// Create-archive wizard.
inline constexpr char kZipHeading[] = "Creating a new regular ZIP file";
inline constexpr char kHtxHeading[] = "Creating an HTX multi-page file";
inline constexpr char kStepOne[] = "Step One - Select a directory to create the new ZIP file in";
// Steps two and three have one text for a ZIP and one for an HTX file, because the name and the
// files asked for differ; the other steps have wording that does not depend on the kind.
inline constexpr char kStepTwoZip[] =
    "Step Two - Type in a name for the new ZIP file you wish to create";
inline constexpr char kStepTwoHtx[] =
    "Step Two - Type in a name for the new HTX file you wish to create";
inline constexpr char kStepThreeZip[] =
    "Step Three - Select files to copy and compress into the ZIP file";
inline constexpr char kStepThreeHtx[] =
    "Step Three - Select Html files to copy and compress into the HTX file";
inline constexpr char kStepFour[] = "Step Four - Copy files into the zip file and compress them.";
inline constexpr char kStepFourUnknown[] = "Step Four - I don't know what Step Four is.";
inline constexpr char kStepFive[] = "Step Five - Compressing files, please wait.";
inline constexpr char kDone[] = "Done.   ";
inline constexpr char kNext[] = "&Next >";
inline constexpr char kFinish[] = "&Finish";
inline constexpr char kNameLabel[] = "Name of file:";
inline constexpr char kPasswordLabel[] = "Password?";
inline constexpr char kPasswordHint1[] = "Password is optional, leaving it blank is o.k.";
inline constexpr char kPasswordHint2[] =
    "(Note: if you choose a password you'll need to know it to open the file)";
inline constexpr char kAddToList[] = "Add to this list";
inline constexpr char kKeepPaths[] = "Keep paths";
inline constexpr char kKeepPathsWarning[] =
    "Unless you are an expert ZIP file user you should not check this box. Storing directory "
    "paths in a ZIP file makes its files unpack into those directories; store no paths unless you "
    "know you need them.";
inline constexpr char kNeedNameZip[] = "You must create a name for the ZIP file you wish to make.";
inline constexpr char kNeedNameHtx[] = "You must create a name for the HTX file you wish to make.";
// The ending decides how a file is opened later: ArchiveWindowLogic::Opened offers a file to the
// book viewer only when its name ends in "htx", and shows one ending in "zip" as a plain archive.
inline constexpr char kHtxNameIsZip[] =
    "If this file ends in .zip it will not be recognized as an HTX file, you should leave it "
    "blank or make it end in .htx. To create a ZIP file, click Cancel and start over again by "
    "clicking the top option, Make a regular zip file, and do not select Make an HTX file.";
// The refused file name belongs between this and kNameExists2, which brings its own leading space:
// "A file called book.htx already exists in this directory, ...".
inline constexpr char kNameExists1[] = "A file called ";
inline constexpr char kNameExists2[] =
    " already exists in this directory, type a different filename or click Cancel to start over "
    "again and choose a different directory.";
inline constexpr char kNeedFiles[] =
    "You must select files to copy and compress into a ZIP file or click Cancel to quit.";
inline constexpr char kChooserZipCaption[] = "Select files to copy into a new ZIP file";
inline constexpr char kChooserHtxCaption[] =
    "Select .htm or .html files to copy into a new HTX file";
// Each of the five explanations starts with four blanks as a paragraph indent, so they can be set
// below one another without further formatting.
inline constexpr char kExplain1[] =
    "    A ZIP file is a compressed file of files in any format, packed into one smaller file "
    "that is quick to send by e-mail or post to a newsgroup. It can be protected by a password.";
inline constexpr char kExplain2[] =
    "    HTX files can be used for books, manuals, magazines, picture books, etc. An HTX file is "
    "a ZIP file of html pages that this program shows page by page, and a book can be protected "
    "by a password.";
inline constexpr char kExplain3[] =
    "    Though HTX files can be picture albums as well as books, a PICS file is made for "
    "pictures only: it holds a set of pictures in one file for the built-in picture viewer.";
inline constexpr char kExplain4[] =
    "    And because PICS files use no additional compression, they open very quickly, even when "
    "they hold many pictures.";
inline constexpr char kExplain5[] = "    The third option is for creating Encoded files.";

}  // namespace mimkelv::archive_texts
