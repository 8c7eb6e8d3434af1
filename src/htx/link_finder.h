// The web-page link finder of the file chooser's copy modes: the pictures, pages and style
// sheets that a picked HTML page refers to and that lie in the chooser's directory, offered in
// two lists to be added to the new book in one step each.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"
#include "platform/form_view.h"
#include "platform/job_runner.h"

namespace mimkelv {

// Every reference value in an HTML text as written ("src", "href", "background", each "srcset"
// candidate, "url(...)" in styles), quotes removed, in the order found.
std::vector<std::string> LinkValuesInHtml(std::string_view html);
// The "url(...)" values of a style sheet.
std::vector<std::string> LinkValuesInCss(std::string_view css);

enum class LinkKind { kImage, kPage, kStyleSheet, kOther };
// By the value's last three characters, lower-cased.
LinkKind KindOfLink(const std::string& name);

// Why a reference is not offered.
enum class LinkVerdict { kValid, kIgnored, kElsewhere, kMissing, kInternet };
struct LinkCheck {
  LinkVerdict verdict = LinkVerdict::kIgnored;
  std::string name;  // the plain file name looked up in the directory
  LinkKind kind = LinkKind::kOther;
};
// A value is valid when, without "#fragment" and "?query" and with %XX decoded, it is a plain
// file name of a picture, page or style sheet that opens for reading in dir.
LinkCheck CheckLink(const std::string& dir, const std::string& value);

// The panel's controls, drawn by the chooser window.
namespace link_finder_controls {
inline constexpr char kWindow[] = "cmdg";
inline constexpr char kFoundImages[] = "List3";
inline constexpr char kFoundPages[] = "List4";
inline constexpr char kAddImages[] = "Command3";
inline constexpr char kAddPages[] = "Command4";
inline constexpr char kSpyderHunt[] = "Command5";
inline constexpr char kDefinitions[] = "Command6";
inline constexpr char kLeftOut[] = "Label12";
inline constexpr char kChosenSoFar[] = "List2";
inline constexpr std::string_view kAll[] = {kWindow,   kFoundImages, kFoundPages,
                                            kAddImages, kAddPages,   kSpyderHunt,
                                            kDefinitions, kLeftOut,  kChosenSoFar};
}  // namespace link_finder_controls

class LinkFinder {
 public:
  // The picked names in dir, for the create panel's lists.
  using AddPicked = std::function<void(const std::string& dir, const std::vector<std::string>&)>;
  // Pages done so far and pages known, on the interface side; false stops the hunt.
  using Progress = std::function<bool(int done, int known)>;

  // The hunt is a job of jobs.
  LinkFinder(FormView& chooser, Dialogs& dialogs, AddPicked add_picked, JobRunner& jobs)
      : view_(chooser), dialogs_(dialogs), add_picked_(std::move(add_picked)), jobs_(jobs) {}
  ~LinkFinder() { StopHunt(); }

  // "Select" empties both lists, disables the three add buttons and forgets what was left out.
  void Clear();
  // One newly picked file (HTML pages only; anything else is not scanned).
  void FindPageLinks(const std::string& path);
  void AddValidImages();
  void AddValidPages();
  // Scans every page found so far, and each page found by that in turn, never one twice, until
  // nothing new turns up; everything found stays offered in the two lists. The pages are read by
  // a job: what each offers comes to the lists as it is read; over runs when the hunt is over.
  // Any other step of the finder stops a hunt under way first (what it found by then stays).
  void SpyderHunt(Progress progress = {}, std::function<void()> over = {});
  bool Hunting() const;
  // Asks the hunt to stop after the page it is reading; what it found stays, and over comes.
  void CancelHunt();
  // The ten messages.
  void ShowDefinitions();

  // The left-out line of the panel.
  std::string LeftOutText() const;

 private:
  // One reference as a scan found it.
  struct FoundLink {
    std::string value;
    LinkCheck check;
  };
  // The references of the file at path in the order found, a style sheet's own right after it
  // (each sheet once: scanned holds what has been read).
  static void Collect(const std::string& dir, const std::string& path, bool css,
                      std::set<std::string>& scanned, std::vector<FoundLink>& found);
  void ScanFile(const std::string& path, bool css);
  void Record(const FoundLink& found);
  void Offer(const LinkCheck& check);
  // Lets go of a hunt under way.
  void StopHunt();
  void AddFound(const char* list);
  void ShowLeftOut();

  FormView& view_;
  Dialogs& dialogs_;
  AddPicked add_picked_;
  std::string dir_;
  std::set<std::string> scanned_;
  // What the two lists hold (the lists themselves keep the order found).
  std::set<std::string> found_images_, found_pages_;
  std::set<std::string> elsewhere_, missing_, internet_;
  JobRunner& jobs_;
  std::unique_ptr<RunningJob> hunt_;  // last: let go before the rest
};

}  // namespace mimkelv
