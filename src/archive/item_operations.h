// Changing or unpacking the archive ArchivePath: extracting every item into WorkDir, removing
// the selected item, and the four ways of adding files. Failures are shown as "ZIP error: "
// messages; every operation uses the items' real names and the password ArchivePassword.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_listing.h"
#include "core/app_state.h"
#include "platform/dialogs.h"

namespace mimkelv {

// ArchiveRows: every row of the archive, in archive order, one of them selected.
struct ArchiveRowList {
  std::vector<ArchiveRow> rows;
  int selected = -1;
  // Each item's working copy by the item's stored name: one file per item, so that items of one
  // name in different folders never share a copy. Only these are replaced, moved or deleted.
  std::map<std::string, std::string> copies;
  std::set<std::string> copy_paths;  // the same files by path

  const ArchiveRow* Selected() const {
    return selected >= 0 && selected < static_cast<int>(rows.size()) ? &rows[selected] : nullptr;
  }
  // The item's working copy; empty when it has none.
  std::string CopyOf(const std::string& item_name) const {
    const auto it = copies.find(item_name);
    return it == copies.end() ? std::string() : it->second;
  }
  void SetCopy(const std::string& item_name, const std::string& path) {
    copies[item_name] = path;
    copy_paths.insert(path);
  }
  bool IsCopy(const std::string& path) const { return copy_paths.count(path) > 0; }
};

// The main window's progress strip.
class ProgressStrip {
 public:
  virtual ~ProgressStrip() = default;
  // fraction of the strip revealed (0..1) and the percentage label ("33%").
  virtual void ShowProgress(double fraction, const std::string& percent_text) = 0;
  virtual void HideProgress() = 0;
};

// The plain-name place of an item in WorkDir; empty for unsafe names.
std::string WorkingCopyPath(const AppState& state, const std::string& item_name);

// Extracts each row's item into WorkDir, moving the progress strip; items that cannot be
// extracted just have no working copy, and one message says which and why (unsafe names, a
// wrong password, damage or the extraction limits). Each item gets a file of its own: its
// plain name, or when an earlier item has that name, "name(2).ext" and so on. An existing file
// is replaced only when it is one of this archive's working copies or WorkDir is the program's
// TempDir; other files of the user stay as they are. Leaves WorkDir current.
void ExtractAllItems(const AppState& state, ArchiveRowList& rows, ProgressStrip& progress,
                     Dialogs& dialogs);
// The same as a job's work does it: the current directory (the interface's) stays as it is, and
// once cancel is set no further item is begun. Returns the items that were not unpacked because
// the password is not the right one.
std::set<std::string> ExtractItems(const AppState& state, ArchiveRowList& rows,
                                   ProgressStrip& progress, Dialogs& dialogs,
                                   const std::atomic<bool>* cancel = nullptr);

// Deletes the selected row's item, then lists the archive again into relist. The working copy
// stays. Returns whether the item was deleted.
bool RemoveSelectedItems(const AppState& state, const ArchiveRowList& rows, ListingView& relist,
                         Dialogs& dialogs);

// Packs every wizard path, without directory paths unless keep_paths, into ArchivePath.
bool AddWizardFiles(const AppState& state, const std::vector<std::string>& wizard_file_names,
                    const std::vector<std::string>& wizard_file_paths, bool keep_paths,
                    Dialogs& dialogs);

// Packs the picture-book files when the clean-up list is not empty, the pictures that are
// compressed already (JPEG, PNG, GIF) stored as they are. progress hears the bytes of the book
// written so far.
bool AddPictureBookFiles(const AppState& state, const std::vector<std::string>& cleanup_list,
                         const std::vector<std::string>& pack_list, Dialogs& dialogs,
                         const std::function<void(std::uint64_t)>& progress = {});

// Packs the chooser's selected files (names in chooser_dir) without paths, copies them into
// WorkDir as working copies, lists the archive again and makes the archive's directory current.
// Returns whether anything was added.
bool AddChosenFiles(const AppState& state, const std::string& chooser_dir,
                    const std::vector<std::string>& selected_names, ArchiveRowList& rows,
                    ListingView& relist, Dialogs& dialogs);
// The same without making the archive's directory current (a job's work).
bool AddChosenItems(const AppState& state, const std::string& chooser_dir,
                    const std::vector<std::string>& selected_names, ArchiveRowList& rows,
                    ListingView& relist, Dialogs& dialogs);

// Whether path may be (re)written as a working copy.
bool MayWriteWorkingCopy(const AppState& state, const ArchiveRowList& rows,
                         const std::string& path);

// Packs the selected row's own working copy back under the item's own name.
bool SaveItemChanges(const AppState& state, const ArchiveRowList& rows, ListingView& relist,
                     Dialogs& dialogs);
// The same without making the archive's directory current (a job's work).
bool SaveItemCopy(const AppState& state, const ArchiveRowList& rows, ListingView& relist,
                  Dialogs& dialogs);

// "ZIP error: " and the description of code.
std::string ZipErrorMessage(ZipCode code);

}  // namespace mimkelv
