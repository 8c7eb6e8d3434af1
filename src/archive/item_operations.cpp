#include "archive/item_operations.h"

#include <filesystem>
#include <system_error>

#include "archive/archive_texts.h"
#include "base/file_ops.h"
#include "base/path_rules.h"

namespace mimkelv {
namespace {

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

bool Pack(const AppState& state, std::vector<ZipAddEntry> entries, bool keep_paths,
          Dialogs& dialogs) {
  const std::string archive = ArchivePath(state);
  std::erase_if(entries, [&](const ZipAddEntry& e) {
    std::error_code ec;
    if (!std::filesystem::equivalent(e.path, archive, ec) || ec) return false;
    dialogs.Message(archive_texts::kAddToItself + e.path + archive_texts::kAddToItselfEnd);
    return true;
  });
  const ZipCode code = ZipAddEntries(archive, entries, AddOptions(state, keep_paths));
  if (code == ZipCode::kOk) return true;
  dialogs.Message(ZipErrorMessage(code));
  return false;
}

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
  if (!FileExists(path) || rows.working_copies.count(path)) return true;
  std::error_code ec;
  return !state.TempDir.empty() && std::filesystem::equivalent(state.WorkDir, state.TempDir, ec);
}

std::string WorkingCopyPath(const AppState& state, const std::string& item_name) {
  const std::string plain = ZipItemFileName(item_name);
  return plain.empty() ? std::string() : JoinPath(state.WorkDir, plain);
}

void ExtractAllItems(const AppState& state, ArchiveRowList& rows, ProgressStrip& progress,
                     Dialogs& dialogs) {
  if (rows.rows.empty() || !rows.Selected()) return;
  ZipCode code;
  auto reader = ZipReader::Open(ArchivePath(state), &code);
  const std::size_t n = rows.rows.size();
  std::string refused;
  // Items are unpacked in a private folder first, so that an older working copy is replaced
  // only by a complete new one.
  std::string stage;
  if (reader) {
    stage = TempSiblingPath(JoinPath(state.WorkDir, "extract"));
    if (!MakeDirectory(stage)) stage.clear();
  }
  for (std::size_t k = 0; k < n; ++k) {
    rows.selected = static_cast<int>(k);
    ZipItemInfo info;
    if (reader && !stage.empty() &&
        reader->ItemByIndex(static_cast<std::int64_t>(k), &info) == ZipCode::kOk &&
        !(info.attributes & kZipAttrDirectory)) {
      std::string written;
      const std::string target = WorkingCopyPath(state, info.name);
      // Without an older copy the item goes straight to its place.
      const bool fresh = !target.empty() && !FileExists(target);
      // An unsafe name has no target; the library refuses it.
      const bool may_write = target.empty() || fresh || MayWriteWorkingCopy(state, rows, target);
      const ZipCode c = !may_write ? ZipCode::kTargetExists
                                   : reader->ExtractIndex(static_cast<std::int64_t>(k),
                                                          fresh ? state.WorkDir : stage,
                                                          state.ArchivePassword, &written);
      if (c == ZipCode::kOk && !written.empty()) rows.working_copies.insert(target);
      if (c == ZipCode::kOk && !fresh) {
        // The new copy is complete before the old one goes; removing first instead of renaming
        // over it spares the file system a forced write-out per file.
        RemoveFile(target);
        if (!RenameNoReplace(written, target)) RemoveFile(written);
      } else if (c == ZipCode::kUnsafeName) {
        refused += "\n" + info.name;
      }
    }
    const std::size_t percent = 100 * (k + 1) / n;
    progress.ShowProgress(static_cast<double>(k + 1) / static_cast<double>(n),
                          std::to_string(percent) + "%");
  }
  if (!stage.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(stage, ec);
  }
  if (!refused.empty()) dialogs.Message(archive_texts::kUnsafeItemName + refused);
  ChangeDirectory(state.WorkDir);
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
  // The row's index names the item; its real name is what the archive stores.
  ZipItemInfo info;
  std::vector<std::string> names;
  if (reader->ItemByIndex(rows.selected, &info) == ZipCode::kOk) names.push_back(info.name);
  reader.reset();
  code = names.empty() ? ZipCode::kNoSuchItem : ZipDelete(archive, names);
  if (code != ZipCode::kOk) dialogs.Message(ZipErrorMessage(code));
  ListArchive(state, relist);
  return code == ZipCode::kOk;
}

bool AddWizardFiles(const AppState& state, const std::vector<std::string>& wizard_file_names,
                    const std::vector<std::string>& wizard_file_paths, bool keep_paths,
                    Dialogs& dialogs) {
  if (wizard_file_names.empty()) return false;
  return Pack(state, EntriesFor(wizard_file_paths, keep_paths), keep_paths, dialogs);
}

bool AddPictureBookFiles(const AppState& state, const std::vector<std::string>& cleanup_list,
                         const std::vector<std::string>& pack_list, Dialogs& dialogs) {
  if (cleanup_list.empty()) return false;
  return Pack(state, EntriesFor(pack_list, false), false, dialogs);
}

bool AddChosenFiles(const AppState& state, const std::string& chooser_dir,
                    const std::vector<std::string>& selected_names, ArchiveRowList& rows,
                    ListingView& relist, Dialogs& dialogs) {
  if (selected_names.empty()) return false;
  std::vector<std::string> paths;
  for (const std::string& name : selected_names) paths.push_back(JoinPath(chooser_dir, name));
  const std::vector<ZipAddEntry> entries = EntriesFor(paths, false);
  if (!Pack(state, entries, false, dialogs)) return false;
  for (const ZipAddEntry& e : entries) {
    const std::string target = WorkingCopyPath(state, e.name);
    if (target.empty() || target == e.path || !MayWriteWorkingCopy(state, rows, target)) continue;
    if (ReplaceWorkingCopy(e.path, target)) rows.working_copies.insert(target);
  }
  ListArchive(state, relist);
  ChangeDirectory(state.SelectedDir);
  return true;
}

bool SaveItemChanges(const AppState& state, const ArchiveRowList& rows, ListingView& relist,
                     Dialogs& dialogs) {
  const ArchiveRow* row = rows.Selected();
  const std::string copy = row ? WorkingCopyPath(state, row->name) : std::string();
  if (copy.empty() || !FileExists(copy)) {
    dialogs.Message(archive_texts::kNoFileToSave);
    return false;
  }
  if (!Pack(state, {{copy, row->name}}, false, dialogs)) return false;
  ListArchive(state, relist);
  ChangeDirectory(state.SelectedDir);
  return true;
}

}  // namespace mimkelv
