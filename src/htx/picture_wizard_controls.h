// The picture-book wizard HtxWiz by control name: the window test finds each of these in the real
// window, and the window's own test drives it through them.
#pragma once

#include <string_view>

namespace mimkelv::picture_wizard_controls {

// Gives each control of the wizard window a fixed object name, grouped by the step it belongs to,
// and gathers them all in kAll so that code can walk the complete set. The names are plain
// character arrays, usable both as C strings and as string views. They are a contract between the
// window and whatever looks its controls up, so a changed string has to match on both sides.
inline constexpr char kWindow[] = "HtxWiz";
// The step heading, drawn twice.
inline constexpr char kHeading[] = "lblStep";
// Some names begin with another's whole name, as here with "lblStep", or "cmdNext" and
// "cmdNextPicture". A lookup must therefore compare complete names, not prefixes.
inline constexpr char kHeadingShadow[] = "lblStepShadow";
inline constexpr char kBack[] = "cmdBack";
// PictureWizard changes this button's caption to the finish text on the output page, so the name
// is the steady way to find it.
inline constexpr char kNext[] = "cmdNext";
inline constexpr char kCancel[] = "cmdCancel";
// Welcome.
inline constexpr char kWelcomePanel[] = "fraWelcome";
inline constexpr char kWelcome[] = "lblWelcome";
inline constexpr char kWelcomeShadow[] = "lblWelcomeShadow";
inline constexpr char kIntro[] = "lblIntro";
inline constexpr char kHtxText[] = "lblHtxText";
inline constexpr char kJustClick[] = "lblJustClick";
// The directory, drive and file lists of the pictures and output steps.
inline constexpr char kListsPanel[] = "fraLists";
inline constexpr char kDirLabel[] = "lblDirs";
inline constexpr char kDirList[] = "Dir1";
inline constexpr char kDriveList[] = "Drive1";
inline constexpr char kFilesLabel[] = "lblFiles";
inline constexpr char kFileList[] = "File1";
// Pictures.
inline constexpr char kPicturesPanel[] = "fraPictures";
inline constexpr char kChosenList[] = "lstChosen";
inline constexpr char kAddSelected[] = "cmdAddSelected";
inline constexpr char kAddAll[] = "cmdAddAll";
inline constexpr char kResetPictures[] = "cmdReset";
// Letters, on a white panel.
inline constexpr char kLettersPanel[] = "picLetters";
inline constexpr char kChangeBackground[] = "cmdBackColor";
inline constexpr char kChangeFont[] = "cmdFontColor";
inline constexpr char kBold[] = "cmdBold";
inline constexpr char kItalic[] = "cmdItalic";
inline constexpr char kResetLetters[] = "cmdResetLetters";
inline constexpr char kLarger[] = "cmdLarger";
inline constexpr char kSmaller[] = "cmdSmaller";
inline constexpr char kSample[] = "txtSample";
// Titles and captions.
inline constexpr char kTitlesPanel[] = "fraTitles";
inline constexpr char kCounter[] = "lblCounter";
// The titles and order steps have a preview control each, while WizardScreen carries a single
// preview path for both.
inline constexpr char kPreview[] = "imgPreview";
inline constexpr char kTitleLabel[] = "lblTitle";
inline constexpr char kTitleBox[] = "txtTitle";
inline constexpr char kCaptionLabel[] = "lblCaption";
inline constexpr char kCaptionBox[] = "txtCaption";
// The number in brackets is part of the name, not an index to be worked out.
inline constexpr char kCaptionAbove[] = "optCaption(0)";
inline constexpr char kCaptionBelow[] = "optCaption(1)";
inline constexpr char kNextPicture[] = "cmdNextPicture";
inline constexpr char kWhyTitles[] = "cmdWhyTitles";
inline constexpr char kWhyNotResized[] = "cmdWhyResized";
// Order.
inline constexpr char kOrderPanel[] = "fraOrder";
inline constexpr char kHowToOrder[] = "cmdHowOrder";
inline constexpr char kClearNewOrder[] = "cmdClearOrder";
inline constexpr char kOriginalLabel[] = "lblOriginal";
inline constexpr char kOriginalList[] = "lstOriginal";
inline constexpr char kNewLabel[] = "lblNew";
inline constexpr char kNewList[] = "lstNew";
inline constexpr char kOrderPreview[] = "imgOrderPreview";
inline constexpr char kOnlyOne[] = "lblOnlyOne";
// Output.
inline constexpr char kOutputPanel[] = "fraOutput";
inline constexpr char kNameLabel[] = "lblName";
inline constexpr char kNameBox[] = "txtName";
inline constexpr char kOutDirLabel[] = "lblOutDir";
// PictureWizard::DirectoryBoxEdited returns the text to put back when this box is edited to
// something other than the output directory.
inline constexpr char kDirBox[] = "txtDir";
inline constexpr char kPasswordLabel[] = "lblPassword";
// The password and the keep choice reach the result only in HTX mode; PictureWizard::Finish does
// not pass them to the PICS writer.
inline constexpr char kPasswordBox[] = "txtPassword";
inline constexpr char kPasswordNote[] = "lblNote";
inline constexpr char kKeepOnly[] = "optKeep(0)";
inline constexpr char kKeepExtra[] = "optKeep(1)";
// The reverse case: only the PICS writer receives this setting.
inline constexpr char kThumbnails[] = "chkThumbnails";
inline constexpr char kAboutThumbnails[] = "cmdAboutThumbs";

// Kept by hand: a constant added above must be entered here too, or a loop over kAll passes it by
// without any error. The views point at the constants' static storage, so they stay valid for the
// whole run.
inline constexpr std::string_view kAll[] = {
    kWindow,        kHeading,       kHeadingShadow,  kBack,          kNext,
    kCancel,        kWelcomePanel,  kWelcome,        kWelcomeShadow, kIntro,
    kHtxText,       kJustClick,     kListsPanel,     kDirLabel,      kDirList,
    kDriveList,     kFilesLabel,    kFileList,       kPicturesPanel, kChosenList,
    kAddSelected,   kAddAll,        kResetPictures,  kLettersPanel,  kChangeBackground,
    kChangeFont,    kBold,          kItalic,         kResetLetters,  kLarger,
    kSmaller,       kSample,        kTitlesPanel,    kCounter,       kPreview,
    kTitleLabel,    kTitleBox,      kCaptionLabel,   kCaptionBox,    kCaptionAbove,
    kCaptionBelow,  kNextPicture,   kWhyTitles,      kWhyNotResized, kOrderPanel,
    kHowToOrder,    kClearNewOrder, kOriginalLabel,  kOriginalList,  kNewLabel,
    kNewList,       kOrderPreview,  kOnlyOne,        kOutputPanel,   kNameLabel,
    kNameBox,       kOutDirLabel,   kDirBox,         kPasswordLabel, kPasswordBox,
    kPasswordNote,  kKeepOnly,      kKeepExtra,      kThumbnails,    kAboutThumbnails};

}  // namespace mimkelv::picture_wizard_controls
