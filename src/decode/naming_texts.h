// The naming window's own strings (Form4 in its naming role), written once here.
#pragma once

namespace mimkelv::naming_texts {

inline constexpr char kCaption[] = "File name not found";
// The adjacent literals join into one string with nothing put between them, so the space that ends
// a piece is what keeps the words apart: without it "without a" and "header" would run together.
// The longer texts below are built the same way.
inline constexpr char kExplanation[] =
    "There was no extension found on this file. This file appears to be an encoded file without a "
    "header to name the file nor does the file name provide a clue as to what to call it. Click on "
    "a type below to call it or type in your own extension for after it is decoded.";
inline constexpr char kTypeYourOwn[] = "or type your own";
inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "Cancel";
// The captions of Option1(1) to Option1(5).
inline constexpr const char* kKinds[] = {".jpg", ".gif", ".doc", ".pdf", ".htm"};

inline constexpr char kNoKind[] =
    "   You have not said what type of file to call it. Select an option above or type a 3 letter "
    "extension for what type of file you think it is for me to call it after decoding it.";
inline constexpr char kNamePrompt1[] =
    "What would you like to call this file? NOTE: You don't have to type the extension, I will add "
    "the ";
inline constexpr char kNamePrompt2[] = " to the file's name for you.";
inline constexpr char kNameTitle[] = "Name for the file?";
inline constexpr char kNameDefault[] = "Temporary";
inline constexpr char kCopyQuestion1[] =
    "    This file appears to be an encoded file but is named as the file it is supposed to be. "
    "What this program will do is create a new file of it called ";
inline constexpr char kCopyQuestion2[] =
    " and try to decode that file instead. This way the original file will not be changed. Would "
    "you like to proceed?";
// Three pieces leave two gaps, the first for the file to choose next, the second for the one to
// leave alone.
inline constexpr char kDone1[] = "   You can now restart the program and choose the ";
inline constexpr char kDone2[] = " file to decode instead of the ";
inline constexpr char kDone3[] = " file and it should decode for you.";
inline constexpr char kCopyFailed[] = "   The copy of the file could not be written: ";

}  // namespace mimkelv::naming_texts
