/*
 * Drives the decode part of the main window through its real widgets, with fakes behind the
 * dialogs, the shell, the program's end and the handovers. The fixture joins MainWindow,
 * MainDispatcher and DecodeUi over one AppState, and QtJobRunner carries the run. A decode test
 * writes a posting into the temp folder, calls StartDecode, lets the event loop turn until the run
 * is over, and then reads the widgets and the files. The large decodes read through a ByteGate, so
 * the test and not the machine's speed decides where the worker stops.
 */
#include "decode/ui/decode_ui.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QAction>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/main_options.h"
#include "app/ui/main_window.h"
#include "base/file_ops.h"
#include "decode/decode_fakes.h"
#include "decode/ui/decoded_files_panel_widget.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_main_view.h"
#include "fakes/fake_shell.h"
#include "platform/qt/qt_job_runner.h"
#include "widgets/twips.h"
#include "support/gated_source.h"
#include "support/hang_guard.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Members are built in the order written and destroyed in reverse, and that order matters. The
// QtAppGuard comes before any widget, state and the fakes come before the objects that take them,
// and ui comes last because it is given nearly all the others, so it is also the first to go.
class DecodeUiTest : public ::testing::Test {
 protected:
  // A constructor's body runs after all members are built, so the variable is set for the test
  // bodies and not yet for the members' own constructors. The folder lies inside tmp, which is why
  // the closing test has to pass over an entry named "app".
  DecodeUiTest() {
    ::setenv("MIMKELV_APPDIR", tmp.File("app").c_str(), 1);
    // The dispatcher takes the window in its constructor, so the window can only be told of the
    // dispatcher afterwards.
    window.SetDispatcher(&dispatcher);
  }
  // Looks the widget up by object name at any depth. A missing name marks the test failed but
  // still returns null, since ASSERT cannot be used in a function that returns a value; a caller
  // that goes on to use the pointer may need its own ASSERT.
  template <typename T = QWidget>
  T* Child(const char* name) {
    T* w = window.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QRect Twipped(QWidget* w) {
    return QRect(Twips(w->x()), Twips(w->y()), Twips(w->width()), Twips(w->height()));
  }
  // Until the run has ended and its events are shown.
  void WaitForDecode() {
    // qWaitFor keeps the event loop turning, which the run's queued events need to reach the
    // widgets. The ASSERT leaves only this helper, so after a timeout the calling test still goes
    // on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.DecodeRunning(); }, testing::kHangGuardMs));
  }
  // Qt keeps the current row and the selected rows apart, so both are set. The row must exist,
  // because item(row) is null past the end.
  void Select(int row) {
    auto* list = Child<QListWidget>("List3");
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
  }

  testing::QtAppGuard qt;
  testing::CurrentDirGuard cwd;
  TempDir tmp;
  AppState state;
  testing::FakeDialogs dialogs;
  testing::FakeShell shell;
  testing::RecordingRoutes routes;
  testing::FakeProgramControl program;
  testing::RecordingHandovers handovers;
  MainWindow window{state, dialogs, shell, routes};
  MainDispatcher dispatcher{state, window, routes, program};
  QtJobRunner jobs;
  DecodeUi ui{state,  dialogs,    shell,     program, jobs,
              window, dispatcher, handovers, &window, window.DecodedFilesArea()};
};

// Within a pixel of the place in twips (the widgets sit on whole pixels).
void ExpectPlace(QWidget* w, QRect twips) {
  // 15 twips make one pixel at 96 dots to the inch (1440 / 96). A left edge of 180 twips is pixel
  // 12, and anything from 165 to 195 passes.
  const QRect got(Twips(w->x()), Twips(w->y()), Twips(w->width()), Twips(w->height()));
  EXPECT_NEAR(got.x(), twips.x(), 15) << w->objectName().toStdString();
  EXPECT_NEAR(got.y(), twips.y(), 15) << w->objectName().toStdString();
  EXPECT_NEAR(got.width(), twips.width(), 15) << w->objectName().toStdString();
  EXPECT_NEAR(got.height(), twips.height(), 15) << w->objectName().toStdString();
}

// Places are relative to the parent widget, so the parent is checked along with each place; the
// same numbers under another parent would be another spot in the window.
TEST_F(DecodeUiTest, ThePanelHoldsItsControlsAtTheirPlaces) {
  auto* panel = Child("Picture2");
  struct Place {
    const char* name;
    const char* caption;
    QRect twips;
  } places[] = {
      {"List3", nullptr, {180, 120, 2895, 645}},
      {"Label16",
       "You can double click on a file above to run/load it or click below to end.",
       {180, 840, 2775, 375}},
      {"Command6", "Help", {120, 1320, 855, 255}},
      {"Command5", "Rename", {960, 1320, 1335, 255}},
      {"Command4", "Exit", {2280, 1320, 855, 255}},
      {"Command7", "Erase file", {120, 1560, 1215, 255}},
      {"Command8", "Virus check file", {1320, 1560, 1815, 255}},
  };
  for (const Place& p : places) {
    QWidget* w = Child(p.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), panel) << p.name;
    ExpectPlace(w, p.twips);
    // qobject_cast gives null for any other class, so a caption is compared only for buttons and
    // labels. That is why List3 can carry a null caption.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(b->text().toStdString(), p.caption);
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
      EXPECT_EQ(l->text().toStdString(), p.caption);
    }
  }
  auto* strip = Child("Picture5");
  EXPECT_EQ(strip->parentWidget(), Child("Picture1"));
  ExpectPlace(strip, {0, 2040, 3690, 30});
  // The window itself is never shown here, so isVisible would be false for every child.
  // isVisibleTo tells whether the widget would appear once the window did.
  EXPECT_FALSE(strip->isVisibleTo(&window));
  EXPECT_FALSE(panel->isVisibleTo(&window));
}

// Follows the panel through listing, opening, erasing and a second decode in one go. The steps
// build on each other: the erase works on the name the double click gave, and the message count at
// the end covers the whole test.
TEST_F(DecodeUiTest, ADecodeListsItsFilesAndThePanelWorksOnThem) {
  // The part's name has no extension, while its data starts with the GIF signature. The list first
  // shows "image"; the double click turns it into "image.gif" and opens it under that name.
  WriteFile(tmp.File("post.mim"), testing::MimeMessage("image", "GIF89a picture"));
  ui.StartDecode(tmp.File("post.mim"));
  WaitForDecode();
  auto* list = Child<QListWidget>("List3");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "image");
  EXPECT_TRUE(Child("Picture2")->isVisibleTo(&window));
  // The panel lies over the option panel.
  const QObjectList& stack = Child("Picture2")->parentWidget()->children();
  // Sibling widgets are kept from bottom to top, so the higher index is drawn over the lower one.
  EXPECT_GT(stack.indexOf(Child("Picture2")), stack.indexOf(Child("Picture1")));

  Select(0);
  // The signal is emitted directly, and its slots have run by the time emit returns, so the new
  // name can be read on the next line without waiting.
  emit list->itemDoubleClicked(list->item(0));
  EXPECT_EQ(list->item(0)->text(), "image.gif");
  EXPECT_EQ(shell.opened, std::vector<std::string>{tmp.File("image.gif")});

  Select(0);
  // The answer has to be queued before the click, because the erase asks its question while the
  // click is being handled.
  dialogs.answers = {Answer::kYes};
  QTest::mouseClick(Child<QPushButton>("Command7"), Qt::LeftButton);
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(FileExists(tmp.File("image.gif")));
  // With the list empty, the buttons that work on a file are off, while Help needs none and stays
  // on.
  for (const char* name : {"Command5", "Command7", "Command8"}) {
    EXPECT_FALSE(Child(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Child("Command6")->isEnabled());

  WriteFile(tmp.File("next.mim"), testing::MimeMessage("second.bin", "more"));
  ui.StartDecode(tmp.File("next.mim"));
  WaitForDecode();
  ASSERT_EQ(list->count(), 1);
  // A new entry in the list does not by itself bring the file buttons back.
  EXPECT_FALSE(Child("Command5")->isEnabled());

  QTest::mouseClick(Child<QPushButton>("Command6"), Qt::LeftButton);
  EXPECT_EQ(dialogs.messages.size(), 5u);  // the opening note and the four help messages
  QTest::mouseClick(Child<QPushButton>("Command4"), Qt::LeftButton);
  EXPECT_EQ(program.ended_now, 1);
}

// The length shown in Label3 is that of the whole posting with its yEnc lines, not the 3000 bytes
// decoded from it.
TEST_F(DecodeUiTest, AYencDecodeHidesTheStripAndShowsTheLength) {
  const std::string data = testing::Pattern(3000);
  const std::string posting =
      "=ybegin line=128 size=3000 name=y.bin\r\n" + testing::YencData(data) + "=yend size=3000\r\n";
  WriteFile(tmp.File("y.txt"), posting);
  ui.StartDecode(tmp.File("y.txt"));
  WaitForDecode();
  EXPECT_EQ(ReadFile(tmp.File("y.bin")), data);
  EXPECT_EQ(Child<QLabel>("Label3")->text().toStdString(), std::to_string(posting.size()));
  EXPECT_FALSE(Child("Picture5")->isVisibleTo(&window));
  EXPECT_EQ(Child<QListWidget>("List3")->item(0)->text(), "y.bin");
}

TEST_F(DecodeUiTest, AFailedRunHidesThePanelAndResetsTheOptions) {
  WriteFile(tmp.File("note.txt"), "nothing encoded here\r\n");
  // The panel is shown and the label filled by hand first. Both checks at the end would otherwise
  // hold even if the failed run touched nothing.
  Child("Picture2")->show();
  window.SetText("Label3", "busy");
  ui.StartDecode(tmp.File("note.txt"));
  WaitForDecode();
  EXPECT_EQ(handovers.assistant, 1);
  EXPECT_FALSE(Child("Picture2")->isVisibleTo(&window));
  EXPECT_EQ(window.Text("Label3"), "");
}

// A yEnc posting of mib MiB written without holding it all in memory.
std::string WriteLargePosting(const std::string& path, std::size_t mib) {
  // One encoded MiB is written over and over, so memory use stays the same for any mib. The pieces
  // can be joined because 1 MiB divides by 128 into 8192 lines with nothing left over.
  const std::string block = testing::YencData(testing::Pattern(1 << 20, 5));
  std::ofstream out(path, std::ios::binary);
  out << "=ybegin line=128 size=" << (mib << 20) << " name=large.bin\r\n";
  for (std::size_t i = 0; i < mib; ++i) out << block;
  out << "=yend size=" << (mib << 20) << "\r\n";
  // The stream is closed as the function returns, so the caller's FileSize already sees the full
  // length.
  return path;
}

TEST_F(DecodeUiTest, ALargeDecodeKeepsTheWindowAnsweringAndTheStripMoving) {
  // The posting's data is let through a quarter at a time: at each stop the worker waits for
  // its input, and the window must answer and show how far the decode has come.
  const std::size_t mib = 16;
  const std::string posting = WriteLargePosting(tmp.File("large.txt"), mib);
  const std::uint64_t size = static_cast<std::uint64_t>(FileSize(posting));
  testing::ByteGate gate;
  // The first quarter is allowed and the opener set before StartDecode, so that the run reads
  // through the gate from its first byte.
  gate.Allow(size / 4);
  ui.SetSourceOpener(testing::GatedSource::Opener(gate));
  window.show();
  auto* about = window.findChild<QAction*>("abzip");
  ASSERT_NE(about, nullptr);
  int answered = 0, answered_while_waiting = 0;
  QObject::connect(about, &QAction::triggered, [&] {
    ++answered;
    // A click counts here only if the worker is held at the gate at that very moment, which shows
    // that the window answers during the run and not just after it.
    if (ui.DecodeRunning() && gate.ReaderWaiting()) ++answered_while_waiting;
  });
  ui.StartDecode(posting);
  EXPECT_TRUE(ui.DecodeRunning());
  std::vector<int> places;
  for (int stop = 1; stop <= 3; ++stop) {
    // Each stop must find Picture6 further right than the last one did; the first only has to get
    // past 0.
    const int before = places.empty() ? 0 : places.back();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // The worker can reach the gate before its progress has been shown, so the three
          // conditions are polled together.
          return gate.ReaderWaiting() && Child("Picture5")->isVisibleTo(&window) &&
                 Child("Picture6")->x() > before;
        },
        testing::kHangGuardMs))
        << "stop " << stop;
    places.push_back(Child("Picture6")->x());
    // A click that goes through the event loop, as the user's does.
    QTimer::singleShot(0, about, &QAction::trigger);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == stop; }, testing::kHangGuardMs));
    // Allow takes the total let through so far, not an addition: after stop 1 it is half the file.
    // The division rounds down, so four quarters can fall up to 3 bytes short of the end (10 / 4 *
    // 4 is 8), and AllowAll lets the rest through.
    gate.Allow(size / 4 * (stop + 1));
  }
  gate.AllowAll();
  WaitForDecode();
  EXPECT_FALSE(gate.TimedOut());
  EXPECT_EQ(answered_while_waiting, 3);
  EXPECT_EQ(FileSize(tmp.File("large.bin")), static_cast<std::int64_t>(mib << 20));
  EXPECT_EQ(Child<QListWidget>("List3")->item(0)->text(), "large.bin");
  EXPECT_FALSE(Child("Picture5")->isVisibleTo(&window));
}

TEST_F(DecodeUiTest, ClosingTheWindowDuringADecodeStopsItAndLeavesNoHalfMadeFile) {
  const std::string posting = WriteLargePosting(tmp.File("large.txt"), 16);
  // The run is held halfway through its data when the window is closed.
  testing::ByteGate gate;
  gate.Allow(static_cast<std::uint64_t>(FileSize(posting)) / 2);
  ui.SetSourceOpener(testing::GatedSource::Opener(gate));
  window.show();
  ui.StartDecode(posting);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.ReaderWaiting(); }, testing::kHangGuardMs));
  ASSERT_TRUE(ui.DecodeRunning());
  window.close();
  // Closing during a run only asks it to stop.
  EXPECT_TRUE(window.isVisible());  // not before the run has stopped
  // The worker is blocked on its input and cannot end until the gate opens, so this has to come
  // after close() and before the wait.
  gate.AllowAll();
  WaitForDecode();
  EXPECT_FALSE(gate.TimedOut());
  // Lets a close that was queued at the run's end take place before the window is looked at.
  QCoreApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(tmp.path())) {
    if (e.path().filename() != "app") names.push_back(e.path().filename().string());
  }
  // Neither large.bin nor a partial file under another name may remain beside the posting.
  EXPECT_EQ(names, std::vector<std::string>{"large.txt"});
}

// A run that wrote many files fills List3 a slice per event-loop turn, in name order: a click
// that comes meanwhile is answered between two slices, not after the last.
TEST_F(DecodeUiTest, ALongListOfDecodedFilesFillsInSlicesWhileTheWindowAnswers) {
  // Two full slices and a rest of 88, so both a full and a short last slice are seen.
  const int n = 2 * static_cast<int>(kEntriesPerTurn) + 88;
  std::string message =
      "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n";
  // The parts are written from the highest number down, so the rising order checked at the end
  // cannot simply come from the posting.
  for (int i = n - 1; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d.bin", i);
    message += std::string("--XX\r\nContent-Type: application/octet-stream; name=\"") + name +
               "\"\r\nContent-Transfer-Encoding: base64\r\n\r\nYWJj\r\n";
  }
  message += "--XX--\r\n";
  WriteFile(tmp.File("many.mim"), message);
  auto* list = Child<QListWidget>("List3");
  ASSERT_NE(list, nullptr);
  std::vector<int> added;   // rows per insertion
  int count_at_click = -1;  // the list's length when the click was answered
  QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                   [&](const QModelIndex&, int first, int last) {
                     // Both ends are included: rows 0 to 87 make 88. A slice has to go in as one
                     // insertion for the counts below to fit.
                     added.push_back(last - first + 1);
                     if (added.size() == 1) {
                       // The user's click, queued while the first slice goes in.
                       QMetaObject::invokeMethod(
                           list, [&] { count_at_click = list->count(); }, Qt::QueuedConnection);
                     }
                   });
  ui.StartDecode(tmp.File("many.mim"));
  // The run can be over while slices are still going in, so the end of the run alone is not enough
  // to wait for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.DecodeRunning() && list->count() == n; },
                              testing::kHangGuardMs));
  EXPECT_EQ(added, (std::vector<int>{static_cast<int>(kEntriesPerTurn),
                                     static_cast<int>(kEntriesPerTurn), 88}));
  // Exactly one slice: the queued call ran after the first insertion and before the second. It
  // would be n if the list were filled in one turn, and -1 if the call never ran.
  EXPECT_EQ(count_at_click, static_cast<int>(kEntriesPerTurn));
  for (int i = 0; i < n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d.bin", i);
    ASSERT_EQ(list->item(i)->text().toStdString(), name) << i;
  }
}

}  // namespace
}  // namespace mimkelv
