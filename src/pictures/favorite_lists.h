// Favorite picture lists: text files of picture paths in AppDir, one a line, "name.fpl".
// A list may come from outside (edited by hand, copied in): every read is bounded.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"

namespace mimkelv {

inline constexpr char kFavoritesExtension[] = ".fpl";
inline constexpr char kDefaultFavoritesList[] = "default";
// The duplicate test of AddToFavoritesList reads no further than this.
inline constexpr std::size_t kDuplicateTestLines = 2000;
// A line longer than any path is not an entry; entries beyond the cap are not shown.
inline constexpr std::size_t kMaxEntryLength = 4096;
inline constexpr std::size_t kMaxListEntries = 100000;

// AppDir + "/" + name + ".fpl".
std::string FavoritesListFile(const std::string& app_dir, const std::string& name);

// Up to max_lines whole lines of the list (created empty when missing); a line longer than
// kMaxEntryLength comes back cut to that length.
std::vector<std::string> ReadFavoritesList(const std::string& list_path,
                                           std::size_t max_lines = kMaxListEntries);

// directory + "/" (unless it ends in one) + caption appended, unless already on the first 2000
// lines without regard to letter case (then the message says so). False when not added.
bool AddToFavoritesList(const std::string& list_path, const std::string& directory,
                        const std::string& caption, Dialogs& dialogs);

// Rewrites the list without every line equal to path (letter case aside); all other lines stay,
// whatever their number or length. False when the list could not be rewritten.
bool RemoveFromFavoritesList(const std::string& list_path, const std::string& path);

// The non-empty lines of the list, counted without a limit.
std::size_t CountFavorites(const std::string& list_path);
std::string FavoritesCountText(std::size_t n);

// The names of the lists in AppDir, without ".fpl", in name order.
std::vector<std::string> FavoriteListNames(const std::string& app_dir);

// A name typed for a new list that can be a file name: no "/", no control character, not only
// blanks and dots, short enough with its extension.
bool IsValidListName(std::string_view name);

// "Create a new Favorite Pictures List": the input box; an empty answer does nothing, a name that
// cannot be a file name is refused with a message, an existing list is left as it is. The name
// made, if any.
std::optional<std::string> CreateFavoritesList(const std::string& app_dir, Dialogs& dialogs);

// "Delete the selected list": asks, Yes deletes the file. True when deleted.
bool DeleteFavoritesList(const std::string& app_dir, const std::string& name, Dialogs& dialogs);

// "Copy files to this directory". A file that was in target_dir before the copy started is
// replaced only when ask_replace says so; a file this copy wrote is replaced by a later entry of
// the same name. Failures are named in one message at the end; the others are still copied.
// In two steps, so that the copying can run off the interface thread: the plan asks every
// question first, the run only copies.
enum class ReplaceAnswer { kYes, kNo, kYesToAll };
using AskReplace = std::function<ReplaceAnswer(const std::string& target)>;
struct FavoritesCopyStep {
  std::string source;  // the list entry
  std::string target;
  bool replace_existing = false;  // the user allowed replacing a file that was there before
};
struct FavoritesCopyPlan {
  std::vector<FavoritesCopyStep> steps;
  std::vector<std::string> failed;  // entries without a usable file name
};
struct CopyFavoritesResult {
  std::vector<std::string> copied;  // target paths
  std::vector<std::string> failed;  // list entries
};
FavoritesCopyPlan PlanFavoritesCopy(const std::string& list_path, const std::string& target_dir,
                                    const AskReplace& ask_replace);
// after_each(steps done) runs after every step (the window re-reads its file list).
CopyFavoritesResult RunFavoritesCopy(const FavoritesCopyPlan& plan,
                                     const std::function<void(std::size_t done)>& after_each = {});
// The one message naming every failure; nothing when all were copied.
void ReportCopyFailures(const CopyFavoritesResult& result, Dialogs& dialogs);
// The three steps at once.
CopyFavoritesResult CopyFavoritesToDirectory(const std::string& list_path,
                                             const std::string& target_dir,
                                             const AskReplace& ask_replace, Dialogs& dialogs);
// The question for a file that was in the target before the copy: Yes, No, Yes to all.
ReplaceAnswer AskReplaceThroughDialogs(const std::string& target, Dialogs& dialogs);

// "Create a new directory here": the input box, then the directory made under shown_dir. An empty
// answer does nothing; a failure shows the system's error text. The new directory, if any.
std::string NewDirectoryPrompt(const std::string& shown_dir);
std::optional<std::string> CreateDirectoryHere(const std::string& shown_dir, Dialogs& dialogs);

}  // namespace mimkelv
