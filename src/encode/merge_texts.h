// The texts of the merge page.
#pragma once

namespace mimkelv::merge_texts {

inline constexpr char kOutputName[] = "merged.txt";
inline constexpr char kNotEnoughFiles[] =
    "There are not enough files on the list to merge. To add files to the merge list, select some "
    "files and click 'Edit' on the top menu bar, then click 'Add files to merge list'.";
inline constexpr char kSelectFirst[] =
    "You must first select a file from the files list on the left. If there is no files in that "
    "list, change to a directory where the files are you want to merge are located.";
inline constexpr char kNotMultipartSuffix[] = " is not a multipart yEnc encoded file.";
inline constexpr char kNoContents[] = "This file has no contents";
inline constexpr char kOutputChosen[] =
    "\"merged.txt\" is the file that a merge writes, so it cannot be one of the parts. Remove it "
    "from the list of chosen files (or rename it) and merge again.";
inline constexpr char kNoPartKept[] =
    "None of the chosen files is part 1 to the number of chosen files of a yEnc posting, so "
    "nothing was merged. Add all parts of one file (and nothing else) to the list and merge "
    "again.";
inline constexpr char kWriteFailed[] =
    "The merged file could not be written in this directory; nothing was changed.";
inline constexpr char kOutOfOrder1[] =
    "The chosen files are not in the order of the part numbers they carry:";
inline constexpr char kOutOfOrderPart[] = "    part ";
inline constexpr char kOutOfOrder2[] =
    "Joined in this order, the decoded file would be damaged. Join them in the order of their "
    "part numbers instead?";
// The order of adding counts because MergeUueMimeFiles keeps the list's order, unless every file
// is a numbered part of the same partial message.
inline constexpr char kHelp1[] =
    "    The way to add files to this list is to first select a file from the file list at the "
    "bottom left corner of the program, then click the button '<- Add file to the above list'. "
    "Files that are not yEnc encoded must be added in their order, part 1 first, then part 2, "
    "and so on. The top button is for MIME, UUE, Base64 and similar encoded parts.";
// OrderYencParts looks for part 1, then 2, and so on, which is why the order of adding does not
// matter here. If two files carry the same number, the first on the list is taken.
inline constexpr char kHelp2[] =
    "    The second button from the top, 'MERGE AND DECODE CHOSEN FILES (yEnc ENCODED)' is to "
    "merge yEnc encoded files before decoding them. yEnc parts may be added in any order: they "
    "are put in order by the part numbers in their headers. Only the parts of one file may be on "
    "the list.";
inline constexpr char kHelp3[] =
    "    The third button from the top, 'CLEAR LIST OF CHOSEN FILES (NO FILE DELETING)' simply "
    "clears the list if you wish to reset the list and try again if you added a wrong file or "
    "added them in the wrong order, no files will be erased.";

// The progress window that merging and PICS writing show.
inline constexpr char kPleaseWait[] = "Please wait, wrting files to the disk";

}  // namespace mimkelv::merge_texts
