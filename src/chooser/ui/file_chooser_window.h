// The file chooser cmdg: the chooser page (directory, drive and file lists, the shortcut panel
// and the link-finder panel behind it), the merge page laid over it, the recent-directories page
// and the tab pictures. Its caption is its mode.
#pragma once

#include <QDialog>
#include <memory>

#include "chooser/file_chooser.h"
#include "chooser/merge_page.h"
#include "core/app_state.h"
#include "core/chooser_setup.h"
#include "htx/link_finder.h"
#include "platform/job_runner.h"
#include "widgets/qt_form_view.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace mimkelv {

class DirectoryList;
class DriveList;

class FileChooserWindow : public QDialog,
                          public ChooserView,
                          public MergePageView,
                          public QtFormView {
  Q_OBJECT

 public:
  // The merges and the link finder's hunt are jobs of jobs.
  FileChooserWindow(AppState& state, ChooserHost& host, ChooserRoutes& routes, Dialogs& dialogs,
                    Shell& shell, ProgramControl& program, ProgressPanel& progress, JobRunner& jobs,
                    QWidget* parent = nullptr);
  ~FileChooserWindow() override;

  // Sets the caption (the mode) and the set-up of a caller, then shows the window.
  void Open(const ChooserSetup& setup);
  FileChooserLogic& logic() { return *logic_; }
  MergePageLogic& merge() { return *merge_; }
  // The link-finder panel's logic.
  LinkFinder& link_finder() { return *link_finder_; }

  // ChooserView
  std::string DirectoryPath() const override;
  std::string Pattern() const override { return pattern_; }
  std::vector<std::string> SelectedNames() const override;
  std::optional<std::string> CursorName() const override;
  void DeselectAllFiles() override;
  void ClearLinkFinderResults() override;
  void HideWindow() override { hide(); }
  void CloseWindow() override { close(); }

  // MergePageView
  std::string MergeDirectory() const override;
  std::vector<std::string> SelectedPartFiles() const override;
  bool HasCurrentPartFile() const override;
  std::vector<std::string> ChosenFiles() const override;
  void AddChosenFile(const std::string& name) override;
  void ClearChosenFiles() override;
  void SetWaitCursor(bool wait) override;

  void SetPattern(const std::string& pattern);
  void RefreshFiles();
  void ShowChooserPage();
  void ShowMergePage();
  void ShowRecentPage();
  void LoadShortcuts(bool hyp_only);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildChooserPage();
  void BuildMergePage();
  void BuildRecentPage();
  void BuildTabs();
  void BuildSeparatorLines();
  enum class Page { kChooser, kMerge, kRecent };
  // The tab pictures with the current page's tab in front.
  void DrawTabs(Page current);
  void GoTo(const std::string& dir);
  void ClearRecent();
  void AddShortcut();
  void SpyderHunt();

  AppState& state_;
  Dialogs& dialogs_;
  std::unique_ptr<FileChooserLogic> logic_;
  bool rereads_on_press_ = false;
  std::unique_ptr<MergePageLogic> merge_;
  std::unique_ptr<LinkFinder> link_finder_;
  std::string pattern_ = "*.*";
  std::vector<std::string> shortcut_dirs_;

  QWidget* chooser_page_ = nullptr;
  QWidget* merge_page_ = nullptr;
  QWidget* recent_page_ = nullptr;
  QWidget* shortcut_panel_ = nullptr;
  QWidget* link_panel_ = nullptr;
  DirectoryList* dir1_ = nullptr;
  DriveList* drive1_ = nullptr;
  QListWidget* file1_ = nullptr;
  QListWidget* chosen_ = nullptr;
  QLabel* chosen_label_ = nullptr;
  QListWidget* shortcut_names_ = nullptr;
  QLabel* add_shortcut_ = nullptr;
  DirectoryList* dir2_ = nullptr;
  DriveList* drive2_ = nullptr;
  QListWidget* file2_ = nullptr;
  QListWidget* list7_ = nullptr;
  QListWidget* recent_ = nullptr;
  QRadioButton* clear_recent_ = nullptr;
  QLabel* wide_tab_ = nullptr;
  QLabel* recent_tab_ = nullptr;
};

}  // namespace mimkelv
