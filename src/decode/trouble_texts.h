// The decode trouble assistant's own strings (window Form3, its tutorial and its reformatters),
// written once here.
#pragma once

#include "core/edition.h"

namespace mimkelv::trouble_texts {

// The two captions are pointers to the edition names in core/edition.h, unlike the char arrays
// below, so sizeof does not give their length. A changed edition name reaches the captions by
// itself, but not the explanations, which spell the product name out.
inline constexpr const char* kCaption = kMimEditionName;
inline constexpr const char* kCaptionPro = kProEditionName;
// The same identifier exists in trouble_controls, where it holds the control's name "Label1"; here
// it is the text to show. kPracticeText and kFileMenu are doubled in the same way, so the
// namespace matters at each use.
inline constexpr char kExplanation[] =
    "MIM Kelvora is having trouble decoding this file. It may not be an encoded file, it may have "
    "lines at the top of the message which are preventing decoding, or it may be a quoted "
    "printable "
    "encoded file. Quoted printable files can still be decoded with the quoted-printable decoder, "
    "and files with lines at the top that interfere can still be decoded once those lines are "
    "deleted. Only files that are not encoded at all cannot be decoded.";
// Differs from kExplanation only in the product name that opens it, so a change of wording has to
// be made in both.
inline constexpr char kExplanationPro[] =
    "Kelvora Pro is having trouble decoding this file. It may not be an encoded file, it may have "
    "lines at the top of the message which are preventing decoding, or it may be a quoted "
    "printable "
    "encoded file. Quoted printable files can still be decoded with the quoted-printable decoder, "
    "and files with lines at the top that interfere can still be decoded once those lines are "
    "deleted. Only files that are not encoded at all cannot be decoded.";

// Main page.
inline constexpr char kCheckQuotedPrintable[] =
    "Check to see if its a quoted-printable encoded file";
inline constexpr char kHowToTell[] = "How to tell if it can be decoded or not and how to edit it";
inline constexpr char kLoadIntoEditor[] =
    "Load the file into a text editor to see if its encoded and to edit it";
// Presumes that the file has already been looked at in an editor, because kOther1 asks the user to
// match what was seen there.
inline constexpr char kOtherOptions[] =
    "Other options (for after you have looked at it in a text editor)";
inline constexpr char kCancel[] = "Cancel";

// Tutorial frame.
inline constexpr char kTutorial1[] =
    "Most encoded files all pretty much fit the same description, they have even rows of "
    "seemingly random letters and numbers, all the same length, one row after another.";
inline constexpr char kTutorial2[] =
    "All encoded files except quoted-printable ones have hundreds of these equal lines. Above them "
    "there may be lines of the message the file came with, and those lines can keep the file from "
    "decoding.";
inline constexpr char kTutorial3[] =
    "YOU NEED TO SCROLL DOWN in the box below to see what I am talking about now.";
// Quotes the marker line of kPracticeText and the captions of kFileMenu and kMenuSave. Change one
// of those and this instruction has to follow, or the user looks for something that is not on the
// window.
inline constexpr char kTutorial4[] =
    "To practice, select everything above the first line that says Content-Type: in the box below "
    "and delete it, then choose File and then Save from the menu at the top of this window, just "
    "as you would in a text editor.";
// The exercise of kTutorial4: the five lines before "Content-Type:" (three quoted ones, a blank
// one and the boundary) are to be deleted, and the rest stays. The data rows are all 76 characters
// long, to show the even rows kTutorial1 describes, and the closing remark counts three of them,
// so adding or removing a row means changing that remark. Lines end in \r\n, which a search for
// whole lines has to allow for.
inline constexpr char kPracticeText[] =
    "> Here are the pictures from the weekend, the first one is of the beach.\r\n"
    "> Let me know if it opens for you, the last ones did not.\r\n"
    "> Talk to you soon.\r\n"
    "\r\n"
    "------=_NextPart_000_00C9_01BF87A1.70DBCA40\r\n"
    "Content-Type: image/jpeg;\r\n"
    "\tname=\"beach.jpg\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment;\r\n"
    "\tfilename=\"beach.jpg\"\r\n"
    "\r\n"
    "/9j/4AAQSkZJRgABAgEASABIAAClTcoYJTC7HW0TLN7WI3su2R4/ch/LGXEXRJTWSTydXDRgvjEg\r\n"
    "Hmn+2qDu6LmZf1x8KZn9r+WTJTzWVK9N+tcUJ6Cus/7pIy+K8iEfnuSRxbEL7LVWO/web5NCfsvI\r\n"
    "/ilV5c2ORtyO1LfCdk0qWk12dwb4XYaQAkrWvaNAG+nIy8zJNfbNH2EiauFTOK4aNABNM7oNJGrA\r\n"
    "(and then it goes on line this for thousands of lines all the same length as these three "
    "above";
// The ampersand marks F as the menu's shortcut letter and is not displayed as such. The control's
// name in trouble_controls is plain "File", so the two strings must not be swapped.
inline constexpr char kFileMenu[] = "&File";
// The five menu captions pair with the five answers below: clicking an item is met with an
// explanation of what it would do in a real editor, and only Save is the wanted choice.
inline constexpr char kMenuOpen[] = "Open";
inline constexpr char kMenuSave[] = "Save";
inline constexpr char kMenuSaveAs[] = "Save as...";
inline constexpr char kMenuPrint[] = "Print";
inline constexpr char kMenuEnd[] = "End";
inline constexpr char kOpenAnswer[] =
    "   No, clicking this would open a new file, you want to save changes in an existing file.";
inline constexpr char kSaveAnswer[] =
    "   Very good, this is what you are supposed to click. If the text editor warns you that "
    "saving will lose formatting or asks whether to save as plain text, answer yes. After you have "
    "saved the file, try decoding it again.";
// Speaks of the state of the practice text, not of a wrong menu item. It fits when something still
// stands above the marker, for example when the three quoted lines are gone but the boundary line
// is left.
inline constexpr char kNotAllDeleted[] =
    "You did not delete all the lines just above the first line that says Content-Type:, try "
    "doing that now for practice.";
inline constexpr char kSaveAsAnswer[] =
    "   Clicking this could work, but it would be much easier to click Save, try that now.";
inline constexpr char kPrintAnswer[] =
    "   No, clicking this would print the file, this has nothing to do with saving changes to an "
    "existing file.";
inline constexpr char kEndAnswer[] =
    "   You could click this and the text editor should prompt you to save any changes, to which "
    "you should say OK (you would need to have changed it somehow to get that message though). "
    "Try clicking Save instead.";

// Other-options frame.
inline constexpr char kOther1[] =
    "Below are a few descriptions of what you may have seen when you looked at the file in a text "
    "editor. Choose the one that matches what you saw.";
// The two are kSawBareData and kSawBrLines; the number in the wording has to change if a
// description gains or loses a reformatting.
inline constexpr char kOther2[] =
    "Two of them lead to a reformatting of the file. They are offered here instead of being tried "
    "on every file that does not decode because they are slow on large files and are very rarely "
    "needed.";
inline constexpr char kOther3[] =
    "Each reformatting writes a new file called new.mim in the same directory as the file, which "
    "you can then decode.";
// The descriptions are worded to exclude one another: odd characters here, even rows without a
// header in kSawBareData, one long line with <BR> in kSawBrLines. The latter two therefore both
// begin by denying the odd characters.
inline constexpr char kSawBinary[] =
    "When I looked at the file in a text editor I saw boxes and/or weird characters and lines of "
    "all different lengths";
inline constexpr char kSawBareData[] =
    "When I looked at the file in a text editor I DID NOT see boxes and weird characters but "
    "instead saw even rows of normal looking letters and numbers without anything at the top to "
    "say what the file should be named";
inline constexpr char kSawBrLines[] =
    "When I looked at the file in a text editor I DID NOT see boxes and weird characters but "
    "instead saw toward the bottom one long continous line without line breaks (one continuous "
    "line) with <BR> appearing approximately every 60 to 70 characters";
inline constexpr char kSawNone[] = "What I saw matches none of these descriptions";

// This answer comes in three parts and offers no reformatting, since rewriting lines cannot help a
// file that was never encoded.
inline constexpr char kBinary1[] =
    "    If this is what you saw, boxes and or weird characters, the file was most likely a binary "
    "file, not an encoded file. Encoded files are made of even lines of plain letters, numbers and "
    "a few signs, all of the same length.";
inline constexpr char kBinary2[] =
    "    If there were characters that show up as boxes or bizarre characters, the file is already "
    "decoded but may not have been named correctly. You can try renaming it to be the type of file "
    "it was supposed to be if it does not have an extension to it (extensions are the 3 letters "
    "after a period at the end of a file's name).";
// The counterpart of kBinary2: that part is for a name without an extension, this one for a name
// that has one and still does not open.
inline constexpr char kBinary3[] =
    "    If the file does have a period toward the end of the files name, and will not run or "
    "open, "
    "you may not have the program that opens that kind of file, or the program you have may be too "
    "old for it.";
inline constexpr char kBareData[] =
    "   On some occassions people have reported getting MIME encoded files without the header info "
    "at the top that says what the file is and what it is called. Such a file is nothing but even "
    "rows of letters and numbers. This program can add a standard header to the top of the file so "
    "that it can be decoded.";
// Refers to the message before it, so kBareData has to be shown first. The wording needs a box
// with Yes and No, and sends anyone unsure to No, which should leave the file alone.
inline constexpr char kBareDataQuestion[] =
    "    Answer this question based on the previous Window's message. If you did not read it or "
    "are "
    "unsure, click NO now. Did the file have many lines of the same length with no words above "
    "them, and should it be reformatted?";
inline constexpr char kBrLines[] =
    "   In some rare instances I have seen HTML encoded files without line breaks. The lines of "
    "the "
    "encoded file were all joined into one long line, with <BR> where each line should end. This "
    "program can change the <BR> symbols back into line breaks.";
// Depends on kBrLines having been shown just before, in the same way as kBareDataQuestion depends
// on kBareData.
inline constexpr char kBrLinesQuestion[] =
    "    Answer this question based on the previous Window's message. If you did not read it or "
    "are "
    "unsure, click NO now. Was there one long line with <BR> appearing every 60 or 70 characters, "
    "and should it be reformatted?";
inline constexpr char kQuestionTitle[] = "Was this what you saw?";
inline constexpr char kNoneMatch[] =
    "    Please write to support@mimkelvora.example and describe what the file looked like when "
    "you loaded it into a text editor, so that a way of decoding it can be found.";

// Reformatters.
inline constexpr char kReformatStart1[] = "    This program will now attempt to reformat ";
inline constexpr char kJoinMiddle[] =
    " and change the <br> symbols into normal line returns, and will save the file as ";
inline constexpr char kHeaderMiddle[] =
    " and change it to add a standard MIM header info at the top of the file. It will save the "
    "file as ";
// Begins with the full stop that closes the sentence right after the output's name, hence no blank
// in front.
inline constexpr char kReformatStart2[] =
    ". You can try decoding this file after the program finishes. This may take a few minutes or "
    "more if the file is very large. Usually it only takes less than a minute if the file is less "
    "than one megabyte.";
// The name is also spelled out in kOther3, kAlreadyNewMim and kNamedTemp, which do not follow a
// change made here.
inline constexpr char kOutputName[] = "new.mim";
// The output goes into the input's own directory under a fixed name, so an input already called
// new.mim would be both source and target.
inline constexpr char kAlreadyNewMim[] =
    "File name is already new.mim. File must be renamed in order to proceed. If you have done this "
    "action once before on this file, doing so again will not help.";
// Joined like the start message: this, the output's name, kFinished2, the directory, kFinished3.
inline constexpr char kFinished1[] =
    "    This program has now finished its reformatting of the file. It would be called ";
inline constexpr char kFinished2[] =
    " and would be in the same directory as the file you were trying to decode, that directory is ";
inline constexpr char kFinished3[] =
    ".  You can now rerun the program and try decoding this file after the program ends.";
// Applies to the header-adding reformatting, where the original name is unknown.
inline constexpr char kNamedTemp[] =
    "    Since the file previous did not decode without the header info, it has no name of its "
    "own: the file decoded from new.mim will be called TEMP. Rename it to the type of file it "
    "should be, for example TEMP.DOC for a document. Pictures are recognised and named "
    "automatically.";
// Ends in a colon and a blank so that a detail can follow directly.
inline constexpr char kWriteFailed[] = "    The reformatted file could not be written: ";

}  // namespace mimkelv::trouble_texts
