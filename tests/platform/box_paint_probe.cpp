// Shows the program's kinds of boxes over a window on a real X server, as the program does: a
// message and an input box through the dialogs port from a job's event (the worker waits
// meanwhile), a question from a button's click, and a menu. Each box, once it has painted for
// the first time, is read back from the screen (the root window's pixels, where the server put
// them) and closed. One line per box: "BOX name painted" or "BOX name black"; exit 0 when every
// box painted.
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/job_dialogs.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_job_runner.h"

namespace {

// Whether any pixel of the screen inside rect is not black.
bool PaintedOnScreen(const QRect& rect) {
  const QImage shot = QGuiApplication::primaryScreen()
                          ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < shot.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x)
      if ((row[x] & 0xffffff) != 0) return true;
  }
  return false;
}

// Watches every new top-level window: after its first paint, the screen is read where it lies
// and the window is closed.
class FirstPaintWatch : public QObject {
 public:
  int boxes = 0;
  int black = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow() || w->objectName() == "main" || event->type() != QEvent::Paint ||
        w->property("looked").toBool())
      return false;
    w->setProperty("looked", true);
    // After this paint has been flushed to the server: the read-back is a round trip, so the
    // server has drawn everything sent before it.
    QPointer<QWidget> box = w;
    QTimer::singleShot(0, w, [this, box] {
      if (!box) return;
      const bool painted = PaintedOnScreen(box->geometry());
      ++boxes;
      if (!painted) ++black;
      std::printf("BOX %s %s\n", box->metaObject()->className(), painted ? "painted" : "black");
      std::fflush(stdout);
      box->close();
    });
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaintWatch watch;
  app.installEventFilter(&watch);

  QWidget main;
  main.setObjectName("main");
  main.setWindowTitle("main");
  main.setGeometry(0, 0, 500, 400);
  auto* layout = new QVBoxLayout(&main);
  auto* ask = new QPushButton("Ask", &main);
  layout->addWidget(ask);
  main.show();

  mimkelv::QtDialogs dialogs("MIM Kelvora 2003");
  dialogs.SetParent(&main);
  mimkelv::QtJobRunner jobs;
  std::unique_ptr<mimkelv::RunningJob> job;

  QMenu menu(&main);
  menu.addAction("Add files to merge list");
  menu.addAction("Remove");

  QObject::connect(ask, &QPushButton::clicked, [&] {
    dialogs.Ask("Erase this file?", {}, mimkelv::Buttons::kYesNo, mimkelv::Icon::kExclamation,
                mimkelv::Answer::kNo);
    menu.exec(main.mapToGlobal(QPoint(40, 40)));
    app.quit();
  });
  // Once the main window is up: the job's boxes, then the click's.
  QTimer::singleShot(0, [&] {
    job = jobs.Start(
        [&dialogs](mimkelv::JobContext& context) {
          mimkelv::JobDialogs on_worker(context, dialogs);
          on_worker.Message("picture.bin: part 7 of 20 missing");
          on_worker.Input("New name:", "Rename", "report.bin", false);
        },
        [ask] { ask->click(); });
  });
  app.exec();
  job.reset();
  std::printf("%d boxes, %d black\n", watch.boxes, watch.black);
  return watch.boxes == 4 && watch.black == 0 ? 0 : 1;
}
