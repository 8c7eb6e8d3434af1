// The preview strip over a directory of photos, as the user meets it: the time until the first
// page's slots all show their thumbnails, the time to scroll page by page through every picture
// (each page fully shown before the next), and the longest stall of the interface thread
// meanwhile (a 1 ms timer: the largest gap between its ticks; and the longest single event).
// The strip's making, one call, is timed apart. Prints one line per figure for
// bench/strip/peers.sh, which sets the shared thumbnail cache (XDG_CACHE_HOME) cold or warm.
// Usage: strip_bench DIRECTORY
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "pictures/pictures_controls.h"
#include "pictures/ui/picture_viewer_ui.h"
#include "pictures/ui/preview_strip_window.h"
#include "pictures/ui/thumbnail_pool.h"
#include "pictures/ui/viewer_windows.h"
#include "platform/qt/qt_job_runner.h"
#include "platform/qt/qt_picture_loader.h"
#include "support/temp_dir.h"

using namespace mimkelv;

namespace {

// The longest gap between ticks of a 1 ms timer on the interface thread (the gap still open at
// the end counts too).
class StallMeter : public QObject {
 public:
  StallMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void Start() {
    clock_.start();
    last_ = 0;
    longest_ = 0;
    timer_.start(1);
  }
  // The gap still open counts too.
  double LongestMs() const {
    return static_cast<double>(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0;
};

// Runs the event loop until slots 0 .. count-1 all show a picture.
void WaitForPage(PreviewStripWindow* strip, int count) {
  const auto full = [&] {
    for (int s = 0; s < count; ++s) {
      if (strip->Slot(s)->pixmap().isNull()) return false;
    }
    return true;
  };
  if (full()) return;
  QEventLoop loop;
  // After the strip's own connection: the slot shows its picture by then.
  const auto c = QObject::connect(&strip->thumbnails(), &ThumbnailPool::thumbnailReady, &loop,
                                  [&] {
                                    if (full()) loop.quit();
                                  });
  loop.exec();
  QObject::disconnect(c);
}

// The longest time the interface thread spent handling one event (outermost ones only), and
// which kind of event it was.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {
      const bool r = QApplication::notify(receiver, event);
      --depth_;
      return r;
    }
    QElapsedTimer t;
    t.start();
    const int type = event->type();
    const bool r = QApplication::notify(receiver, event);
    const qint64 ns = t.nsecsElapsed();
    if (ns > longest_) {
      longest_ = ns;
      longest_type_ = type;
    }
    --depth_;
    return r;
  }
  void Reset() { longest_ = 0; }
  double LongestMs() const { return static_cast<double>(longest_) / 1e6; }
  int LongestType() const { return longest_type_; }

 private:
  int depth_ = 0;
  qint64 longest_ = 0;
  int longest_type_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  TimedApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: strip_bench DIRECTORY\n");
    return 2;
  }
  const std::string dir = std::filesystem::absolute(argv[1]).string();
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

  StallMeter stalls;
  QElapsedTimer clock;
  // The open window on the directory, shown and painted; then its "Open" with no picture chosen
  // makes the strip, which fills its first page.
  ui.OpenPictures();
  ui.OpenWindow()->ShowDirectory(QString::fromStdString(dir));
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  clock.start();
  ui.OpenSelected();
  // Making the strip is one call on the interface thread: a stall of its own.
  const double made_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  stalls.Start();
  app.Reset();
  PreviewStripWindow* strip = ui.Strip();
  if (!strip) return 1;
  auto* bar = strip->findChild<QScrollBar*>(pictures_controls::kStripScroll);
  const int p = strip->page_size();
  const int n = bar->maximum() + p;
  WaitForPage(strip, std::min(p, n));
  const double first = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const double first_stall = stalls.LongestMs();
  const double first_event = app.LongestMs();
  stalls.Start();
  app.Reset();

  // Page by page to the end, each page fully shown.
  for (int v = p; v < n; v += p) {
    bar->setValue(std::min(v, bar->maximum()));
    WaitForPage(strip, p);
  }
  // The pictures of the pages after the first, over the time they took.
  const double all = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const double scroll_stall = stalls.LongestMs();
  std::printf("page_size %d\npictures %d\nstrip_made_ms %.2f\nfirst_page_s %.4f\n", p, n, made_ms,
              first);
  std::printf("first_page_stall_ms %.2f\n", first_stall);
  std::printf("first_page_longest_event_ms %.2f\nscroll_longest_event_ms %.2f\n", first_event,
              app.LongestMs());
  std::printf("longest_event_type %d\n", app.LongestType());
  std::printf("scroll_s %.4f\nscroll_pictures_per_s %.1f\nscroll_stall_ms %.2f\n", all, n / all,
              scroll_stall);
  // The same meter with the strip idle: the stalls the loaded machine gives any program.
  strip->thumbnails().WaitForDone();
  QCoreApplication::processEvents();
  stalls.Start();
  QEventLoop idle;
  QTimer::singleShot(1000, &idle, &QEventLoop::quit);
  idle.exec();
  std::printf("idle_stall_ms %.2f\n", stalls.LongestMs());
  return 0;
}
