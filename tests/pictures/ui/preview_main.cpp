// Shows the picture viewer on sample pictures and a PICS file made on the spot, and saves a
// picture of the frame at each step (for looking at them by eye): preview OUTDIR PICTURE.
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "pictures/ui/picture_viewer_ui.h"
#include "pictures/ui/picture_window.h"
#include "pictures/ui/viewer_windows.h"
#include "platform/qt/qt_job_runner.h"
#include "platform/qt/qt_picture_loader.h"
#include "support/temp_dir.h"

using namespace mimkelv;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Counted after QApplication is built, because it removes the Qt options it knows from argv and
  // lowers argc.
  if (argc < 3) return 2;
  const QString out = argv[1];
  const std::string picture = argv[2];
  testing::TempDir tmp;
  AppState state;
  state.AppDir = tmp.path();
  state.TempDir = tmp.File("temp");
  std::filesystem::create_directory(state.TempDir);
  testing::FakeDialogs dialogs;
  testing::FakeShell shell;
  // A progress panel that shows nothing, as no step here captures progress. Like the other helpers
  // it is declared before ui, so it is destroyed after it.
  struct : ProgressPanel {
    void Show(bool) override {}
    void SetBar(int, int) override {}
    void Hide() override {}
  } panel;
  QtPictureLoader loader;
  QtJobRunner jobs;
  PictureViewerUi ui(state, dialogs, shell, jobs, panel, loader);
  // Handles the events already pending, such as layout and paints, so the grab shows the state the
  // last call left.
  const auto grab = [&](const char* name) {
    app.processEvents();
    ui.Frame()->grab().save(out + "/" + name + ".png");
  };
  ui.OpenPictures();
  grab("1-open-window");
  // "/a/b/c.jpg" gives dir "/a/b" and name "c.jpg"; a bare "c.jpg" gives an empty dir.
  const std::string dir = std::filesystem::path(picture).parent_path().string();
  const std::string name = std::filesystem::path(picture).filename().string();
  ui.OpenPictureWindow(picture, name, dir, PictureOrigin::kOpenWindow);
  grab("2-picture-window");
  PictureWindow* w = ui.PictureWindows().back();
  w->FitToWindow();
  grab("2b-fit");
  w->ToggleFullScreen();
  grab("2c-full-screen");
  w->ToggleFullScreen();
  w->ZoomToLevel(13);
  grab("3-zoom-200");
  w->FlipPicture(PictureView::Flip::kHorizontal);
  w->ToggleStretchMode();
  grab("4-stretch-flipped");
  QMenu* file = ui.Frame()->menuBar()->actions().front()->menu();
  // Set before exec(), which blocks until the quit in here; the delay lets the menu opened below
  // come up first.
  QTimer::singleShot(200, [&] {
    grab("5-file-menu");
    // A popup menu is a window of its own, so grabbing the frame leaves it out.
    file->grab().save(out + "/5-file-menu-alone.png");
    file->close();
    app.quit();
  });
  ui.Frame()->menuBar()->setActiveAction(ui.Frame()->menuBar()->actions().front());
  app.exec();
  return 0;
}
