// The texts of the encoding choices.
#pragma once

namespace mimkelv::encode_texts {

inline constexpr char kDone[] = "Done.";
// The input path is appended, hence the colon and space at the end.
inline constexpr char kEncodeFailedPrefix[] = "The file could not be encoded: ";
inline constexpr char kYencUnreadablePrefix[] =
    "The file could not be read, so the yEnc file holds its header and trailer only: ";
inline constexpr char kYencSameFile[] =
    "The yEnc file would replace the file itself, so nothing was written. Rename the file so "
    "that its name does not end in \"ync\" and encode it again.";
// Followed by the output path, unlike the two prefixes above, which take the input path.
inline constexpr char kYencFailedPrefix[] = "The yEnc file could not be written: ";

// The HTX set of the encoding frame.
inline constexpr char kHtxMiscFiles[] = "Make an HTX of misc. files";
// This text and the next both end in " only", which RouteCreationChoice looks for in the caption
// of choice 2. With another ending there, choices 1 and 2 would open the chooser and not the
// wizard.
inline constexpr char kHtxPics[] = "Make a PICS file from pictures only";
inline constexpr char kHtxPictures[] = "Make an HTX file from pictures only";
// Must not end in "file", since RouteCreationChoice takes choice 4 with that ending as an encoding
// choice and shows the explanations for any other caption.
inline constexpr char kHtxExplain[] = "Explain to me these 3 options";
// The three explanations are shown as separate messages in this order. They speak of the top,
// second and third option, so they depend on the order of the choices on the form.
inline constexpr char kHtxExplain1[] =
    "     HTX files are combinations of HTML files (web pages) and their picture files, packed "
    "into one compressed file that reads like a book, page by page. The top option makes an HTX "
    "file directly from HTML files and their pictures that you already have.";
inline constexpr char kHtxExplain2[] =
    "     The second option is to create a PICS file of multiple picture files combined into a "
    "single file. A PICS file opens into the multiple picture viewer with its thumbnails, and it "
    "opens faster than an HTX file because it is not compressed; an HTX picture book, on the "
    "other hand, can have a password and comments on its pages.";
inline constexpr char kHtxExplain3[] =
    "     To make this program even easier to use, if you don't know how to make web pages, the "
    "third option turns your pictures and your comments into a single HTX photo album, catalog "
    "or brochure, which any ZIP program and any web browser can read.";

}  // namespace mimkelv::encode_texts
