// Shows the association editor and saves pictures of it (for looking at it by eye):
// regd_preview OUTDIR. It binds nothing outside a temporary folder.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "fakes/fake_dialogs.h"
#include "support/temp_dir.h"
#include "system/mime_types.h"
#include "system/ui/registry_editor_window.h"

using namespace mimkelv;

namespace {

// Pending layout and paint events run first, so the picture shows the state after the last click
// instead of the one before it.
void Snap(QWidget* w, const QString& file) {
  QApplication::processEvents();
  w->grab().save(file);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? argv[1] : ".";
  testing::TempDir dir;
  XdgDirs dirs;
  dirs.data_home = dir.File("data");
  dirs.config_home = dir.File("config");
  dirs.data_dirs = {"/usr/share"};
  dirs.config_dirs = {dir.File("etc")};
  testing::FakeDialogs dialogs;
  dialogs.answers = {Answer::kYes};
  QDir::setCurrent(QStringLiteral("/usr/bin"));
  RegistryEditorWindow window(dialogs, dirs, RunUpdateMimeDatabase);
  window.OpenForZip(QCoreApplication::applicationFilePath().toStdString(), dir.path());
  // Fires once, 500 ms on, when app.exec() is already running. The lambda captures main's locals
  // by reference, which holds because exec() keeps main from returning until app.quit() is called
  // as its last step. The pictures build on one another: Command4 works on what OpenForZip filled
  // in, and Command1 opens the picker over the form that OpenEmpty left.
  QTimer::singleShot(500, [&] {
    Snap(&window, out + "/regd_zip.png");
    window.findChild<QPushButton*>("Command4")->click();
    Snap(&window, out + "/regd_zip_set.png");
    window.OpenEmpty();
    Snap(&window, out + "/regd_empty.png");
    window.findChild<QPushButton*>("Command1")->click();
    Snap(&window, out + "/regd_picker.png");
    app.quit();
  });
  return app.exec();
}
