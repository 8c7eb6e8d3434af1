// The HTX books' own texts, each written once.
#pragma once

namespace mimkelv::htx_texts {

// OpenBook compares a file's name with this text exactly, so case counts: a name spelled
// "Index.r29" would not match.
inline constexpr char kGeometryFile[] = "index.r29";
inline constexpr char kPagePrefix[] = "Page ";
// CounterText joins the two texts around the numbers: index 2 in a book of 12 pages gives "Page 3
// of 12". The blanks at the ends belong to the texts, since nothing else separates words from
// numbers. Both are plain character arrays, which + cannot join to each other; the std::string
// from std::to_string between them makes the expression work.
inline constexpr char kPageOf[] = " of ";

// The viewer Form7.
inline constexpr char kBack[] = "< Back";
inline constexpr char kFirstPage[] = "First page";
// Not the same as "< Back": this one goes to the page before in book order, while Back follows the
// browser's history and may lead anywhere the reader has been.
inline constexpr char kPrevious[] = "< Previous";
inline constexpr char kNext[] = "Next >";
inline constexpr char kLastPage[] = "Last page";
inline constexpr char kContents[] = "Contents";
inline constexpr char kClose[] = "Close";
inline constexpr char kSizeThisWindow[] = "Size this window as you wish it to look when it is opened";
// TitleChanged does nothing in the sizing mode, so this instruction stays in the caption while the
// page loads. The & is an ordinary character in a window caption, unlike in the menu texts below.
inline constexpr char kSizingCaption[] =
    "Move & resize this window as you wish it to appear when opening it.";
// For the time in which BuildContents gathers the titles in the background; the list of titles
// stays hidden until its rows are all in.
inline constexpr char kGettingListings[] = "Getting subject listings - Please wait";
// ContentsRowClicked carries out the first half and CloseContents the second. "Above" and "below"
// tie the wording to the frame's layout.
inline constexpr char kClickOnAPage[] =
    "Click on a page above to jump to it or click on close below to close this window";
// OpenMenu shows this and opens nothing: the viewer holds one book at a time, and closing it
// brings back the main window, where another can be picked.
inline constexpr char kOpenMessage[] =
    "To open another HTX book close this window and select another file from the programs main "
    "window.";
// In menu texts the & marks the letter after it as the access key and is not itself shown, so
// "E&xit" answers to X.
inline constexpr char kMenuFile[] = "&File";
inline constexpr char kMenuOpen[] = "&Open";
inline constexpr char kMenuPrint[] = "Print..";
inline constexpr char kMenuExit[] = "E&xit";
inline constexpr char kMenuEdit[] = "&Edit";
inline constexpr char kMenuCopy[] = "Copy selected";
inline constexpr char kMenuSelectAll[] = "Select all";
inline constexpr char kMenuPage[] = "&Page";
// The five page commands use F, P, N, L and G. A new command beside them needs a letter not yet
// taken, or the key becomes ambiguous.
inline constexpr char kMenuFirstPage[] = "&First page";
inline constexpr char kMenuPreviousPage[] = "&Previous page";
inline constexpr char kMenuNextPage[] = "&Next page";
inline constexpr char kMenuLastPage[] = "&Last page";
inline constexpr char kMenuGotoPage[] = "&Goto page...";
inline constexpr char kMenuSearch[] = "&Search";
inline constexpr char kMenuFindOnPage[] = "Find on page";
inline constexpr char kMenuFindInBook[] = "Find in book";
inline constexpr char kMenuHelp[] = "Help";
inline constexpr char kFindNext[] = "Find next";

// The link finder's panel.
inline constexpr char kDefinitions[] = "Definitions of \"valid\" and spyder hunting";
inline constexpr char kHuntingProgress[] = "Spyder hunting links";
// The panel's line on what the lists leave out.
inline constexpr char kLeftOutPrefix[] = "Left out: ";
// LeftOutText puts a count straight before each reason, hence the leading blank: counts of 2, 1
// and 0 give "Left out: 2 not in this directory, 1 missing". The wording has to suit one link as
// well as many.
inline constexpr char kLeftOutElsewhere[] = " not in this directory";
inline constexpr char kLeftOutMissing[] = " missing";
inline constexpr char kLeftOutInternet[] = " on the internet";
// ShowDefinitions shows each entry as a message of its own, in this order. The commas alone
// separate entries: without one, two neighbouring texts would be joined into a single message.
// Several entries put the rules of CheckLink and SpyderHunt into words, so a change to what counts
// as valid, or to how far a hunt goes, has to be made here too.
inline constexpr const char* kDefinitionMessages[] = {
    " An .HTX file is a compressed web page with its images included or a book of web pages and "
    "images compressed into a single file, made of ordinary web pages: any web browser can show "
    "them and any unzip program can unpack them.",
    " An image or a page is \"valid\" when it lies in the same directory as the HTML file that "
    "links to it, and the link names it directly, without a directory path.",
    " Links to files elsewhere, in other directories or on the internet, are allowed in your "
    "pages, but those files are never added to the book automatically.",
    " The valid images and pages that the pages you pick link to are shown in the two lists, so "
    "that you can add them all with one click each and save time.",
    " The search is limited to the same directory so that a book opens without new directory "
    "structures: every file of a book lies beside its pages.",
    " The line under the lists tells how many links were left out because the file is not in "
    "this directory, is missing, or is on the internet; such a picture or page will be absent "
    "from the book.",
    " Spyder hunting adds the linked pages and searches them in turn for their own links, so "
    "that a whole book can be compiled from a single index page.",
    " Spyder hunting never leaves the directory and never looks at a page twice; everything it "
    "finds is offered in the two lists, to be added with the two add buttons.",
    " If a directory holds exactly the files you want in the book, you can simply select all of "
    "them at once instead.",
    " The pages of a book are shown in the order of their file names; the first HTML file "
    "serves as the index page unless one is named INDEX.HTM or INDEX.HTML."};

// The picture-book wizard HtxWiz.
inline constexpr char kWizardCaption[] = "HTX  Picture Book / Photo Album Maker";
// The wizard's texts come in two sets, one for HTX books and one for PICS files. A PICS file holds
// pictures without titles or words, so the texts on letters, titles and captions suit the HTX set
// alone.
inline constexpr char kPicsWizardCaption[] = "PICS Multiple Picture File Maker";
inline constexpr char kWelcomeHtx[] = "Welcome to the HTX Picture Book / Photo Album Wizard!";
inline constexpr char kWelcomePics[] = "Welcome to the PICS multiple picture file maker";
// The four blanks in front are the paragraph's indent. The pieces of a long text are joined with
// nothing between them, so a blank at a break has to stand inside one of the quoted pieces.
inline constexpr char kWelcomeIntro[] =
    "    This wizard will lead you through choosing your pictures, the size and colors of the "
    "letters, a title and an optional caption for each picture and the order of the pages, and "
    "then makes the book for you. You need to know nothing of HTML.";
inline constexpr char kWelcomeHtxText[] =
    "    The wizard copies the pictures you choose into one picture book, photo album, brochure "
    "or catalog: a single file that can be sent by e-mail and read like a book with any unZIP "
    "program and web browser.";
inline constexpr char kWelcomePicsIntro[] =
    "    Though HTX files can be picture albums as well as books, a PICS file simply groups "
    "pictures together, without titles or words. When it is opened, thumbnails of the pictures "
    "are shown beside them. Keeping pictures in one file makes them easy to organise, back up "
    "and send.";
inline constexpr char kJustClickNext[] = "Just click NEXT to Begin  ->";
inline constexpr char kNextButton[] = "Next  >";
inline constexpr char kBackButton[] = "<  Back";
inline constexpr char kFinishButton[] = "Finish";
inline constexpr char kCancelButton[] = "Cancel";
inline constexpr char kDirectories[] = "Directories:";
inline constexpr char kFiles[] = "Files:";
inline constexpr char kAddSelected[] = "<--  Add selected files on left to the list  ^";
inline constexpr char kAddAll[] = "<--    Add all files on the left to the list    ^";
inline constexpr char kResetPictures[] = "Reset (clear) the list of pictures to add";
// Patterns are separated by semicolons. The list is narrower than the link finder's KindOfLink,
// which also counts PNG, SVG, WebP and ICO files as images.
inline constexpr char kPicturePattern[] = "*.jpg;*.jpeg;*.bmp;*.gif";
inline constexpr char kChangeBackground[] = "Change background color";
inline constexpr char kChangeFont[] = "Change font color";
// This text and the next name what a click will do, not how the letters look now; the italic pair
// below works the same way.
inline constexpr char kBold[] = "Make the letters bold";
inline constexpr char kNotBold[] = "Make the letters not bold";
inline constexpr char kItalic[] = "Make the letters italicized";
inline constexpr char kNotItalic[] = "Make the letters not italicized";
inline constexpr char kResetLetters[] = "Reset";
inline constexpr char kLarger[] = "Make the letters larger";
inline constexpr char kSmaller[] = "Make the letters smaller";
// Doubles as the sample itself, so it has to be long enough to show the size and colors on several
// words.
inline constexpr char kSampleText[] =
    "This is approximately how your text will look. Use the buttons to make the letters larger "
    "or smaller and to change their color and the background color; otherwise the defaults of "
    "the reader's web browser are used.";
inline constexpr char kPicture[] = "Picture ";
inline constexpr char kTitleFor[] = "Title for page containing this picture:";
inline constexpr char kOptionalCaption[] = "Optional caption to also display (Type it below):";
inline constexpr char kCaptionAbove[] = "Caption above picture";
inline constexpr char kCaptionBelow[] = "Caption below picture";
inline constexpr char kNextPicture[] = "Next Picture  >";
inline constexpr char kWhyTitles[] = "Why you should add Titles and Captions";
inline constexpr char kWhyNotResized[] = "Why your pictures are not really resized";
inline constexpr char kHowToOrder[] = "How to change the order";
// kHowToOrderHelp quotes this caption in capitals and the two list labels below by name; rename
// them together.
inline constexpr char kClearNewOrder[] = "Clear New Order list";
inline constexpr char kOriginalOrder[] = "Original order:";
inline constexpr char kNewOrderLabel[] = "New Order:";
inline constexpr char kOnlyOnePicture[] = "You can't change the order, there is only 1 picture";
inline constexpr char kHtxNameLabel[] = "Name for the HTX file: ";
inline constexpr char kHtxDirLabel[] = "Directory to create the HTX file in: ";
inline constexpr char kPasswordLabel[] = "(Optonal) Leave blank or type a  Password  below";
inline constexpr char kPasswordNote[] =
    "NOTE: It is recommended that you do not use a password unless you are sure you won't forget "
    "or lose it.";
// This and the next text are the two sides of one choice: keep the HTX file alone, or also keep
// the HTML pages and picture copies made along the way.
inline constexpr char kKeepOnlyHtx[] = "Create only the HTX file (Recommended)";
inline constexpr char kKeepExtra[] =
    "Create the HTX file and keep the extra HTML files and make extra copies of pictures";
inline constexpr char kPicsNameLabel[] = "Name for the PICS file:";
inline constexpr char kSeparateThumbnails[] = "Create separate thumbnails";
inline constexpr char kAboutThumbnails[] = "About the separate thumbnails option";
inline constexpr char kHtxPattern[] = "*.htx";
inline constexpr char kPicsPattern[] = "*.pics";
inline constexpr char kNewFilesDir[] = "New ZIP or HTX files";

// Both wizards start with this step. The HTX one goes on through letters, titles, order and
// creation, five steps in all; the PICS one skips letters and titles and has three, so ordering is
// step four in one and step two in the other. Adding or removing a step means renumbering the
// texts after it.
inline constexpr char kStepOne[] = "Step One - Selecting the pictures";
inline constexpr char kStepTwoLetters[] = "Step Two - Letter sizes and colors";
inline constexpr char kStepThreeTitles[] = "Step Three - Adding Titles and Captions";
inline constexpr char kStepFourOrder[] = "Step Four - Setting the picture page order";
inline constexpr char kStepFiveHtx[] = "Step Five - Creating the HTX / HTML files";
inline constexpr char kStepTwoOrder[] = "Step Two - Setting the pictures order";
inline constexpr char kStepThreePics[] = "Step Three - Creating the PICS file";

inline constexpr char kTitleNeeded[] =
    "You must type a Title for this page below before going on to the next picture. You might "
    "wish to type a caption for it too but that is up to you and whether or not you wish to do "
    "so but titles are neccessary.";
// A new order is complete when the New Order list is as long as the original: with 5 pictures
// chosen, 4 names dropped is not yet enough.
inline constexpr char kOrderIncomplete[] =
    "You have not added enough files, both lists must contain the same number off files. You can "
    "select more than one at a time and drag and drop them to the other list.";
// The file's name goes between this and the suffix, which brings its own leading blank: "A file
// named album.htx already exists in this directory."
inline constexpr char kExistsPrefix[] = "A file named ";
inline constexpr char kExistsSuffix[] =
    " already exists in this directory. Select a different name or change to a different "
    "directory.";
// Names a place on the screen, so the directory list has to stay to the left of this text.
inline constexpr char kChangeDirOnLeft[] =
    "    To change where you wish to put the HTX file change to the directory you wish to have it "
    "on the left.";
inline constexpr char kDone[] = "Done.";
// An array of paragraphs, unlike the single-text helps further down; code that shows it has to go
// through the entries.
inline constexpr const char* kHowToOrderHelp[] = {
    "    You can change the order in which the pictures are shown by clicking on the CLEAR NEW "
    "ORDER LIST button, and then dragging the names from the Original order list to the New "
    "Order list. They are shown in the order in which you drop them.",
    "    To drag and drop things, first click on the item you wish to drag, keep the mouse button "
    "held down, move the mouse over the other list and then let go of the button."};
// Gives the reason behind kTitleNeeded: page titles feed the browser's title bar and the book's
// contents listing, while captions stay optional.
inline constexpr const char* kWhyTitlesHelp[] = {
    "     Titles are necessary because with HTML pages, titles are used in the title bar of the "
    "browser window, and the titles of the pages also make the book's table of contents.",
    "     Typing a caption is optional. A caption is a few words or sentences shown with the "
    "picture to say what it is; it may go above or below the picture and may be as long as you "
    "want."};
inline constexpr char kWhyNotResizedHelp[] =
    "     The pictures as shown here are not the full size because it is just showing you a "
    "preview of it so you can look at it while thinking of what comments to write if any, and to "
    "know what to call the title of the page its on.";
// Speaks of "the box above", so the text belongs below the check box labelled with
// kSeparateThumbnails.
inline constexpr char kAboutThumbnailsHelp[] =
    "    If you check the box above to create separate thumbnails for each picture, small copies "
    "of the pictures are stored in the file as well. They make scrolling through the pictures "
    "faster and save memory in viewers that do not shrink each picture on the fly, but making "
    "the file takes longer.";

}  // namespace mimkelv::htx_texts
