/*
 * Keeps favorite lists as text files and carries out what the user does with them: adding and
 * removing entries, counting them, making and deleting lists, and copying the listed files to a
 * directory. Most reading goes through ForEachLine, which cuts long lines, while removal streams
 * them in pieces because it must write them back whole. Copying is split: PlanFavoritesCopy reads
 * the list and asks the questions, then RunFavoritesCopy works from the plan alone and collects
 * failures for ReportCopyFailures. Nothing is cached between calls, so each one sees the list as
 * it is on disk.
 */
#include "pictures/favorite_lists.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "base/atomic_file.h"
#include "base/byte_source.h"
#include "base/file_ops.h"
#include "base/line_reader.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "base/text_files.h"
#include "pictures/pics_texts.h"

namespace mimkelv {

namespace t = pics_texts;
namespace fs = std::filesystem;

namespace {

// Hand-edited lists may end lines in CR alone, as the program's other text files may.
LineReaderOptions ListReading(LongLines long_lines) {
  LineReaderOptions o;
  // Cutting needs no more than the longest entry; in pieces, a line may reach 65536 bytes before
  // it is split.
  o.max_line = long_lines == LongLines::kCut ? kMaxEntryLength : std::size_t{1} << 16;
  o.long_lines = long_lines;
  o.kept_chars = kMaxEntryLength;
  o.lone_cr_ends_line = true;
  return o;
}

// Calls f on every whole line (cut to kMaxEntryLength) until f returns false.
template <typename F>
void ForEachLine(const std::string& path, F f) {
  FileSource source(path);
  // A list that cannot be opened looks like an empty one to the callers.
  if (!source.ok()) return;
  LineReader reader(source, ListReading(LongLines::kCut));
  Line line;
  while (reader.Next(&line)) {
    if (!f(line.text)) return;
  }
}

// The part of an entry after its last "/".
std::string EntryFileName(std::string_view entry) {
  const std::size_t slash = entry.rfind('/');
  return std::string(slash == std::string_view::npos ? entry : entry.substr(slash + 1));
}

}  // namespace

std::string FavoritesListFile(const std::string& app_dir, const std::string& name) {
  return JoinPath(app_dir, name + kFavoritesExtension);
}

std::vector<std::string> ReadFavoritesList(const std::string& list_path, std::size_t max_lines) {
  std::vector<std::string> lines;
  // Done even for max_lines 0, so the call still leaves a list file behind.
  CreateIfMissing(list_path);
  // The callback stores a line before it compares the count, so without this a limit of 0 would
  // return one line.
  if (max_lines == 0) return lines;
  ForEachLine(list_path, [&](std::string_view text) {
    lines.emplace_back(text);
    return lines.size() < max_lines;
  });
  return lines;
}

bool AddToFavoritesList(const std::string& list_path, const std::string& directory,
                        const std::string& caption, Dialogs& dialogs) {
  const std::string entry = DirPrefix(directory) + caption;
  // Reading the list also creates it when missing, ahead of the append below. A duplicate further
  // down than the tested lines is not noticed and the entry is added again.
  for (const std::string& line : ReadFavoritesList(list_path, kDuplicateTestLines)) {
    if (EqualsNoCase(line, entry)) {
      dialogs.Message(entry + t::kAlreadyOnList);
      return false;
    }
  }
  // A hand-edited list may lack its last line break; the entry must not join that line.
  std::string text;
  FileSource source(list_path);
  const std::int64_t size = source.ok() ? source.size() : 0;
  // Preset to a line break, so an empty list or a failed read adds no break in front of the entry.
  char last = '\n';
  if (size > 0 && source.ReadAt(static_cast<std::uint64_t>(size - 1), &last, 1) == 1 &&
      last != '\n' && last != '\r')
    text = "\r\n";
  return AppendLineCrLf(list_path, text + entry);
}

bool RemoveFromFavoritesList(const std::string& list_path, const std::string& path) {
  if (!CreateIfMissing(list_path)) return false;
  FileSource source(list_path);
  if (!source.ok()) return false;
  // The new content goes through a separate writer while the old list is still being read from
  // source.
  AtomicFileWriter out(list_path, 0666, Overwrite::kReplace);
  if (!out.ok()) return false;
  // Streamed in pieces: a list of any length and any line length keeps every other line.
  LineReader reader(source, ListReading(LongLines::kPieces));
  Line line;
  bool continuing = false;
  while (reader.Next(&line)) {
    // Neither a piece nor the remainder after one is a whole line. Without the continuing test, a
    // long line whose last part happened to equal path would lose that part.
    const bool whole = !line.piece && !continuing;
    if (whole && EqualsNoCase(line.text, path)) continue;
    out.Write(line.text);
    // The break is written only after a line's last part, so pieces join up again. Lines that
    // ended in LF or CR alone come out with CR LF, and a last line without a break gains one.
    if (!line.piece) out.Write("\r\n");
    continuing = line.piece;
  }
  // After a read error the copy would lack the rest of the list, so it must not reach Commit.
  if (reader.error()) return false;
  return out.Commit(Overwrite::kReplace) == CommitResult::kDone;
}

std::size_t CountFavorites(const std::string& list_path) {
  std::size_t n = 0;
  ForEachLine(list_path, [&](std::string_view text) {
    // Blank lines still have to be read past, so the callback returns true for them as well.
    if (!text.empty()) ++n;
    return true;
  });
  return n;
}

std::string FavoritesCountText(std::size_t n) {
  if (n == 0) return t::kNoPictures;
  if (n == 1) return t::kOnePicture;
  return std::to_string(n) + t::kPicturesOnList;
}

std::vector<std::string> FavoriteListNames(const std::string& app_dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(app_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // The 4 is the length of the extension; a file named just ".fpl" would give an empty list
    // name.
    if (file.size() <= 4 || !EndsWith(file, kFavoritesExtension)) continue;
    // An error here only skips this entry: the loop's increment sets ec anew before it is tested.
    if (!it->is_regular_file(ec)) continue;
    names.push_back(file.substr(0, file.size() - 4));
  }
  // Names that differ only in ASCII letter case compare equal, so their order among themselves is
  // not fixed.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return ToLowerAscii(a) < ToLowerAscii(b);
  });
  return names;
}

bool IsValidListName(std::string_view name) {
  // File names are held to 255 bytes, which leaves 251 for the name before the extension.
  if (name.empty() || name.size() + 4 > 255) return false;
  bool only_blanks_and_dots = true;
  // As unsigned char, the bytes of UTF-8 letters are 0x80 and up; as a signed char they would be
  // negative and fail the control character test.
  for (unsigned char c : name) {
    if (c == '/' || c < 0x20 || c == 0x7f) return false;
    if (c != ' ' && c != '.') only_blanks_and_dots = false;
  }
  return !only_blanks_and_dots;
}

std::optional<std::string> CreateFavoritesList(const std::string& app_dir, Dialogs& dialogs) {
  const std::optional<std::string> answer =
      dialogs.Input(t::kNewListPrompt, t::kNewListTitle, {}, false);
  if (!answer || answer->empty()) return std::nullopt;
  if (!IsValidListName(*answer)) {
    dialogs.Message(t::kBadListName + *answer);
    return std::nullopt;
  }
  if (!CreateIfMissing(FavoritesListFile(app_dir, *answer))) return std::nullopt;
  return *answer;
}

bool DeleteFavoritesList(const std::string& app_dir, const std::string& name, Dialogs& dialogs) {
  // An empty name would point at a file called just ".fpl".
  if (name.empty()) return false;
  const Answer a = dialogs.Ask(t::kDeleteListQuestion + name + t::kDeleteListQuestionEnd, {},
                               Buttons::kYesNo, Icon::kQuestion, Answer::kYes);
  if (a != Answer::kYes) return false;
  return RemoveFile(FavoritesListFile(app_dir, name));
}

FavoritesCopyPlan PlanFavoritesCopy(const std::string& list_path, const std::string& target_dir,
                                    const AskReplace& ask_replace) {
  FavoritesCopyPlan plan;
  // Per target name: may a file that was there before be replaced? Asked once per name.
  std::map<std::string, bool> decided;
  bool yes_to_all = false;
  for (const std::string& entry : ReadFavoritesList(list_path)) {
    if (entry.empty()) continue;
    // Only the file name is carried over, so entries from different directories can meet at one
    // target.
    const std::string name = SafeFileName(EntryFileName(entry));
    if (name.empty()) {
      plan.failed.push_back(entry);
      continue;
    }
    const std::string target = JoinPath(target_dir, name);
    // The first decision for a target holds for later entries of the same name, and a No given
    // before "Yes to all" stays a No.
    auto it = decided.find(target);
    if (it == decided.end()) {
      bool allowed = true;
      if (FileExists(target) && !yes_to_all) {
        const ReplaceAnswer a = ask_replace(target);
        allowed = a != ReplaceAnswer::kNo;
        yes_to_all = a == ReplaceAnswer::kYesToAll;
      }
      it = decided.emplace(target, allowed).first;
    }
    // A declined file is left out of both steps and failed, so it is not reported as an error.
    if (!it->second) continue;
    plan.steps.push_back({entry, target, FileExists(target)});
  }
  return plan;
}

CopyFavoritesResult RunFavoritesCopy(const FavoritesCopyPlan& plan,
                                     const std::function<void(std::size_t done)>& after_each) {
  CopyFavoritesResult result;
  result.failed = plan.failed;
  std::set<std::string> written;  // by this copy: a later entry of the same name replaces them
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    const FavoritesCopyStep& step = plan.steps[i];
    // Take a/x.jpg and b/x.jpg with no x.jpg in the target: neither step has replace_existing, the
    // first copy puts the target in written, and the second may then replace it, so b's file
    // remains. A target that failed to copy is not in written and gives no such permission.
    const bool replace = step.replace_existing || written.count(step.target) > 0;
    if (CopyFileExact(step.source, step.target, replace ? Overwrite::kReplace : Overwrite::kNever)) {
      written.insert(step.target);
      result.copied.push_back(step.target);
    } else {
      result.failed.push_back(step.source);
    }
    // Called after failures too, so the number reaches plan.steps.size() whatever the outcome.
    if (after_each) after_each(i + 1);
  }
  return result;
}

void ReportCopyFailures(const CopyFavoritesResult& result, Dialogs& dialogs) {
  if (result.failed.empty()) return;
  std::string text = t::kCopyFilesFailed;
  for (const std::string& f : result.failed) text += "\n" + f;
  dialogs.Message(text);
}

CopyFavoritesResult CopyFavoritesToDirectory(const std::string& list_path,
                                             const std::string& target_dir,
                                             const AskReplace& ask_replace, Dialogs& dialogs) {
  CopyFavoritesResult result = RunFavoritesCopy(PlanFavoritesCopy(list_path, target_dir, ask_replace));
  ReportCopyFailures(result, dialogs);
  return result;
}

ReplaceAnswer AskReplaceThroughDialogs(const std::string& target, Dialogs& dialogs) {
  switch (dialogs.Ask(target + t::kCopyReplaceQuestion, {}, Buttons::kYesNoYesToAll,
                      Icon::kQuestion, Answer::kNo)) {
    case Answer::kYes:
      return ReplaceAnswer::kYes;
    case Answer::kYesToAll:
      return ReplaceAnswer::kYesToAll;
    // Any answer other than the two kinds of Yes keeps the existing file.
    default:
      return ReplaceAnswer::kNo;
  }
}

std::string NewDirectoryPrompt(const std::string& shown_dir) {
  return t::kNewDirectoryPrompt + ToLowerAscii(shown_dir) + "?";
}

std::optional<std::string> CreateDirectoryHere(const std::string& shown_dir, Dialogs& dialogs) {
  const std::optional<std::string> answer =
      dialogs.Input(NewDirectoryPrompt(shown_dir), {}, {}, false);
  if (!answer || answer->empty()) return std::nullopt;
  std::error_code ec;
  // One plain name under the shown directory, never a path that leads elsewhere.
  const bool plain = answer->find('/') == std::string::npos && *answer != "." && *answer != ".." &&
                     std::none_of(answer->begin(), answer->end(),
                                  [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  const std::string dir = JoinPath(shown_dir, *answer);
  if (!plain) {
    ec = std::make_error_code(std::errc::invalid_argument);
  } else if (!fs::create_directory(dir, ec) && !ec) {
    ec = std::make_error_code(std::errc::file_exists);
  }
  if (ec) {
    dialogs.Message(ec.message());
    return std::nullopt;
  }
  return dir;
}

}  // namespace mimkelv
