// The HTX viewer Form7 as its logic drives it by name. The fakes refuse any other name; the
// window test finds each of these in the real window.
#pragma once

#include <string>
#include <string_view>

namespace mimkelv::htx_controls {

inline constexpr char kWindow[] = "Form7";
inline constexpr char kBack[] = "Command3(0)";
inline constexpr char kFirstPage[] = "Command3(1)";
inline constexpr char kPrevious[] = "Command3(2)";
inline constexpr char kNext[] = "Command3(3)";
inline constexpr char kLastPage[] = "Command3(4)";
inline constexpr char kContents[] = "Command4";
inline constexpr char kCounter[] = "Label2";
inline constexpr char kClose[] = "Command2";
inline constexpr char kSizeButton[] = "Command1";
inline constexpr char kBrowser[] = "WebBrowser1";
// The covering panel and the contents frame on it.
inline constexpr char kContentsPanel[] = "Frame2";
inline constexpr char kContentsFrame[] = "Frame1";
inline constexpr char kFileNames[] = "List4";
inline constexpr char kTitles[] = "List3";
inline constexpr char kPleaseWait[] = "Label1";
inline constexpr char kClickOnAPage[] = "Label3";
inline constexpr char kContentsClose[] = "Command5";
// Menu items whose texts depend on the edition, and the hidden one.
inline constexpr char kHelpItem[] = "mnuHelpItem";
inline constexpr char kAboutItem[] = "mnuAbout";
inline constexpr char kFindInBook[] = "mnuFindInBook";

inline constexpr std::string_view kAll[] = {
    kWindow,    kBack,          kFirstPage,     kPrevious,     kNext,        kLastPage,
    kContents,  kCounter,       kClose,         kSizeButton,   kBrowser,     kContentsPanel,
    kContentsFrame, kFileNames, kTitles,        kPleaseWait,   kClickOnAPage, kContentsClose,
    kHelpItem,  kAboutItem,     kFindInBook};

// Command3(i).
inline std::string ButtonName(int i) { return "Command3(" + std::to_string(i) + ")"; }

}  // namespace mimkelv::htx_controls
