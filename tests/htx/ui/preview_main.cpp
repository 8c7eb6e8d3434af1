// Shows the HTX viewer on a folder of pages and saves a picture of it, of its contents listing
// and of its sizing pass (for looking at them by eye): htx_preview PAGES_DIR OUTDIR.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "fakes/fake_shell.h"
#include "htx/htx_controls.h"
#include "htx/ui/htx_viewer_window.h"
#include "platform/qt/qt_job_runner.h"

using namespace mimkelv;

namespace {

class NoHost : public ViewerHost {
 public:
  void ResetMainOptions() override {}
  void HideOptionsLabel() override {}
  void ShowMainWindow() override {}
  void ShowAboutBox() override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  if (argc < 3) return 2;
  const std::string pages = argv[1];
  const QString out = QString::fromLocal8Bit(argv[2]);
  AppState state;
  state.Edition = 2;
  NoHost host;
  testing::FakeDialogs dialogs;
  testing::FakeShell shell;
  QtJobRunner jobs;
  HtxViewerWindow viewer(state, host, dialogs, shell, jobs);
  ExtractedBook book;
  for (const auto& e : std::filesystem::directory_iterator(pages))
    book.files.push_back(e.path().string());
  viewer.logic().OpenBook(book);
  QTimer::singleShot(300, [&] {
    viewer.grab().save(out + "/viewer.png");
    viewer.logic().BuildContents();
    QTimer::singleShot(300, [&] {
      viewer.grab().save(out + "/contents.png");
      viewer.logic().CloseContents();
      HtxViewerWindow sizing(state, host, dialogs, shell, jobs);
      sizing.logic().OpenSizing(book.files.front());
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      sizing.grab().save(out + "/sizing.png");
      qt.quit();
    });
  });
  return QApplication::exec();
}
