// The decode run's own strings: the inspection's questions, the panel's messages and the hints
// handed to the naming window.
#pragma once

namespace mimkelv::decode_texts {

// The question is whether to quit, so Yes is the answer that stops the decode.
inline constexpr char kSuspiciousName[] =
    "   This file has an suspiciously long file name and could contain virus-like code. It is "
    "recommended that you load this mime-encoded file into a word processor and edit the file "
    "name of the attachment(s) within the text of this MIME file ((where it says filename = )) "
    "before decoding this file. Would you like to quit decoding this? (Choosing Yes is strongly "
    "recommended).";

// Ends in "called 1" with no space after it, so a name joined on before the second half reads as
// one with the 1, such as "1photo.jpg".
inline constexpr char kNamedLikeTarget1[] =
    "    This file appears to be an encoded file but is named as the file it is supposed to be. "
    "What this program will do is create a new file of it called 1";
inline constexpr char kNamedLikeTarget2[] =
    " and try to decode that file instead. This way the original file will not be changed. "
    "Would you like to proceed?";

inline constexpr char kJpgHint[] = "It appears to be a Jpg file";
inline constexpr char kGifHint[] = "It appears to be a Gif file";

// Shown by OpenDecodedFile for a size of zero or less, before the trouble assistant opens.
inline constexpr char kZeroSize[] =
    "     This file was not decoded properly, it has a zero file size.";
inline constexpr char kWillOpen[] =
    " This program will now attempt to load this file into the default program on your computer "
    "for this type of file. If it does not load into a program, you may not have the right "
    "program for viewing this type of file or may need to rename the file to view it correctly.";
// The trailing space matters: Rename joins the entry's name straight on, giving "the file called
// photo.gif".
inline constexpr char kRenamePrompt[] = "   Enter a new name for the file called ";
inline constexpr char kRenameTitle[] = "Rename ";
inline constexpr char kNothingToErase[] = "You have not yet selected a file to erase.";
// The entry's name goes between the two halves; for photo.gif the question ends in "the file
// called photo.gif?".
inline constexpr char kEraseQuestion1[] = "    Are you sure you wish to delete the file called ";
inline constexpr char kEraseQuestion2[] = "?";
inline constexpr char kEraseTitle[] = "Erase file";
inline constexpr char kNothingToCheck[] = "You have not yet selected a file.";
// Shown when the answer leaves no usable name or when a failed rename sets no system error;
// otherwise the system's own words are used.
inline constexpr char kRenameFailed[] = "The file could not be renamed.";

// A mailbox run's status line: "message 3 of 120".
inline constexpr char kMessageOf1[] = "message ";
inline constexpr char kMessageOf2[] = " of ";
// How a run went, when it told of no problem of its own: "3 files decoded, 1 damaged".
inline constexpr char kFileDecoded[] = " file decoded";
inline constexpr char kFilesDecoded[] = " files decoded";
inline constexpr char kDamagedCount[] = " damaged";
inline constexpr char kCrcError[] = "CRC error in ";
inline constexpr char kSizeError[] = "Size error in ";
inline constexpr char kDamagedError[] = "Damaged data in ";
// "report.pdf: no close delimiter, the data looks complete"
inline constexpr char kCloseDelimiterMissing[] = ": no close delimiter, the data looks complete";
// "caf\xc3\xa9.txt: the charset x-mac-cyrillic of its name is unknown; read as UTF-8 or
// Windows-1252"
inline constexpr char kUnknownCharset1[] = ": the charset ";
inline constexpr char kUnknownCharset2[] = " of its name is unknown; read as UTF-8 or Windows-1252";
// After the path of a Maildir's message that a link puts outside the Maildir.
inline constexpr char kOutsideMaildir[] = ": not read, it lies outside the Maildir";

// Split postings: "holiday.bin: part 2 of 5 missing", "holiday.bin: part 3 CRC error".
inline constexpr char kPartWord[] = ": part ";
// Carries a space on both sides, while the endings below begin with one and end with none, so the
// pieces must be joined as they stand.
inline constexpr char kPartOf[] = " of ";
inline constexpr char kPartMissing[] = " missing";
inline constexpr char kPartCrcError[] = " CRC error";
inline constexpr char kPartDamaged[] = " damaged";
// Begins with a colon, unlike the part endings above, because it follows the name directly with no
// part number between.
inline constexpr char kPostingCrcError[] = ": CRC error";
inline constexpr char kPartOrderUnknown[] = ": order of the parts unknown";
inline constexpr char kPostingNotWritten[] = ": could not be written";

// The panel's captions.
inline constexpr char kPanelHint[] =
    "You can double click on a file above to run/load it or click below to end.";
inline constexpr char kHelpCaption[] = "Help";
inline constexpr char kRenameCaption[] = "Rename";
inline constexpr char kExitCaption[] = "Exit";
inline constexpr char kEraseCaption[] = "Erase file";
inline constexpr char kVirusCheckCaption[] = "Virus check file";

}  // namespace mimkelv::decode_texts
