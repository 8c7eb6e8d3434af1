// Walks the picture-book wizard through every page on the pictures of a folder and saves a
// picture of each page (for looking at them by eye), then makes the book:
// wizard_preview PICTURES_DIR OUTDIR [pics].
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "fakes/fake_dialogs.h"
#include "htx/htx_texts.h"
#include "htx/picture_wizard_controls.h"
#include "htx/ui/picture_book_wizard_window.h"
#include "platform/qt/qt_job_runner.h"

using namespace mimkelv;

// Presses the wizard's own buttons from the welcome page to the finish and saves a numbered
// picture at each stop. The state, dialogs and job runner live on main's stack and the window
// refers to them, so it is deleted before they go.
int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  if (argc < 3) return 2;
  const std::string pictures = argv[1];
  const QString out = QString::fromLocal8Bit(argv[2]);
  // Any third argument selects PICS mode, whatever it says.
  const bool pics = argc > 3;
  AppState state;
  state.AppDir = out.toStdString() + "/app";
  state.TempDir = state.AppDir + "/temp";
  std::filesystem::create_directories(state.TempDir);
  state.SelectedDir = pictures;
  testing::FakeDialogs dialogs;
  QtJobRunner jobs;
  // The empty callback stands in for the PICS writer, so that mode writes no file.
  auto* window = new PictureBookWizardWindow(
      pics ? WizardMode::kPics : WizardMode::kHtx, state, dialogs, [](auto&&...) {}, jobs);
  // Keeps the window alive when finishing closes it, as w and the final delete still need it.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  PictureBookWizardWindow& w = *window;
  w.show();
  const QString prefix = out + (pics ? "/pics-" : "/htx-");
  int n = 0;
  auto snap = [&](const char* what) {
    // A few rounds of events let layout and repaints settle before the grab.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    w.grab().save(prefix + QString::number(++n) + "-" + what + ".png");
  };
  auto next = w.findChild<QPushButton*>(picture_wizard_controls::kNext);
  snap("welcome");
  next->click();
  w.findChild<QPushButton*>(picture_wizard_controls::kAddAll)->click();
  snap("pictures");
  if (!pics) {
    next->click();
    w.findChild<QPushButton*>(picture_wizard_controls::kBold)->click();
    w.findChild<QPushButton*>(picture_wizard_controls::kLarger)->click();
    snap("letters");
    next->click();
    auto* title = w.findChild<QLineEdit*>(picture_wizard_controls::kTitleBox);
    title->setText("First picture");
    snap("titles");
    const int m = static_cast<int>(w.logic().PicturePaths().size());
    // The first title is already typed, so three pictures leave "Picture 2" and "Picture 3"; a
    // single picture skips the loop.
    for (int i = 1; i < m; ++i) {
      w.findChild<QPushButton*>(picture_wizard_controls::kNextPicture)->click();
      title->setText(QString("Picture %1").arg(i + 1));
    }
  }
  next->click();
  w.logic().ClearNewOrder();
  // Only one picture is dropped before the snapshot, to show a partly filled order. The folder
  // needs at least one picture.
  w.findChild<QListWidget*>(picture_wizard_controls::kOriginalList)->item(0)->setSelected(true);
  w.DropSelectedOnNewOrder();
  snap("order");
  w.findChild<QListWidget*>(picture_wizard_controls::kOriginalList)->selectAll();
  w.DropSelectedOnNewOrder();
  next->click();
  w.findChild<QLineEdit*>(picture_wizard_controls::kNameBox)->setText("album");
  snap("output");
  next->click();
  for (const auto& m : dialogs.messages) fprintf(stderr, "message: %s\n", m.text.c_str());
  delete window;
  return 0;
}
