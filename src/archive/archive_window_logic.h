// The archive window tovak without its widgets: the rows of one archive shown ten at a time
// over its working copies in WorkDir, and everything the user does with them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_hooks.h"
#include "archive/item_operations.h"
#include "core/app_state.h"
#include "platform/dialogs.h"
#include "platform/job_runner.h"
#include "platform/program_control.h"
#include "platform/shell.h"

namespace mimkelv {

inline constexpr int kVisibleRowCount = 10;

// The window as the logic sees it.
class ArchiveWindowView {
 public:
  virtual ~ArchiveWindowView() = default;
  virtual void SetTitle(const std::string& text) = 0;
  virtual void SetItemCount(const std::string& text) = 0;
  virtual void SetCompressedText(const std::string& text) = 0;
  virtual void SetUncompressedText(const std::string& text) = 0;
  // The shown rows and the selected one among them (-1: none).
  virtual void SetVisibleRows(const std::vector<std::string>& rows, int selected) = 0;
  // Icon cell 1..10: the shell's small icon of path; empty path gives the blank icon.
  virtual void SetIconCell(int cell, const std::string& path) = 0;
  virtual void SetScrollBar(bool shown, int maximum, int value) = 0;
  virtual void ShowBigIcon(const std::string& path) = 0;
  virtual void HideBigIcon() = 0;
  virtual void SetHint(const std::string& text) = 0;
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
};

struct ArchiveWindowCaptions {
  std::string caption, help_item, about_item;
};
ArchiveWindowCaptions CaptionsForEdition(int edition);

// The action images and the big icon box, for hints.
enum class ArchiveAction { kNone, kOpen, kMove, kRepack, kExit };
std::string HintFor(ArchiveAction action);

// The long steps (the extraction, adding, saving and removing items, deleting or moving the
// working copies) are jobs of the runner: the window answers meanwhile, and what a job changed is
// taken over when it is over. While one runs, the other steps wait their turn: they do nothing.
class ArchiveWindowLogic : private ListingView, private ProgressStrip {
 public:
  ArchiveWindowLogic(AppState& state, ArchiveWindowView& view, ArchiveHost& host, Dialogs& dialogs,
                     Shell& shell, ProgramControl& program, ArchiveChooser& chooser,
                     HtxBooks& books, JobRunner& jobs)
      : state_(state),
        view_(view),
        host_(host),
        dialogs_(dialogs),
        shell_(shell),
        program_(program),
        chooser_(chooser),
        books_(books),
        jobs_(jobs) {}
  ~ArchiveWindowLogic() override;

  // The window's load: lists and extracts ArchivePath and shows the first page. Returns false
  // when the window stays hidden; true when it is shown or will be once the extraction is over.
  // opened, when given, runs when the opening is over, whether the window was shown or not (at
  // once when Open returns false at once).
  bool Open(std::function<void()> opened = {});
  // A job of the window is running.
  bool Busy() const { return job_ && job_->Running(); }
  void ShowRowPage();
  void Scroll(int value);
  // A left-button press on visible row v.
  void PickRow(int visible_row);
  void OpenSelectedItem();
  void RemoveSelected();
  void AddFiles();
  void SaveChanges();
  void RepackAndExit();
  void ExitWithoutRepacking();
  // The move panel's "Move the files to this directory folder".
  void MoveFilesTo(const std::string& target);
  // The move panel's "Create a new directory ...": the new directory's path, if one was made.
  std::optional<std::string> CreateFolderIn(const std::string& dir);
  void Hint(ArchiveAction action);
  // The help menu's two items.
  void OpenHelp();
  void ShowAbout() { host_.ShowAboutBox(); }
  // The window closes, whichever way: the rules by NoCommandFile.
  void Closed();

  const ArchiveRowList& Rows() const { return rows_; }
  int ScrollPosition() const { return scroll_; }
  const std::string& ArchiveFileName() const { return file_name_; }

 private:
  // ListingView: ListArchive fills the rows and the two sizes.
  void SetRows(std::vector<ArchiveRow> rows) override;
  void SetTotalText(const std::string& text) override { view_.SetUncompressedText(text); }
  void SetArchiveSizeText(const std::string& text) override { view_.SetCompressedText(text); }
  void ReportInvalid(const std::string& message) override { dialogs_.Message(message); }
  // ProgressStrip: the main window's.
  void ShowProgress(double f, const std::string& t) override { host_.ShowProgress(f, t); }
  void HideProgress() override { host_.HideProgress(); }

  int ScrollMaximum() const;
  const ArchiveRow* SelectedRow() const { return rows_.Selected(); }
  void Close();
  struct Opening;
  struct Change;
  void Opened(Opening& opening);
  // Runs change_work on a copy of the state and rows as a job; when it is over, its listing is
  // shown, and then if the window was not closed meanwhile, done.
  void StartChange(std::function<bool(Change&, Dialogs&)> change_work,
                   std::function<void(Change&)> done);
  // step now, or when the running job is over.
  void InTurn(std::function<void()> step);
  void NextInTurn();

  AppState& state_;
  ArchiveWindowView& view_;
  ArchiveHost& host_;
  Dialogs& dialogs_;
  Shell& shell_;
  ProgramControl& program_;
  ArchiveChooser& chooser_;
  HtxBooks& books_;
  JobRunner& jobs_;
  ArchiveRowList rows_;
  // The items the opening left packed because the password was not the right one.
  std::set<std::string> wrong_password_;
  int scroll_ = 0;
  std::string file_name_;
  bool shown_ = false;
  // Counts the window's closings: a job's result is taken over only in the showing it began in.
  int showing_ = 0;
  std::vector<std::function<void()>> waiting_;
  // Last: it is let go before the rest, which its events use.
  std::unique_ptr<RunningJob> job_;
};

}  // namespace mimkelv
