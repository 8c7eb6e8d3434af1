/*
 * Runs the archive window: it lists and unpacks an archive, pages through the rows and carries out
 * the user's changes. Long work goes to jobs that hold their own copies of the state and rows, and
 * the window's members take over results only in the handler that runs when the job is over. Since
 * job_ holds one job at a time, steps asked for meanwhile are either queued in waiting_ or, for
 * another opening, refused. Closed advances showing_, by which a handler sees that its window has
 * gone and drops its result.
 */
#include "archive/archive_window_logic.h"

#include <filesystem>
#include <system_error>

#include "archive/archive_texts.h"
#include "archive/job_progress_strip.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "base/text.h"
#include "core/edition.h"
#include "core/shared_texts.h"
#include "platform/job_dialogs.h"

namespace mimkelv {
namespace {

namespace t = archive_texts;

// Changes the current directory of the whole process, not just of this window. Failure is reported
// by the return value, never thrown; the callers here ignore it, and RepackAndExit checks for
// itself where it has ended up.
bool ChangeDirectory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
  return !ec;
}

// The comparison ignores case: "BOOK.HTX" gives "htx" and passes. Open lists nothing when this
// returns false.
bool IsArchiveName(const std::string& path) {
  const std::string ext = ToLowerAscii(LastChars(path, 3));
  return ext == "zip" || ext == "htx";
}

// Directories commonly carry the execute bit too, so the regular-file test has to come before the
// permission test. A file whose status cannot be read counts as not executable.
bool IsExecutableFile(const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(st)) return false;
  return (st.permissions() & std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
}

}  // namespace

ArchiveWindowCaptions CaptionsForEdition(int edition) {
  switch (edition) {
    case 1:
      return {"Kelvora Pro 2003", "&Help for Kelvora Pro 2003", "&About Kelvora Pro 2003..."};
    case 2:
      return {"MIM Kelvora 2003", "&Help for MIM Kelvora 2003", "&About MIM Kelvora 2003..."};
    default:
      return {"ZIP Kelvora 2002", "&Help for ZIP Kelvora 2002", "&About ZIP Kelvora 2003..."};
  }
}

std::string HintFor(ArchiveAction action) {
  switch (action) {
    case ArchiveAction::kOpen:
      return t::kHintOpen;
    case ArchiveAction::kMove:
      return t::kHintMove;
    case ArchiveAction::kRepack:
      return t::kHintRepack;
    case ArchiveAction::kExit:
      return t::kHintExit;
    case ArchiveAction::kNone:
      break;
  }
  return {};
}

// The selection is only ever lowered: with row 4 selected and four rows left it becomes 3, and
// with no rows -1. Nothing is redrawn here, so ShowRowPage has to follow.
void ArchiveWindowLogic::SetRows(std::vector<ArchiveRow> rows) {
  rows_.rows = std::move(rows);
  const int n = static_cast<int>(rows_.rows.size());
  if (rows_.selected >= n) rows_.selected = n - 1;
}

// What the opening job works on: copies of the state and of the rows with their working copies.
struct ArchiveWindowLogic::Opening {
  AppState state;
  ArchiveRowList rows;
  // Its rows are moved into the rows member for the extraction and moved back by Opened, which
  // needs them here for ApplyListing.
  ListingOutcome listing;
  std::set<std::string> wrong_password;
  std::function<void()> opened;
};

// What one change works on. The work sees only these copies, so a failed change leaves the
// window's rows and copies alone; relist keeps the new listing until the handler can show it.
struct ArchiveWindowLogic::Change {
  AppState state;
  ArchiveRowList rows;
  RecordedListing relist;
  bool done = false;
};

ArchiveWindowLogic::~ArchiveWindowLogic() = default;

bool ArchiveWindowLogic::Open(std::function<void()> opened) {
  // Holds opened by reference, so it may be called only before opened is moved into the job's data
  // below.
  const auto stays_hidden = [&opened] {
    if (opened) opened();
    return false;
  };
  if (Busy()) return stays_hidden();
  const std::string path = ArchivePath(state_);
  view_.SetTitle(ToLowerAscii(path));
  file_name_ = SplitPath(path).name;
  ChangeDirectory(state_.SelectedDir);
  if (!IsArchiveName(path)) return stays_hidden();
  // Copies written since the window opened stay this window's, so an opening again replaces them.
  rows_.rows.clear();
  rows_.selected = -1;
  scroll_ = 0;
  shown_ = false;
  auto opening = std::make_shared<Opening>();
  opening->state = state_;
  // The rows have just been cleared, so what this copy carries into the job is the record of
  // earlier working copies.
  opening->rows = rows_;
  opening->opened = std::move(opened);
  job_ = jobs_.Start(
      [this, opening](JobContext& context) {
        JobDialogs dialogs(context, dialogs_);
        JobProgressStrip progress(context, *this);
        opening->listing = ReadArchiveListing(opening->state);
        ArchiveRowList& rows = opening->rows;
        rows.rows = std::move(opening->listing.rows);
        // The last row starts out selected; an empty listing gives -1, meaning none.
        rows.selected = static_cast<int>(rows.rows.size()) - 1;
        std::set<std::string>& refused = opening->wrong_password;
        refused = ExtractItems(opening->state, rows, progress, dialogs, &context.CancelFlag());
        // The extraction has said that the password is not right: it may be typed again.
        while (!refused.empty() && !context.CancelFlag().load()) {
          const auto answer = dialogs.Input(t::kPasswordQuestion, "", "", true);
          // Giving up leaves the names in refused. Opened hands them to wrong_password_, and
          // OpenSelectedItem later offers the question again.
          if (!answer || answer->empty()) break;
          opening->state.ArchivePassword = *answer;
          refused = ExtractItems(opening->state, rows, progress, dialogs, &context.CancelFlag());
        }
      },
      [this, opening] { Opened(*opening); });
  // Busy() covers an extraction still going on; shown_ covers a job that is already over, where
  // Opened has decided whether the window appears.
  return Busy() || shown_;
}

void ArchiveWindowLogic::Opened(Opening& opening) {
  // Has to be read before the next line moves the rows away.
  const bool extracted = !opening.rows.rows.empty();
  opening.listing.rows = std::move(opening.rows.rows);
  ApplyListing(opening.listing, *this);
  // Set after ApplyListing, because SetRows never raises a selection and would leave the -1 from
  // Open in place.
  rows_.selected = opening.rows.selected;
  rows_.copies = std::move(opening.rows.copies);
  rows_.copy_paths = std::move(opening.rows.copy_paths);
  wrong_password_ = std::move(opening.wrong_password);
  // The password typed again is the one the window's changes use.
  state_.ArchivePassword = opening.state.ArchivePassword;
  if (extracted) ChangeDirectory(state_.WorkDir);
  ShowRowPage();
  host_.HideProgress();
  host_.ShowMainWindow(false);
  // Uses the job's copy of the state, so the path is that of the archive unpacked even if the
  // selection has changed since.
  const std::string path = ArchivePath(opening.state);
  if (ToLowerAscii(LastChars(path, 3)) == "htx") {
    ExtractedBook book;
    for (const ArchiveRow& row : rows_.rows) book.files.push_back(rows_.CopyOf(row.name));
    book.working_copies = rows_.copy_paths;
    books_.OpenHtxBook(path, book);
    // Read only after OpenHtxBook has returned: 3 is taken as the sign that the viewer has the
    // book, and this window then stays hidden.
    if (state_.NoCommandFile == 3) {
      // The viewer owns the working copies now and deletes them when it closes.
      rows_.copies.clear();
      rows_.copy_paths.clear();
      if (opening.opened) opening.opened();
      return;
    }
    // No viewer took the book over: it is shown here like any archive.
  }
  view_.ShowWindow();
  shown_ = true;
  if (opening.opened) opening.opened();
  NextInTurn();
}

// Callers come here through InTurn or after a Busy() test, because starting a job replaces job_.
// The copies are taken at this moment, so a queued change starts from what the one before it left.
void ArchiveWindowLogic::StartChange(std::function<bool(Change&, Dialogs&)> change_work,
                                     std::function<void(Change&)> done) {
  auto change = std::make_shared<Change>();
  change->state = state_;
  change->rows = rows_;
  const int showing = showing_;
  job_ = jobs_.Start(
      [this, change, work = std::move(change_work)](JobContext& context) {
        JobDialogs dialogs(context, dialogs_);
        change->done = work(*change, dialogs);
      },
      [this, change, showing, done = std::move(done)] {
        change->relist.ShowOn(*this);
        // A different count means the window was closed while the job ran; its rows may by now
        // belong to another archive, so the result is dropped.
        if (showing != showing_) return;
        done(*change);
        NextInTurn();
      });
}

void ArchiveWindowLogic::InTurn(std::function<void()> step) {
  if (Busy()) {
    waiting_.push_back(std::move(step));
  } else {
    step();
  }
}

// A step that starts no job, such as a removal answered with No, lets the loop go on to the next;
// one that starts a job ends the loop, and that job's handler calls this again.
void ArchiveWindowLogic::NextInTurn() {
  while (!waiting_.empty() && !Busy()) {
    auto step = std::move(waiting_.front());
    // Taken out before it runs, since the step may itself add to waiting_ or clear it by closing
    // the window.
    waiting_.erase(waiting_.begin());
    step();
  }
}

// The highest first row that still fills the page: 25 rows give 15, and ten or fewer give 0.
int ArchiveWindowLogic::ScrollMaximum() const {
  const int n = static_cast<int>(rows_.rows.size());
  return n > kVisibleRowCount ? n - kVisibleRowCount : 0;
}

// Redraws the page from rows_ and scroll_. With 13 rows and scroll_ at 7, the position is brought
// back to 3, rows 3 to 12 fill cells 1 to 10, and a selected row 12 is passed on as 9. A selection
// outside the page is passed as -1 but kept in rows_. The cells are blanked first because a short
// list leaves some unused.
void ArchiveWindowLogic::ShowRowPage() {
  for (int c = 1; c <= kVisibleRowCount; ++c) view_.SetIconCell(c, "");
  const int n = static_cast<int>(rows_.rows.size());
  const bool bar = n > kVisibleRowCount;
  scroll_ = bar ? std::min(std::max(scroll_, 0), ScrollMaximum()) : 0;
  view_.SetScrollBar(bar, ScrollMaximum(), scroll_);
  view_.SetItemCount(std::to_string(n));
  std::vector<std::string> shown;
  const int first = bar ? scroll_ : 0;
  const int last = std::min(n, first + kVisibleRowCount);
  for (int r = first; r < last; ++r) {
    shown.push_back(rows_.rows[r].text);
    view_.SetIconCell(r - first + 1, rows_.CopyOf(rows_.rows[r].name));
  }
  const int sel = rows_.selected - first;
  view_.SetVisibleRows(shown, sel >= 0 && sel < static_cast<int>(shown.size()) ? sel : -1);
}

void ArchiveWindowLogic::Scroll(int value) {
  view_.HideBigIcon();
  scroll_ = value;
  ShowRowPage();
}

void ArchiveWindowLogic::PickRow(int visible_row) {
  view_.HideBigIcon();
  // visible_row counts from 0 at the top of the page: with scroll_ at 3, a press on 2 picks row 5.
  // A press below the last row falls out of range and leaves the selection as it was.
  const int index = visible_row + (rows_.rows.size() > kVisibleRowCount ? scroll_ : 0);
  if (index < 0 || index >= static_cast<int>(rows_.rows.size())) return;
  rows_.selected = index;
  const std::string& name = rows_.rows[index].name;
  const std::string copy = rows_.CopyOf(name);
  if (copy.empty() || !FileExists(copy)) return;
  if (EndsWithNoCase(name, "exe") || IsExecutableFile(copy)) view_.ShowBigIcon(copy);
}

void ArchiveWindowLogic::OpenSelectedItem() {
  const ArchiveRow* row = SelectedRow();
  if (!row) return;
  // The shown name serves the tests and the message about a missing program; the working copy is
  // looked up by row->name, since the shown one is in lower case.
  const std::string name = RowName(row->text);
  if (name.empty() || name == " " || name[0] == '*') return;
  const std::string path = ShortPath(rows_.CopyOf(row->name));
  if (path.empty() && wrong_password_.count(row->name)) {
    dialogs_.Message(t::kCannotOpenWrongPassword + row->name);
    // With the password typed again, the archive is unpacked again.
    const auto answer = dialogs_.Input(t::kPasswordQuestion, "", "", true);
    if (!answer || answer->empty()) return;
    state_.ArchivePassword = *answer;
    // Lists and unpacks the whole archive again with the new password; the item is not opened by
    // itself afterwards.
    Open();
    return;
  }
  if (path.empty()) {
    dialogs_.Message(t::kCannotOpenItem + row->name);
    return;
  }
  // Three characters are taken with any dot among them, so "read.me" gives ".me", which is why
  // that entry has a dot and the others have none.
  const std::string ext = ToLowerAscii(LastChars(name, 3));
  if (ext == "txt" || ext == ".me" || ext == "diz") {
    shell_.OpenTextEditor(path);
  } else {
    if (!shell_.OpenDocument(path)) {
      dialogs_.Message(std::string(shared_texts::kNoProgramToOpen1) + name +
                       shared_texts::kNoProgramToOpen2);
    }
  }
}

void ArchiveWindowLogic::RemoveSelected() {
  if (Busy()) {
    // The whole method is queued, not just the removal, so the selected row is read and the
    // question asked when its turn comes.
    InTurn([this] { RemoveSelected(); });
    return;
  }
  const ArchiveRow* row = SelectedRow();
  if (!row) return;
  const Answer a = dialogs_.Ask(t::kRemoveQuestion + RowName(row->text) + t::kRemoveQuestionEnd,
                                t::kRemoveTitle, Buttons::kYesNo, Icon::kCritical, Answer::kNo);
  if (a != Answer::kYes) return;
  StartChange(
      [](Change& c, Dialogs& dialogs) {
        return RemoveSelectedItems(c.state, c.rows, c.relist, dialogs);
      },
      [this](Change&) {
        view_.HideBigIcon();  // its item is gone
        ShowRowPage();
      });
}

void ArchiveWindowLogic::AddFiles() {
  ArchiveChooser::Mode mode;
  mode.mode = ChooserMode::kAddToZip;
  mode.caption = t::kAddFilesChooserCaption;
  mode.pattern = "*.*";
  chooser_.Open(mode, [this](const std::string& dir, const std::vector<std::string>& names) {
    // The chooser stays open for more: each pick is added in its turn.
    InTurn([this, dir, names] {
      StartChange(
          [dir, names](Change& c, Dialogs& dialogs) {
            return AddChosenItems(c.state, dir, names, c.rows, c.relist, dialogs);
          },
          [this](Change& c) {
            // On failure the window keeps its old record of copies. On success the new one must be
            // taken over before the next queued pick starts, which copies rows_ afresh.
            if (!c.done) return;
            rows_.copies = std::move(c.rows.copies);
            rows_.copy_paths = std::move(c.rows.copy_paths);
            ChangeDirectory(state_.SelectedDir);
            ShowRowPage();
          });
    });
  });
}

void ArchiveWindowLogic::SaveChanges() {
  // The selected row is the one at the step's turn, because StartChange copies rows_ only then.
  InTurn([this] {
    StartChange(
        [](Change& c, Dialogs& dialogs) { return SaveItemCopy(c.state, c.rows, c.relist, dialogs); },
        [this](Change& c) {
          if (!c.done) return;
          ChangeDirectory(state_.SelectedDir);
          ShowRowPage();
        });
  });
}

// Deletes the working copies and closes the window; the archive is not written here, changes reach
// it through SaveChanges.
void ArchiveWindowLogic::RepackAndExit() {
  if (Busy()) {
    InTurn([this] { RepackAndExit(); });
    return;
  }
  ChangeDirectory(state_.WorkDir);
  std::error_code ec;
  const auto here = std::filesystem::current_path(ec);
  // Nothing is deleted unless the current directory really is WorkDir. equivalent compares the
  // directories themselves, so a path through a symbolic link still matches, and an empty WorkDir
  // stops here.
  if (ec || state_.WorkDir.empty() || !std::filesystem::equivalent(here, state_.WorkDir, ec) || ec)
    return;
  std::vector<std::string> copies;
  for (const ArchiveRow& row : rows_.rows) {
    std::string copy = rows_.CopyOf(row.name);
    if (!copy.empty()) copies.push_back(std::move(copy));
  }
  job_ = jobs_.Start(
      [copies = std::move(copies)](JobContext&) {
        for (const std::string& copy : copies) RemoveFile(copy);
      },
      [this, showing = showing_] {
        if (showing != showing_) return;
        rows_.copies.clear();
        rows_.copy_paths.clear();
        Close();
      });
}

// Leaves the working copies in WorkDir. It does not wait for a running job: closing advances
// showing_, so that job's result is dropped.
void ArchiveWindowLogic::ExitWithoutRepacking() {
  const std::string question = std::string(t::kExitQuestion1) + "\n" + state_.WorkDir + "?\n" +
                               t::kExitQuestion2 + "\n" + t::kExitQuestion3;
  if (dialogs_.Ask(question, "", Buttons::kYesNo, Icon::kQuestion, Answer::kNo) == Answer::kYes)
    Close();
}

void ArchiveWindowLogic::MoveFilesTo(const std::string& target_dir) {
  if (Busy()) {
    InTurn([this, target_dir] { MoveFilesTo(target_dir); });
    return;
  }
  // Trailing separators go, but a lone "/" stays: "/home/a//" becomes "/home/a".
  std::string target = target_dir;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  std::vector<std::string> copies;
  for (const ArchiveRow& row : rows_.rows) {
    std::string copy = rows_.CopyOf(row.name);
    if (!copy.empty()) copies.push_back(std::move(copy));
  }
  job_ = jobs_.Start(
      [target, copies = std::move(copies)](JobContext&) {
        // The directory has to exist before the first rename into it.
        MakeDirectory(target);
        // A file already in the target keeps its place; that working copy stays in WorkDir.
        for (const std::string& copy : copies)
          RenameNoReplace(copy, JoinPath(target, SplitPath(copy).name));
      },
      [this, showing = showing_] {
        if (showing == showing_) Close();
      });
}

std::optional<std::string> ArchiveWindowLogic::CreateFolderIn(const std::string& dir) {
  const auto answer = dialogs_.Input(t::kNewFolderQuestion + dir, "", "", false);
  if (!answer || answer->empty()) return std::nullopt;
  const std::string path = JoinPath(dir, *answer);
  std::error_code ec;
  if (!std::filesystem::create_directory(path, ec)) {
    // create_directory returns false without an error when the directory already exists, so that
    // case gets a message made from file_exists.
    dialogs_.Message(ec ? ec.message() : std::make_error_code(std::errc::file_exists).message());
    return std::nullopt;
  }
  return path;
}

void ArchiveWindowLogic::Hint(ArchiveAction action) { view_.SetHint(HintFor(action)); }

void ArchiveWindowLogic::OpenHelp() { shell_.OpenHelp(EditionHelpFile(state_.Edition)); }

void ArchiveWindowLogic::Close() {
  view_.HideWindow();
  Closed();
}

// Runs however the window closes. NoCommandFile 1 brings the main window back, 3 leaves everything
// as it is for the book viewer, and any other value ends the program.
void ArchiveWindowLogic::Closed() {
  // Has to change on every closing, or a job still running would write its rows and copies into
  // the next showing.
  ++showing_;
  waiting_.clear();
  // Whatever is left in WorkDir now belongs to the user: a later opening never replaces it.
  rows_.copies.clear();
  rows_.copy_paths.clear();
  if (state_.NoCommandFile == 1) {
    host_.ResetMainOptions();
    host_.HideOptionsLabel();
    host_.ShowMainWindow(true);
    view_.HideWindow();
  } else if (state_.NoCommandFile != 3) {
    program_.EndProgramNow();
  }
}

}  // namespace mimkelv
