// The program opening a book from its command line ("/un BOOK"), as a user starts it, until the
// first page has been painted in the viewer; then it ends. book_peers.sh times the whole process.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/ui/application.h"
#include "htx/ui/htx_ui.h"
#include "htx/ui/htx_viewer_window.h"

namespace {

class FirstPaint : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, [] { std::_Exit(0); });
    }
    return false;
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  mimkelv::Application program;
  mimkelv::StartupInput input;
  input.command_tail = mimkelv::CommandTailFromArguments(argc, argv);
  input.launch_dir = QDir::currentPath().toStdString();
  program.Start(input);
  mimkelv::HtxViewerWindow* viewer = program.htx().viewer();
  if (!viewer || !viewer->isVisible()) {
    std::fprintf(stderr, "htx-first-page: the book did not open\n");
    return 1;
  }
  FirstPaint first;
  viewer->page()->viewport()->installEventFilter(&first);
  QTimer::singleShot(30000, [] { std::_Exit(2); });
  return QApplication::exec();
}
