// Opening a picture in a picture window, offscreen: the read (EXIF orientation applied), the
// window and the first paint of its picture area, in one process. Prints the median seconds of
// RUNS openings after one that warms up (the frame is made then), and on a second line the
// median of the read alone, to tell the decoding from the rest.
// Usage: pics-open-bench PICTURE [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiSubWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/app_state.h"
#include "pictures/pictures_controls.h"
#include "pictures/ui/picture_viewer_ui.h"
#include "pictures/ui/picture_window.h"
#include "platform/qt/qt_job_runner.h"
#include "platform/qt/qt_picture_loader.h"

namespace mimkelv {
namespace {

struct QuietDialogs : Dialogs {
  void Message(const std::string& text, const std::string&) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  Answer Ask(const std::string&, const std::string&, Buttons, Icon, Answer d) override { return d; }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&,
                                   bool) override {
    return std::nullopt;
  }
  std::optional<Rgb> ChooseColor(Rgb) override { return std::nullopt; }
};
struct NoShell : Shell {
  bool OpenDocument(const std::string&) override { return true; }
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return true; }
  void OpenTextEditor(const std::string&) override {}
  void OpenHelp(const std::string&) override {}
};
struct NoPanel : ProgressPanel {
  void Show(bool) override {}
  void SetBar(int, int) override {}
  void Hide() override {}
};

class PaintSeen : public QObject {
 public:
  bool seen = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) seen = true;
    return false;
  }
};

}  // namespace
}  // namespace mimkelv

int main(int argc, char** argv) {
  using namespace mimkelv;
  if (argc < 2) {
    std::fprintf(stderr, "usage: pics-open-bench PICTURE [RUNS]\n");
    return 2;
  }
  QApplication qt(argc, argv);
  const std::filesystem::path picture = std::filesystem::absolute(argv[1]);
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  AppState state;
  state.AppDir = std::filesystem::temp_directory_path().string();
  QuietDialogs dialogs;
  NoShell shell;
  NoPanel panel;
  QtPictureLoader loader;
  QtJobRunner jobs;
  PictureViewerUi ui(state, dialogs, shell, jobs, panel, loader);
  std::vector<double> times;
  for (int i = 0; i <= runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    // As the strip opens a picture: no strip of the folder is made meanwhile.
    if (!ui.OpenPictureWindow(picture.string(), picture.filename().string(),
                              picture.parent_path().string(), PictureOrigin::kPreviewStrip)) {
      std::fprintf(stderr, "pics-open-bench: cannot open %s\n", argv[1]);
      return 1;
    }
    PictureWindow* window = ui.PictureWindows().back();
    PaintSeen paint;
    window->findChild<QWidget*>(pictures_controls::kPictureArea)->installEventFilter(&paint);
    while (!paint.seen) QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    if (i > 0) times.push_back(seconds);
    delete window->parentWidget();
    QApplication::processEvents();
  }
  std::vector<double> reads;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    const QImage image = ReadPicture(picture.string());
    reads.push_back(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    if (image.isNull()) return 1;
  }
  std::sort(times.begin(), times.end());
  std::sort(reads.begin(), reads.end());
  std::printf("%.6f\n%.6f\n", times[times.size() / 2], reads[reads.size() / 2]);
  return 0;
}
