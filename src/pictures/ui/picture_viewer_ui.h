// The picture viewer as the rest of the program meets it: the frame frmMDI made on first use,
// the open window, picture windows, the copy window and the PICS writer with its progress.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "pictures/picture_paging.h"
#include "pictures/picture_viewer.h"
#include "pictures/pics_format.h"
#include "platform/dialogs.h"
#include "platform/job_runner.h"
#include "platform/picture_loader.h"
#include "platform/progress_panel.h"
#include "platform/shell.h"

class QImage;
class QWidget;

namespace mimkelv {

class FavoriteListsWindow;
class PictureReadAhead;
class OpenPicturesWindow;
class PreviewStripWindow;
class PictureViewerFrame;
class PictureWindow;

class PictureViewerUi : public QObject, private PreviewStrip {
  Q_OBJECT

 public:
  // The PICS writer shows its progress on the lists window's progress face. PICS files are
  // written and read, and favorites copied, as jobs of jobs.
  PictureViewerUi(AppState& state, Dialogs& dialogs, Shell& shell, JobRunner& jobs,
                  PictureLoader& loader);
  // The same with another panel for the PICS writer.
  PictureViewerUi(AppState& state, Dialogs& dialogs, Shell& shell, JobRunner& jobs,
                  ProgressPanel& progress, PictureLoader& loader);
  ~PictureViewerUi() override;

  // The main window's F2 entry: the open window, from AppDir's "new zip or htx files".
  void OpenPictures();
  // A PICS file from the main window: TempDir emptied of pictures, then read.
  void OpenPicsFile(const std::string& path);
  // A PICS file from the chooser, which empties TempDir itself.
  void ReadPicsFile(const std::string& path);
  // The "Open" of the open window.
  void OpenSelected();
  // A picture window on file; false (and no window) when the picture cannot be decoded.
  bool OpenPictureWindow(const std::string& file, const std::string& name,
                         const std::string& directory, PictureOrigin origin);
  // Writes a PICS file as a job, showing the thumbnail captions and the progress panel, and
  // says how it went; done then gets the result. One file at a time: a second asked for while
  // one is written is not written (done gets a result that is not ok, with no error text).
  void WritePicsFileWithProgress(const std::vector<PicsWriteInput>& pictures,
                                 const std::string& output, bool thumbnails,
                                 std::function<void(const PicsWriteResult&)> done = {});
  bool WritingPicsFile() const;
  bool CopyingFavorites() const;

  void SetAbout(std::function<void()> about) { about_ = std::move(about); }
  // The favorites menu's entries that other windows answer: 2 an HTX photo album, 3 the copy
  // window, 4 a PICS file.
  void SetFavorites(std::function<void(int entry)> favorites) {
    favorites_ = std::move(favorites);
  }

  // The lists window in its list role (the main window's "ofpl" and the Favorites menus).
  void ShowFavoriteListsWindow();
  // The lists window in its copy role: every picture of the current list to a directory.
  void ShowCopyFavoritesWindow();
  // The lists window's progress face, made when first shown (the merge's progress too).
  ProgressPanel& SavPicProgress() { return savpic_progress_; }
  // Opens list name as the main window's double-click on it does.
  void OpenFavoritesList(const std::string& name);
  void RefreshPreviewStrip();
  // A tab label or its File menu entry.
  void ChooseStripTab(bool favorites);
  // A release of button over slot s of the strip, at global (for the right-button menu).
  void StripSlotReleased(int slot, Qt::MouseButton button, QPoint global);
  const std::string& CurrentStripItem() const { return current_item_; }
  void RemoveCurrentFromFavorites();
  void DeleteCurrentFile();

  PreviewStripWindow* Strip() const;
  FavoriteListsWindow* ListsWindow() const;
  PictureViewerFrame* Frame() const;
  OpenPicturesWindow* OpenWindow() const;
  std::vector<PictureWindow*> PictureWindows() const;
  PictureViewerLogic& logic() { return logic_; }
  // The arrow keys in a picture window of a directory: the next or previous picture there, in
  // the same window; its neighbours are then read ahead.
  void PagePicture(PictureWindow* window, PageStep step);
  PictureReadAhead& read_ahead() { return *read_ahead_; }

 private:
  // progress null: the lists window's progress face.
  PictureViewerUi(AppState& state, Dialogs& dialogs, Shell& shell, JobRunner& jobs,
                  ProgressPanel* progress, PictureLoader& loader);
  // PreviewStrip: made when missing, on the current directory or the PICS contents.
  void ShowPreviewStrip() override;
  void ClosePreviewStrip() override;
  bool PreviewStripExists() const override;
  int PreviewStripWidth() const override;
  void StripRecentDirectory(int k, const std::string& caption);
  void FavoritesEntry(int entry, PictureWindow* window);
  FavoriteListsWindow& EnsureListsWindow();
  void CopyFavoritesHere();

  PictureViewerFrame& EnsureFrame();
  void ShowOpenWindow(const std::string& dir);
  void SaveAsCopy(PictureWindow* window);
  void WhyBlocked();
  void ReadNeighboursAhead(const std::string& directory, const std::string& name);

  AppState& state_;
  Dialogs& dialogs_;
  Shell& shell_;
  // Shows the face on the lists window, made when missing.
  class ListsProgress : public ProgressPanel {
   public:
    explicit ListsProgress(PictureViewerUi& ui) : ui_(ui) {}
    void Show(bool with_file_bar) override;
    void SetBar(int bar, int percent) override;
    void Hide() override;

   private:
    PictureViewerUi& ui_;
  };
  ListsProgress savpic_progress_{*this};
  JobRunner& jobs_;
  ProgressPanel& progress_;
  PictureLoader& loader_;
  PictureViewerLogic logic_;
  QPointer<PictureViewerFrame> frame_;
  QPointer<OpenPicturesWindow> open_;
  QPointer<PreviewStripWindow> strip_;
  QPointer<FavoriteListsWindow> lists_;
  std::string strip_dir_;
  std::vector<std::string> strip_items_;  // of the view now shown
  std::string current_item_;
  std::function<void()> about_;
  std::function<void(int entry)> favorites_;
  std::unique_ptr<PictureReadAhead> read_ahead_;
  // The PICS writer's progress as the interface shows it.
  class PicsProgress;
  std::unique_ptr<PicsProgress> pics_progress_;
  // Last: let go before the rest, which their events use.
  std::unique_ptr<RunningJob> pics_job_;
  std::unique_ptr<RunningJob> copy_job_;
};

// Reads a picture upright (EXIF orientation applied); a null image when it cannot be decoded.
QImage ReadPicture(const std::string& path);

}  // namespace mimkelv
