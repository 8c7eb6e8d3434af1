// The built-in text editor's own strings, written once here.
#pragma once

namespace mimkelv::text_editor_texts {

// In the menu strings "&" marks the next letter as the access key; O, S, A, P and E do not clash.
inline constexpr char kCaption[] = "Text editor";
inline constexpr char kUntitled[] = "(no file)";
inline constexpr char kFileMenu[] = "&File";
inline constexpr char kOpen[] = "&Open...";
inline constexpr char kSave[] = "&Save";
inline constexpr char kSaveAs[] = "Save &as...";
inline constexpr char kPrint[] = "&Print...";
inline constexpr char kEnd[] = "&End";
// The file's name goes between the two halves, hence the blanks at their inner ends.
inline constexpr char kSaveChanges1[] = "The text of ";
inline constexpr char kSaveChanges2[] = " has been changed. Do you want to save the changes?";
inline constexpr char kSaveChangesTitle[] = "Save changes?";
// This and the messages below start with a blank because they follow a file name.
inline constexpr char kMissing[] = " does not exist. It will be created when you save.";
inline constexpr char kUnreadable[] = " could not be read.";
// The figure must agree with kMaxEditorFileBytes, which is 64 << 20 bytes.
inline constexpr char kTooLarge[] = " is too large for the text editor (more than 64 MB).";
inline constexpr char kBinary[] =
    " holds binary data, not text. It is shown read-only, so that saving cannot change it.";
inline constexpr char kNotSaved[] = " could not be saved. The text is still in the editor.";

}  // namespace mimkelv::text_editor_texts
