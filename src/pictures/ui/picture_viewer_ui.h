// The picture viewer as the rest of the program meets it: the frame frmMDI made on first use,
// the open window, picture windows, the copy window and the PICS writer with its progress.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "pictures/picture_viewer.h"
#include "pictures/pics_format.h"
#include "platform/dialogs.h"
#include "platform/picture_loader.h"
#include "platform/progress_panel.h"
#include "platform/shell.h"

class QImage;
class QWidget;

namespace mimkelv {

class OpenPicturesWindow;
class PictureViewerFrame;
class PictureWindow;

class PictureViewerUi : public QObject, private PreviewStrip {
  Q_OBJECT

 public:
  PictureViewerUi(AppState& state, Dialogs& dialogs, Shell& shell, ProgressPanel& progress,
                  PictureLoader& loader);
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
  // Writes a PICS file, showing the thumbnail captions and the progress panel; the window stays
  // responsive while a worker thread writes.
  PicsWriteResult WritePicsFileWithProgress(const std::vector<PicsWriteInput>& pictures,
                                            const std::string& output, bool thumbnails);

  void SetAbout(std::function<void()> about) { about_ = std::move(about); }
  void SetFavorites(std::function<void()> favorites) { favorites_ = std::move(favorites); }

  PictureViewerFrame* Frame() const;
  OpenPicturesWindow* OpenWindow() const;
  std::vector<PictureWindow*> PictureWindows() const;
  PictureViewerLogic& logic() { return logic_; }

 private:
  // PreviewStrip: until the strip is built, the open window stands in for it on the current
  // directory (after a PICS file: the extracted pictures in TempDir).
  void ShowPreviewStrip() override;
  void ClosePreviewStrip() override;
  bool PreviewStripExists() const override { return false; }
  int PreviewStripWidth() const override { return 0; }

  PictureViewerFrame& EnsureFrame();
  void ShowOpenWindow(const std::string& dir);
  void SaveAsCopy(PictureWindow* window);
  void WhyBlocked();

  AppState& state_;
  Dialogs& dialogs_;
  Shell& shell_;
  ProgressPanel& progress_;
  PictureLoader& loader_;
  PictureViewerLogic logic_;
  QPointer<PictureViewerFrame> frame_;
  QPointer<OpenPicturesWindow> open_;
  std::function<void()> about_;
  std::function<void()> favorites_;
};

// Reads a picture upright (EXIF orientation applied); a null image when it cannot be decoded.
QImage ReadPicture(const std::string& path);

}  // namespace mimkelv
