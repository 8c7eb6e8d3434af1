// The HTX books' own texts, each written once.
#pragma once

namespace mimkelv::htx_texts {

inline constexpr char kGeometryFile[] = "index.r29";
inline constexpr char kPagePrefix[] = "Page ";
inline constexpr char kPageOf[] = " of ";

// The viewer Form7.
inline constexpr char kBack[] = "< Back";
inline constexpr char kFirstPage[] = "First page";
inline constexpr char kPrevious[] = "< Previous";
inline constexpr char kNext[] = "Next >";
inline constexpr char kLastPage[] = "Last page";
inline constexpr char kContents[] = "Contents";
inline constexpr char kClose[] = "Close";
inline constexpr char kSizeThisWindow[] = "Size this window as you wish it to look when it is opened";
inline constexpr char kSizingCaption[] =
    "Move & resize this window as you wish it to appear when opening it.";
inline constexpr char kGettingListings[] = "Getting subject listings - Please wait";
inline constexpr char kClickOnAPage[] =
    "Click on a page above to jump to it or click on close below to close this window";
inline constexpr char kOpenMessage[] =
    "To open another HTX book close this window and select another file from the programs main "
    "window.";
inline constexpr char kMenuFile[] = "&File";
inline constexpr char kMenuOpen[] = "&Open";
inline constexpr char kMenuPrint[] = "Print..";
inline constexpr char kMenuExit[] = "E&xit";
inline constexpr char kMenuEdit[] = "&Edit";
inline constexpr char kMenuCopy[] = "Copy selected";
inline constexpr char kMenuSelectAll[] = "Select all";
inline constexpr char kMenuPage[] = "&Page";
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
inline constexpr char kLeftOutElsewhere[] = " not in this directory";
inline constexpr char kLeftOutMissing[] = " missing";
inline constexpr char kLeftOutInternet[] = " on the internet";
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

}  // namespace mimkelv::htx_texts
