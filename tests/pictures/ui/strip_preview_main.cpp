// Shows the preview strip on a directory of photos beside a picture window, a favorite list
// opened by double-click, and the lists window in its list and copy roles and its progress face;
// saves a picture of the screen at each step (for looking at them by eye):
// strip_preview OUTDIR PHOTODIR.
#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "pictures/pictures_controls.h"
#include "pictures/ui/favorite_lists_window.h"
#include "pictures/ui/picture_viewer_ui.h"
#include "pictures/ui/preview_strip_window.h"
#include "pictures/ui/viewer_windows.h"
#include "platform/qt/qt_job_runner.h"
#include "platform/qt/qt_picture_loader.h"
#include "support/temp_dir.h"

using namespace mimkelv;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = argv[1];
  const std::string photos = std::filesystem::absolute(argv[2]).string();
  testing::TempDir tmp;
  AppState state;
  state.AppDir = tmp.path();
  state.TempDir = tmp.File("temp");
  std::filesystem::create_directory(state.TempDir);
  state.FavoritesListPath = tmp.File("default.fpl");
  testing::FakeDialogs dialogs;
  testing::FakeShell shell;
  QtPictureLoader loader;
  QtJobRunner jobs;
  PictureViewerUi ui(state, dialogs, shell, jobs, loader);
  const auto settle = [&] {
    if (ui.Strip()) ui.Strip()->thumbnails().WaitForDone();
    QTest::qWait(400);
  };
  const auto shot = [&](const char* name) {
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(out + "/" + name + ".png");
  };

  ui.OpenPictures();
  ui.OpenWindow()->ShowDirectory(QString::fromStdString(photos));
  ui.OpenSelected();
  settle();
  ui.StripSlotReleased(0, Qt::LeftButton, {});
  shot("1-strip-and-picture");

  std::string list;
  int k = 0;
  for (const auto& e : std::filesystem::directory_iterator(photos)) {
    if (k++ == 3) break;
    list += e.path().string() + "\r\n";
  }
  testing::WriteFile(tmp.File("trip.fpl"), list);
  testing::WriteFile(tmp.File("beach.fpl"), "");
  ui.ShowFavoriteListsWindow();
  auto* names = ui.ListsWindow()->findChild<QListWidget*>(pictures_controls::kListsList);
  QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                    names->visualItemRect(names->item(1)).center());
  shot("2-lists-window");
  QTest::mouseDClick(names->viewport(), Qt::LeftButton, {},
                     names->visualItemRect(names->item(1)).center());
  shot("3-favorites-strip");
  ui.ShowCopyFavoritesWindow();
  ui.ListsWindow()->SetCopyDirectory(QString::fromStdString(photos));
  shot("4-copy-role");
  ProgressPanel& progress = ui.SavPicProgress();
  progress.Show(true);
  progress.SetBar(0, 40);
  progress.SetBar(1, 70);
  shot("5-progress-face");
  progress.Hide();
  return 0;
}
