/*
 * Packs, unpacks, deletes and saves back archive items, and keeps track of which files in WorkDir
 * are the archive's working copies. The adding and saving functions all end in Pack, which drops
 * the archive itself from the input and reports a failure. Extraction first gives each item a
 * target through CopyFor, then lets the reader write the data and records what was written in
 * ArchiveRowList. That record decides later which files may be overwritten, so a path goes into it
 * only after its file has been written. Functions that change the current directory wrap ones that
 * do not, which jobs can use.
 */
#include "archive/item_operations.h"

#include <filesystem>
#include <system_error>

#include "archive/archive_settings.h"
#include "archive/archive_texts.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"

namespace mimkelv {
namespace {

// A directory that cannot be entered leaves the current one as it was, without an exception or a
// message.
void ChangeDirectory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
}

ZipAddOptions AddOptions(const AppState& state, bool keep_paths) {
  ZipAddOptions o;
  o.store_paths = keep_paths;
  o.password = state.ArchivePassword;
  return o;
}

// Pictures that are compressed already go in as they are.
bool IsCompressedPicture(const std::string& name) {
  return EndsWithNoCase(name, ".jpg") || EndsWithNoCase(name, ".jpeg") ||
         EndsWithNoCase(name, ".png") || EndsWithNoCase(name, ".gif");
}

bool Pack(const AppState& state, std::vector<ZipAddEntry> entries, bool keep_paths,
          Dialogs& dialogs, bool store_pictures = false,
          const std::function<void(std::uint64_t)>& progress = {}) {
  const std::string archive = ArchivePath(state);
  // The list is taken by value because entries are removed from it; the caller's list stays whole.
  // An archive packed into itself would be read while it is being written.
  std::erase_if(entries, [&](const ZipAddEntry& e) {
    std::error_code ec;
    // Compares the files themselves and not the path texts, so another spelling of the archive's
    // path is recognised too. When the comparison fails, as it may while a new archive does not
    // exist yet, the entry is kept.
    if (!std::filesystem::equivalent(e.path, archive, ec) || ec) return false;
    dialogs.Message(archive_texts::kAddToItself + e.path + archive_texts::kAddToItselfEnd);
    return true;
  });
  ZipAddOptions options = AddOptions(state, keep_paths);
  // Given as a function of the name, so the choice between storing and compressing is made per
  // entry.
  if (store_pictures) options.store = IsCompressedPicture;
  options.progress = progress;
  const ZipCode code = ZipAddEntries(archive, entries, options);
  if (code == ZipCode::kOk) return true;
  dialogs.Message(ZipErrorMessage(code));
  return false;
}

// The result can be shorter than paths, so an index into one must not be used for the other.
std::vector<ZipAddEntry> EntriesFor(const std::vector<std::string>& paths, bool keep_paths) {
  std::vector<ZipAddEntry> entries;
  entries.reserve(paths.size());
  for (const std::string& p : paths) {
    const std::string shortp = ShortPath(p);
    if (shortp.empty()) continue;  // a file that is gone is not added
    entries.push_back({shortp, ZipStoredName(shortp, keep_paths)});
  }
  return entries;
}

// A working copy replaced as a whole: written beside it, then renamed over it.
bool ReplaceWorkingCopy(const std::string& from, const std::string& to) {
  return CopyFileExact(from, to, Overwrite::kReplace);
}

}  // namespace

std::string ZipErrorMessage(ZipCode code) {
  return std::string(archive_texts::kZipError) + ZipErrorText(code);
}

bool MayWriteWorkingCopy(const AppState& state, const ArchiveRowList& rows,
                         const std::string& path) {
  if (path.empty()) return false;
  // A place with no file, or with a file recorded as a copy, may be written. Anything else there
  // belongs to the user and is given up only in the case below.
  if (!FileExists(path) || rows.IsCopy(path)) return true;
  std::error_code ec;
  // Both directories are compared as files on disk, so different spellings match. An error counts
  // as not equal, which refuses the write.
  return !state.TempDir.empty() && std::filesystem::equivalent(state.WorkDir, state.TempDir, ec);
}

std::string WorkingCopyPath(const AppState& state, const std::string& item_name) {
  const std::string plain = ZipItemFileName(item_name);
  return plain.empty() ? std::string() : JoinPath(state.WorkDir, plain);
}

namespace {

// "name(n).ext", as free names are numbered elsewhere.
std::string NumberedName(const std::string& name, int n) {
  // The number goes before the last dot: "a.tar.gz" with 2 gives "a.tar(2).gz". A leading dot is
  // no extension, so ".profile" gives ".profile(2)", and "README" gives "README(2)".
  const auto dot = name.rfind('.');
  const bool has_ext = dot != std::string::npos && dot > 0;
  const std::string stem = has_ext ? name.substr(0, dot) : name;
  const std::string ext = has_ext ? name.substr(dot) : std::string();
  return stem + "(" + std::to_string(n) + ")" + ext;
}

// The working copy an item gets: its own when it has one; else its plain name, unless an item
// before it has claimed that, then the first "name(2).ext", "name(3).ext", ... that is free.
// Empty when the place is a file of the user's that must stay.
std::string CopyFor(const AppState& state, const ArchiveRowList& rows, const std::string& item_name,
                    const std::string& plain, const std::set<std::string>& claimed) {
  // An item keeps the copy it has, so extracting again renews the same file instead of leaving a
  // second one under a new number.
  if (std::string own = rows.CopyOf(item_name); !own.empty()) return own;
  if (plain.empty()) return {};
  const std::string natural = JoinPath(state.WorkDir, plain);
  // Numbering is for clashes between items only. When no item holds the plain name but a file of
  // the user's does, the result is empty and the item is not put elsewhere.
  if (!claimed.count(natural) && !rows.IsCopy(natural))
    return MayWriteWorkingCopy(state, rows, natural) ? natural : std::string();
  // Here a user's file is just passed over: with "x(2).txt" taken by one, the item gets
  // "x(3).txt". After 99999 the search gives up with an empty path.
  for (int n = 2; n < 100000; ++n) {
    const std::string p = JoinPath(state.WorkDir, NumberedName(plain, n));
    if (!claimed.count(p) && !rows.IsCopy(p) && MayWriteWorkingCopy(state, rows, p)) return p;
  }
  return {};
}

// One message for the items that were not unpacked, at most a few of them named.
class Refusals {
 public:
  // Sorts each result by kind, as each kind has its own message. kOk and kTargetExists add
  // nothing, so a user's file that was kept is not reported.
  void Add(ZipCode code, const std::string& name) {
    if (code == ZipCode::kUnsafeName) {
      unsafe_ += "\n" + name;
    } else if (code == ZipCode::kWrongPassword) {
      wrong_password_ = true;
    } else if (code != ZipCode::kOk && code != ZipCode::kTargetExists) {
      // Every such item is counted but only the first kNamed are written out: with 13 of them, 10
      // are named and Show adds that there are 3 more.
      if (++others_ <= kNamed) lines_ += "\n" + name + ": " + ZipErrorText(code);
    }
  }
  void Show(Dialogs& dialogs) const {
    if (!unsafe_.empty()) dialogs.Message(archive_texts::kUnsafeItemName + unsafe_);
    if (wrong_password_) dialogs.Message(archive_texts::kWrongPassword);
    if (others_ > 0) {
      std::string text = archive_texts::kNotUnpacked + lines_;
      if (others_ > kNamed)
        text +=
            "\n" + std::string(archive_texts::kNotUnpackedMore) + std::to_string(others_ - kNamed);
      dialogs.Message(text);
    }
  }

 private:
  static constexpr int kNamed = 10;
  std::string unsafe_, lines_;
  bool wrong_password_ = false;
  int others_ = 0;
};

}  // namespace

void ExtractAllItems(const AppState& state, ArchiveRowList& rows, ProgressStrip& progress,
                     Dialogs& dialogs) {
  // Tested here as well as in ExtractItems, so that the current directory stays as it is when
  // there is nothing to extract.
  if (rows.rows.empty() || !rows.Selected()) return;
  ExtractItems(state, rows, progress, dialogs);
  ChangeDirectory(state.WorkDir);
}

std::set<std::string> ExtractItems(const AppState& state, ArchiveRowList& rows,
                                   ProgressStrip& progress, Dialogs& dialogs,
                                   const std::atomic<bool>* cancel) {
  std::set<std::string> wrong_password;
  if (rows.rows.empty() || !rows.Selected()) return wrong_password;
  ZipCode code;
  auto reader = ZipReader::Open(ArchivePath(state), &code);
  const std::size_t n = rows.rows.size();
  ZipExtractOptions options;
  options.password = state.ArchivePassword;
  options.limits = ReadZipLimits(state.AppDir);
  options.cancel = cancel;
  Refusals refusals;
  // Each item's own file first, in archive order, then the data, several items at a time.
  std::set<std::string> claimed;
  std::vector<ZipReader::Job> jobs;
  std::vector<std::string> names;
  // The row number is used as the item's index in the archive, which holds because the rows are in
  // archive order. Targets are all settled before any data is written, so the names do not depend
  // on which item finishes first.
  for (std::size_t k = 0; k < n && reader; ++k) {
    ZipItemInfo info;
    if (reader->ItemByIndex(static_cast<std::int64_t>(k), &info) != ZipCode::kOk) continue;
    const std::string plain = ZipItemFileName(info.name);
    const std::string target = (info.attributes & kZipAttrDirectory)
                                   ? std::string()
                                   : CopyFor(state, rows, info.name, plain, claimed);
    // The plain place is claimed even when the item got another target or none. With "a/x.txt" and
    // "b/x.txt", the first takes "x.txt" and the second "x(2).txt"; if a user's "x.txt" turns the
    // first away, the second still gets "x(2).txt".
    if (!plain.empty()) claimed.insert(JoinPath(state.WorkDir, plain));
    if (!target.empty()) claimed.insert(target);
    // Directories and items without a usable plain name pass this test with an empty target and
    // still become jobs, so that their result comes from the reader.
    if (target.empty() && !plain.empty() && !(info.attributes & kZipAttrDirectory)) {
      refusals.Add(ZipCode::kTargetExists, info.name);  // the user's own file stays
      continue;
    }
    // The last value tells whether a file is there already. CopyFor has by then agreed to its
    // being replaced.
    jobs.push_back({static_cast<std::int64_t>(k), target, !target.empty() && FileExists(target)});
    // Kept in step with jobs, so that the callback finds the stored name by the job's number.
    names.push_back(info.name);
  }
  std::size_t next_row = 0;
  // Moves forward only, since items may finish out of order: after row 5 is reported, a late row 2
  // changes nothing. Percentages are cut to whole numbers, so three rows show 33%, 66% and 100%.
  // The selected row moves along with the strip.
  auto advance_to = [&](std::size_t row) {
    for (; next_row <= row && next_row < n; ++next_row) {
      rows.selected = static_cast<int>(next_row);
      const std::size_t percent = 100 * (next_row + 1) / n;
      progress.ShowProgress(static_cast<double>(next_row + 1) / static_cast<double>(n),
                            std::to_string(percent) + "%");
    }
  };
  if (reader) {
    reader->ExtractAll(jobs, options, [&](std::size_t j, ZipCode c, bool wrote) {
      // A file becomes a working copy only when data was really written, so later operations never
      // take an untouched file for one of the archive's.
      if (c == ZipCode::kOk && wrote) rows.SetCopy(names[j], jobs[j].target);
      if (c == ZipCode::kWrongPassword) wrong_password.insert(names[j]);
      refusals.Add(c, names[j]);
      advance_to(static_cast<std::size_t>(jobs[j].index));
    });
  }
  // Rows that got no job, at the end of the list for instance, are caught up here. A cancelled run
  // leaves the strip where it stopped. n is at least 1, as empty rows returned at the top.
  if (!(cancel && cancel->load())) advance_to(n - 1);
  refusals.Show(dialogs);
  return wrong_password;
}

bool RemoveSelectedItems(const AppState& state, const ArchiveRowList& rows, ListingView& relist,
                         Dialogs& dialogs) {
  const ArchiveRow* row = rows.Selected();
  if (!row || rows.rows.empty()) return false;
  const std::string archive = ArchivePath(state);
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  if (!reader) {
    dialogs.Message(ZipErrorMessage(code));
    return false;
  }
  ZipItemInfo info;
  // The name is compared with the row because the archive may have changed since it was listed,
  // and the same index could then be a different item. On a mismatch nothing is deleted and
  // kNoSuchItem is reported.
  std::vector<std::string> names;
  // The row's index names the item; its real name is what the archive stores.
  if (reader->ItemByIndex(rows.selected, &info) == ZipCode::kOk && info.name == row->name)
    names.push_back(info.name);
  // The reader lets go of the archive before ZipDelete changes it.
  reader.reset();
  code = names.empty() ? ZipCode::kNoSuchItem : ZipDelete(archive, names);
  if (code != ZipCode::kOk) dialogs.Message(ZipErrorMessage(code));
  // Listed again after a failure too, so the rows show what the archive holds now.
  ListArchive(state, relist);
  return code == ZipCode::kOk;
}

bool AddWizardFiles(const AppState& state, const std::vector<std::string>& wizard_file_names,
                    const std::vector<std::string>& wizard_file_paths, bool keep_paths,
                    Dialogs& dialogs) {
  // The names only tell whether anything was picked; what is packed comes from the paths, which
  // can hold one file more than the names.
  if (wizard_file_names.empty()) return false;
  return Pack(state, EntriesFor(wizard_file_paths, keep_paths), keep_paths, dialogs);
}

bool AddPictureBookFiles(const AppState& state, const std::vector<std::string>& cleanup_list,
                         const std::vector<std::string>& pack_list, Dialogs& dialogs,
                         const std::function<void(std::uint64_t)>& progress) {
  // As in AddWizardFiles, one list is the condition and the other the content: pack_list is what
  // goes into the book.
  if (cleanup_list.empty()) return false;
  return Pack(state, EntriesFor(pack_list, false), false, dialogs, true, progress);
}

bool AddChosenFiles(const AppState& state, const std::string& chooser_dir,
                    const std::vector<std::string>& selected_names, ArchiveRowList& rows,
                    ListingView& relist, Dialogs& dialogs) {
  // The directory changes only after a successful add; on failure the current one stays.
  if (!AddChosenItems(state, chooser_dir, selected_names, rows, relist, dialogs)) return false;
  ChangeDirectory(state.SelectedDir);
  return true;
}

bool AddChosenItems(const AppState& state, const std::string& chooser_dir,
                    const std::vector<std::string>& selected_names, ArchiveRowList& rows,
                    ListingView& relist, Dialogs& dialogs) {
  if (selected_names.empty()) return false;
  std::vector<std::string> paths;
  for (const std::string& name : selected_names) paths.push_back(JoinPath(chooser_dir, name));
  const std::vector<ZipAddEntry> entries = EntriesFor(paths, false);
  // Nothing is copied into WorkDir until the archive has taken the files.
  if (!Pack(state, entries, false, dialogs)) return false;
  // Each added file becomes the working copy of the item it went into (an item of the same
  // name in another folder keeps its own).
  ZipCode code;
  auto reader = ZipReader::Open(ArchivePath(state), &code);
  for (const ZipAddEntry& e : entries) {
    ZipItemInfo info;
    // Looked up again by stored name, because the working copy is recorded under the name that the
    // archive holds. An entry that is not found is passed over and the others go on.
    if (!reader || reader->ItemByIndex(reader->Find(e.name), &info) != ZipCode::kOk) continue;
    // The copy takes the added file's own name, unless another item's copy has it.
    const std::string target = CopyFor(state, rows, info.name, e.name, {});
    // Either a user's file holds the place, or the added file is already there. In both cases
    // nothing is copied or recorded, and the file goes on counting as the user's.
    if (target.empty() || target == e.path) continue;
    if (ReplaceWorkingCopy(e.path, target)) rows.SetCopy(info.name, target);
  }
  reader.reset();
  ListArchive(state, relist);
  return true;
}

bool SaveItemChanges(const AppState& state, const ArchiveRowList& rows, ListingView& relist,
                     Dialogs& dialogs) {
  // SelectedDir is made current only once the save has succeeded.
  if (!SaveItemCopy(state, rows, relist, dialogs)) return false;
  ChangeDirectory(state.SelectedDir);
  return true;
}

bool SaveItemCopy(const AppState& state, const ArchiveRowList& rows, ListingView& relist,
                  Dialogs& dialogs) {
  const ArchiveRow* row = rows.Selected();
  const std::string copy = row ? rows.CopyOf(row->name) : std::string();
  // Covers three cases with one message: no row selected, an item that was never unpacked, and a
  // copy whose file has since gone.
  if (copy.empty() || !FileExists(copy)) {
    dialogs.Message(archive_texts::kNoFileToSave);
    return false;
  }
  // The entry carries the item's stored name itself, so a copy called "x(2).txt" goes back as
  // "b/x.txt" and keeps its folder although keep_paths is false.
  if (!Pack(state, {{copy, row->name}}, false, dialogs)) return false;
  ListArchive(state, relist);
  return true;
}

}  // namespace mimkelv
