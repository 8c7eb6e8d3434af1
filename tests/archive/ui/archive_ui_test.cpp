#include "archive/ui/archive_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "app/main_options.h"
#include "app/ui/main_window.h"
#include "app/ui/star_panel.h"
#include "archive/archive_listing.h"
#include "archive/ui/action_image.h"
#include "archive/ui/archive_window.h"
#include "archive/ui/create_panel.h"
#include "archive/ui/listing_dialog.h"
#include "archive/zip_fixtures.h"
#include "base/text.h"
#include "fakes/fake_archive_hooks.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_main_view.h"
#include "fakes/fake_shell.h"
#include "fakes/held_job_runner.h"
#include "platform/console_job_runner.h"
#include "platform/qt/qt_job_runner.h"
#include "support/event_gate.h"
#include "support/hang_guard.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "widgets/qt_form_view.h"
#include "widgets/twips.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::FakeDialogs;
using testing::FakeMainView;
using testing::FakeProgramControl;
using testing::FakeShell;
using testing::QtAppGuard;
using testing::ReadFile;
using testing::RecordingRoutes;
using testing::TempDir;
using testing::WriteFile;

class ArchiveUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.SelectedDir = root.path();
    state.SelectedName = "data.zip";
    state.WorkDir = root.File("work");
    state.NoCommandFile = 1;
    std::filesystem::create_directory(state.WorkDir);
    std::filesystem::create_directory(root.File("src"));
  }
  // Moves the process back to the root directory, so a working directory changed during a test
  // does not carry over into the next one.
  void TearDown() override { std::filesystem::current_path("/"); }
  // Each file holds its own name as content, so Item01.txt is 10 bytes long and two items add up
  // to the 20 that the listing test expects. The ASSERT leaves this helper alone when it fails;
  // the calling test goes on.
  void MakeArchive(int items, const std::string& password = {}) {
    std::vector<std::string> files;
    for (int i = 1; i <= items; ++i) {
      char n[32];
      std::snprintf(n, sizeof n, "Item%02d.txt", i);
      WriteFile(root.File(std::string("src/") + n), n);
      files.push_back(root.File(std::string("src/") + n));
    }
    ZipAddOptions o;
    o.password = password;
    ASSERT_EQ(ZipAdd(root.File(state.SelectedName), files, o), ZipCode::kOk);
  }

  QtAppGuard app;
  TempDir root;
  AppState state;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeProgramControl program;
  testing::FakeArchiveHost host;
  testing::FakeArchiveChooser chooser;
  testing::FakeHtxBooks books;
  // The window's face is tested with its jobs run at once; the tests of its threads make their own.
  ConsoleJobRunner jobs;
};

TEST_F(ArchiveUiTest, ArchiveWindowPagesTenRowsWithTheScrollBar) {
  MakeArchive(25);
  ArchiveWindow w(state, host, dialogs, shell, program, chooser, books, jobs);
  ASSERT_TRUE(w.OpenArchive());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), "MIM Kelvora 2003");
  auto* rows = w.findChild<QTreeWidget*>("VisibleRows");
  auto* bar = w.findChild<QScrollBar*>("VScroll1");
  ASSERT_TRUE(rows && bar);
  EXPECT_EQ(rows->topLevelItemCount(), 10);
  EXPECT_EQ(rows->topLevelItem(0)->text(4), "item01.txt");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), 15);
  EXPECT_EQ(bar->pageStep(), 10);
  bar->setValue(15);
  EXPECT_EQ(rows->topLevelItem(0)->text(4), "item16.txt");
  EXPECT_EQ(w.findChild<QLabel*>("lblCount")->text(), "25");
  EXPECT_EQ(w.findChild<QLabel*>("lblTitle")->text().toStdString(),
            ToLowerAscii(root.File("data.zip")));
  EXPECT_FALSE(w.findChild<QLabel*>("Picture3(1)")->pixmap().isNull());
  // Double-clicking a row opens its working copy.
  emit rows->itemDoubleClicked(rows->topLevelItem(0), 0);
  EXPECT_EQ(shell.edited, (std::vector<std::string>{state.WorkDir + "/Item16.txt"}));
  // Resizing is refused.
  const QSize fixed = w.size();
  w.resize(fixed * 2);
  EXPECT_EQ(w.size(), fixed);
}

TEST_F(ArchiveUiTest, ArchiveWindowOfTenHasNoScrollBarAndHintsFollowTheImages) {
  MakeArchive(10);
  ArchiveWindow w(state, host, dialogs, shell, program, chooser, books, jobs);
  ASSERT_TRUE(w.OpenArchive());
  EXPECT_FALSE(w.findChild<QScrollBar*>("VScroll1")->isVisible());
  w.logic().Hint(ArchiveAction::kMove);
  EXPECT_EQ(w.findChild<QLabel*>("lblHint")->text(),
            "Move all these files to a new directory and exit");
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(program.ended_now, 0);
}

TEST_F(ArchiveUiTest, HintsStayWhileTheMouseMovesOverTheImages) {
  MakeArchive(2);
  ArchiveWindow w(state, host, dialogs, shell, program, chooser, books, jobs);
  ASSERT_TRUE(w.OpenArchive());
  w.show();
  auto* hint = w.findChild<QLabel*>("lblHint");
  auto* image = w.findChild<QWidget*>("Image2");
  QTest::mouseMove(image, QPoint(5, 5));
  QTest::mouseMove(image, QPoint(12, 9));
  EXPECT_EQ(hint->text(), "Move all these files to a new directory and exit");
  // A move over the panel itself clears it, as before.
  QTest::mouseMove(w.findChild<QWidget*>("lblHint"), QPoint(2, 2));
  QTest::mouseMove(image->parentWidget(), QPoint(3, 3));
  EXPECT_EQ(hint->text(), "");
}

TEST_F(ArchiveUiTest, ExitWithoutRepackingLooksPressedWhileItsQuestionIsUp) {
  MakeArchive(2);
  ArchiveWindow w(state, host, dialogs, shell, program, chooser, books, jobs);
  ASSERT_TRUE(w.OpenArchive());
  w.show();
  auto* image = w.findChild<ActionImage*>("Image4");
  bool pressed_while_asking = false;
  dialogs.while_asking = [&] { pressed_while_asking = image->sunken(); };
  dialogs.answers.push_back(Answer::kNo);
  QTest::mouseClick(image, Qt::LeftButton);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_TRUE(pressed_while_asking);
  EXPECT_FALSE(image->sunken());
}

TEST_F(ArchiveUiTest, ListingDialogShowsRowsAndEndsTheProgramWhenOnlyViewing) {
  MakeArchive(2);
  state.ViewContentsOnly = 1;
  ListingDialog d(state, program, jobs);
  bool listed = false;
  d.ListSelectedFile([&](bool ok) { listed = ok; });
  ASSERT_TRUE(listed);
  d.show();
  EXPECT_EQ(d.windowTitle(), "data.zip");
  auto* list = d.findChild<QTreeWidget*>("List1");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(4), "item02.txt");
  EXPECT_EQ(list->topLevelItem(1)->text(5), "Deflated");
  EXPECT_EQ(d.findChild<QLabel*>("lblCount")->text(), "2 items");
  EXPECT_EQ(d.findChild<QLabel*>("lblSizeUncompressed")->text(), "20");
  d.findChild<QPushButton*>("Command1")->click();
  EXPECT_EQ(program.ended_now, 1);
}

// The listing is read on a job: the dialog shows and answers while the job is held, and fills
// (rows, count, the encrypted flag) only when the job is over.
TEST_F(ArchiveUiTest, ListingDialogAnswersWhileItsListingRuns) {
  MakeArchive(3, "pw");
  testing::HeldJobRunner held;
  ListingDialog d(state, program, held);
  int listed = 0;
  d.ListSelectedFile([&](bool ok) { listed += ok ? 1 : 100; });
  d.show();
  auto* list = d.findChild<QTreeWidget*>("List1");
  EXPECT_TRUE(d.Listing());
  EXPECT_EQ(held.HeldCount(), 1u);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_EQ(d.findChild<QLabel*>("lblCount")->text(), "");
  EXPECT_EQ(state.ArchiveEncrypted, 0);
  EXPECT_EQ(d.windowTitle(), "data.zip");
  ASSERT_TRUE(held.RunNext());
  EXPECT_EQ(listed, 1);
  EXPECT_FALSE(d.Listing());
  EXPECT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(d.findChild<QLabel*>("lblCount")->text(), "3 items");
  EXPECT_EQ(state.ArchiveEncrypted, 1);
}

// Many rows go into the list a batch per turn of the event loop: the dialog answers between
// the batches, and is listing until the last one is in.
TEST_F(ArchiveUiTest, ListingDialogFillsItsListABatchAtATime) {
  MakeArchive(static_cast<int>(ListingDialog::kRowsPerTurn) + 2);
  ListingDialog d(state, program, jobs);
  d.ListSelectedFile();
  auto* list = d.findChild<QTreeWidget*>("List1");
  EXPECT_EQ(list->topLevelItemCount(), static_cast<int>(ListingDialog::kRowsPerTurn));
  EXPECT_TRUE(d.Listing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !d.Listing(); }, testing::kHangGuardMs));
  ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(ListingDialog::kRowsPerTurn) + 2);
  EXPECT_EQ(list->topLevelItem(list->topLevelItemCount() - 1)->text(4), "item1002.txt");
  // A new listing while one fills starts the list afresh.
  d.ListSelectedFile();
  d.ListSelectedFile();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !d.Listing(); }, testing::kHangGuardMs));
  EXPECT_EQ(list->topLevelItemCount(), static_cast<int>(ListingDialog::kRowsPerTurn) + 2);
}

TEST_F(ArchiveUiTest, ListingDialogFitsItsCaptionsAndColumns) {
  ListingDialog d(state, program, jobs);  // no archive yet: an empty list
  d.show();
  // Each size caption ends, text included, before its value begins.
  for (const auto& [caption, value] :
       {std::pair{"lblSizeCompressedCaption", "lblSizeCompressed"},
        std::pair{"lblSizeUncompressedCaption", "lblSizeUncompressed"}}) {
    auto* c = d.findChild<QLabel*>(caption);
    auto* v = d.findChild<QLabel*>(value);
    EXPECT_LT(c->x() + c->fontMetrics().horizontalAdvance(c->text()), v->x()) << caption;
    EXPECT_LE(c->fontMetrics().horizontalAdvance(c->text()), c->width()) << caption;
  }
  // Every shown column lies within the list: no horizontal scroll bar, even when it is empty.
  auto* list = d.findChild<QTreeWidget*>("List1");
  int right = 0;
  for (int col = 0; col < list->columnCount(); ++col) {
    if (!list->isColumnHidden(col)) right += list->columnWidth(col);
  }
  EXPECT_LE(right, list->viewport()->width());
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
}

// Answers at once from inside Open with the dir and names set beforehand, so the picked files have
// been handed over by the time the call returns. It also keeps the caption it was given.
class PickingChooser : public testing::FakeArchiveChooser {
 public:
  void Open(const Mode& m, Picked p) override {
    caption = m.caption;
    p(dir, names);
  }
  std::string caption, dir;
  std::vector<std::string> names;
};

TEST_F(ArchiveUiTest, CreatePanelRunsTheWizardThroughItsControls) {
  RecordingRoutes routes;
  MainWindow main(state, dialogs, shell, routes);
  PickingChooser picking;
  picking.dir = root.File("src");
  WriteFile(root.File("src/one.txt"), "1");
  WriteFile(root.File("src/two.txt"), "2");
  picking.names = {"one.txt", "two.txt"};
  testing::FakeEncodingChoices encoding;
  QWidget* picture4 = main.CreatePanelArea();
  QtJobRunner threads;
  CreatePanel panel(picture4, state, main, dialogs, picking, books, encoding, host, threads);
  main.SetCreatePanelActions(&panel.wizard());
  for (const char* n : {"Text2", "Text3", "List1", "cmdAddToList", "lblFileName", "lblPassword"})
    EXPECT_TRUE(picture4->findChild<QWidget*>(n)) << n;
  EXPECT_EQ(picture4->findChild<QLineEdit*>("Text3")->echoMode(), QLineEdit::Password);

  const std::string target = root.File("target");
  std::filesystem::create_directory(target);
  main.findChild<DirectoryList*>("Dir1")->setPath(QString::fromStdString(target));
  EXPECT_EQ(main.findChild<QLabel*>("Label5")->text().toStdString(), target);
  main.findChild<QRadioButton*>("Opti(1)")->click();
  main.CreatePanel().SetStep(CreateStep::kChooseDirectory,
                             "Step One - Select a directory to create the new ZIP file in");
  auto* next = main.findChild<QPushButton*>("Command1");
  next->click();
  auto* name = main.findChild<QLineEdit*>("Text2");
  EXPECT_EQ(name->x(), Px(1320));
  // Typing makes "Next >" the default button, which Enter in the box presses.
  QTest::keyClicks(name, "packed");
  EXPECT_TRUE(next->isDefault());
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(main.findChild<QLabel*>("Label4")->text().left(10), "Step Three");
  EXPECT_TRUE(main.findChild<QPushButton*>("cmdAddToList")->isDefault());
  main.findChild<QPushButton*>("cmdAddToList")->click();
  EXPECT_EQ(picking.caption, "Select files to copy into a new ZIP file");
  EXPECT_EQ(main.findChild<QListWidget*>("List1")->count(), 2);
  next->click();
  // The files are packed on a worker: the click returns at once, and "Next >" waits meanwhile.
  EXPECT_EQ(main.findChild<QLabel*>("Label4")->text(),
            "Step Five - Compressing files, please wait.");
  next->click();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return main.findChild<QLabel*>("Label4")->text() == "Done.   "; },
                      testing::kHangGuardMs));
  EXPECT_EQ(host.listings, 0);
  EXPECT_EQ(testing::ZipNames(target + "/packed.zip"),
            (std::vector<std::string>{"one.txt", "two.txt"}));
  main.SetStarFieldRunning(false);
  main.findChild<QPushButton*>("Command2")->click();
  EXPECT_TRUE(main.OptionPanel()->Running());
}

TEST_F(ArchiveUiTest, FacadeAsksForThePasswordAndOpensTheWindow) {
  MakeArchive(3, "pw");
  FakeMainView view;
  RecordingRoutes routes;
  MainDispatcher dispatcher(state, view, routes, program);
  QWidget main_window;
  main_window.show();
  // The password question comes from the job that reads the archive.
  QtJobRunner threads;
  ArchiveUi ui(state, dialogs, shell, program, threads, view, dispatcher, &main_window);
  dialogs.typed = {std::string("pw")};
  ui.OpenArchiveStep();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ui.archive_window() && ui.archive_window()->isVisible(); },
      testing::kHangGuardMs));
  EXPECT_FALSE(main_window.isVisible());
  EXPECT_EQ(dialogs.inputs.size(), 1u);
  EXPECT_EQ(ReadFile(state.WorkDir + "/Item02.txt"), "Item02.txt");
  // A chooser set after the window was made is the one it uses.
  PickingChooser picking;
  picking.dir = root.File("src");
  WriteFile(root.File("src/late.txt"), "late");
  picking.names = {"late.txt"};
  ui.SetChooser(&picking);
  ui.archive_window()->logic().AddFiles();
  EXPECT_EQ(picking.caption, "Add files to zip");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.archive_window()->logic().Busy(); },
                              testing::kHangGuardMs));
  EXPECT_EQ(ui.archive_window()->findChild<QLabel*>("lblCount")->text(), "4");
  ui.archive_window()->close();
  EXPECT_TRUE(main_window.isVisible());
  EXPECT_EQ(view.Text("apt(1)"), "Select/Open/View a file");

  ui.ShowArchiveListing();
  ASSERT_TRUE(ui.listing_dialog());
  EXPECT_TRUE(ui.listing_dialog()->isVisible());
}

// A wrong password typed at the start is said once the window's job has tried it, and asked for
// again; the window then shows the items unpacked with the right one.
TEST_F(ArchiveUiTest, AWrongPasswordIsSaidAndAskedForAgain) {
  MakeArchive(3, "pw");
  FakeMainView view;
  RecordingRoutes routes;
  MainDispatcher dispatcher(state, view, routes, program);
  QWidget main_window;
  main_window.show();
  QtJobRunner threads;
  ArchiveUi ui(state, dialogs, shell, program, threads, view, dispatcher, &main_window);
  dialogs.typed = {std::string("wrong"), std::string("pw")};
  ui.OpenArchiveStep();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ui.archive_window() && ui.archive_window()->isVisible(); },
      testing::kHangGuardMs));
  ASSERT_EQ(dialogs.inputs.size(), 2u);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "The password is not correct, so the password protected files were not unpacked.");
  EXPECT_EQ(ReadFile(state.WorkDir + "/Item02.txt"), "Item02.txt");
  EXPECT_EQ(state.ArchivePassword, "pw");
}

// The main window of the program with the archive subsystem on threaded jobs whose events pass
// a gate that the test holds.
struct HeldArchiveWindow {
  HeldArchiveWindow(AppState& state, FakeDialogs& dialogs, FakeShell& shell,
                    FakeProgramControl& program)
      : main(state, dialogs, shell, routes),
        dispatcher(state, main, routes, program),
        ui(std::make_unique<ArchiveUi>(state, dialogs, shell, program, gated, main, dispatcher,
                                       &main)) {
    main.SetDispatcher(&dispatcher);
    main.show();
  }
  template <typename T = QWidget>
  T* Child(const char* name) {
    T* w = main.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  RecordingRoutes routes;
  MainWindow main;
  MainDispatcher dispatcher;
  QtJobRunner threads;
  testing::EventGate gate;
  testing::GatedJobRunner gated{threads, gate};
  std::unique_ptr<ArchiveUi> ui;
};

TEST_F(ArchiveUiTest, AnExtractionKeepsTheMainWindowAnsweringAndItsStripMoving) {
  // Each item's progress passes the gate: the worker is held after 10, 20 and 30 of 40 items,
  // and at each stop the main window must answer a click and show how far the extraction has
  // come. The archive window comes when every item is out.
  MakeArchive(40);
  HeldArchiveWindow held(state, dialogs, shell, program);
  auto* about = held.main.findChild<QAction*>("abzip");
  ASSERT_NE(about, nullptr);
  int answered = 0, answered_while_held = 0;
  QObject::connect(about, &QAction::triggered, [&] {
    ++answered;
    if (held.gate.WorkerWaiting() && !held.ui->ArchiveWindowShown()) ++answered_while_held;
  });
  held.gate.Allow(10);
  held.ui->OpenArchiveStep();
  EXPECT_FALSE(held.ui->ArchiveWindowShown());
  int before = -1;
  for (int stop = 1; stop <= 3; ++stop) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return held.gate.WorkerWaiting() && held.Child("Picture5")->isVisibleTo(&held.main) &&
                 held.Child("Picture6")->x() > before;
        },
        testing::kHangGuardMs))
        << "stop " << stop;
    before = held.Child("Picture6")->x();
    EXPECT_FALSE(held.ui->ArchiveWindowShown());
    // A click that goes through the event loop, as the user's does.
    QTimer::singleShot(0, about, &QAction::trigger);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == stop; }, testing::kHangGuardMs));
    held.gate.Allow(10 * (stop + 1));
  }
  held.gate.AllowAll();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return held.ui->ArchiveWindowShown(); }, testing::kHangGuardMs));
  EXPECT_FALSE(held.gate.TimedOut());
  EXPECT_EQ(answered_while_held, 3);
  EXPECT_EQ(held.gate.Passed(), 40u);
  EXPECT_FALSE(held.main.isVisible());
  EXPECT_EQ(held.ui->archive_window()->findChild<QLabel*>("lblCount")->text(), "40");
  for (const char* name : {"Item01.txt", "Item40.txt"})
    EXPECT_EQ(ReadFile(state.WorkDir + "/" + name), name);
}

TEST_F(ArchiveUiTest, TheProgramEndingDuringAnExtractionStopsItAndLeavesNoHalfMadeFile) {
  // More items than the extraction reads ahead of its reports, so that some are never begun.
  MakeArchive(400);
  auto held = std::make_unique<HeldArchiveWindow>(state, dialogs, shell, program);
  held->gate.Allow(5);
  held->ui->OpenArchiveStep();
  ASSERT_TRUE(QTest::qWaitFor([&] { return held->gate.WorkerWaiting(); }, testing::kHangGuardMs));
  // Letting go of the window's job: no event loop runs while it stops.
  held->ui.reset();
  EXPECT_FALSE(held->gate.TimedOut());
  held.reset();
  // What was written is whole and named; nothing else is there, not even hidden.
  int items = 0;
  for (const auto& e : std::filesystem::directory_iterator(state.WorkDir)) {
    const std::string name = e.path().filename().string();
    ASSERT_EQ(name.rfind("Item", 0), 0u) << name;
    EXPECT_EQ(ReadFile(e.path().string()), name);
    ++items;
  }
  EXPECT_LT(items, 400);
}

TEST_F(ArchiveUiTest, ViewingAFileThatIsNoArchiveSaysSo) {
  WriteFile(root.File("data.zip"), "these are notes, not an archive");
  FakeMainView view;
  RecordingRoutes routes;
  MainDispatcher dispatcher(state, view, routes, program);
  ArchiveUi ui(state, dialogs, shell, program, jobs, view, dispatcher, nullptr);
  ui.ShowArchiveListing();
  ASSERT_TRUE(ui.listing_dialog());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            root.File("data.zip") + "is an invalid Zip file, operation aborted!");
  // An archive lists without a word.
  std::filesystem::remove(root.File("data.zip"));
  MakeArchive(2);
  dialogs.messages.clear();
  ui.ShowArchiveListing();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ui.listing_dialog()->findChild<QTreeWidget*>("List1")->topLevelItemCount(), 2);
}

}  // namespace
}  // namespace mimkelv
