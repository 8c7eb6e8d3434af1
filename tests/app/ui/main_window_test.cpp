/*
 * Runs a real MainWindow through start-up, mouse clicks and its typed interfaces, and checks what
 * its controls then hold. The fixture joins the window and its dispatcher over one shared
 * AppState, while dialogs, shell, routes, program control and the create panel's wizard are fakes
 * that a test can question afterwards. Each test calls Start before it touches the window, and a
 * file that start-up reads has to be written before that. Controls are then found by object name,
 * so renaming one breaks the checks at run time and not at compile time.
 */
#include "app/ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <filesystem>

#include "app/editions.h"
#include "app/startup.h"
#include "app/ui/about_box.h"
#include "app/ui/star_panel.h"
#include "core/create_panel_actions.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_main_view.h"
#include "fakes/fake_shell.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "widgets/directory_list.h"
#include "widgets/twips.h"
#include "widgets/wrapping_radio_button.h"

namespace mimkelv {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The create panel's wizard, which the archive subsystem gives the window.
class RecordingWizard : public CreatePanelActions {
 public:
  // Calls are kept as text in order of arrival, with the argument at the end, so a test can
  // compare the latest one: option 1 arrives as "ChooseOption 1".
  void ChooseOption(int i) override { calls.push_back("ChooseOption " + std::to_string(i)); }
  void Next() override { calls.push_back("Next"); }
  void Cancel() override { calls.push_back("Cancel"); }
  void DirectoryChanged(const std::string& path) override { calls.push_back("Dir " + path); }
  std::vector<std::string> calls;
};

// Members are built from top to bottom and destroyed in reverse, and the order matters: the window
// is built from the state, dialogs, shell and routes above it, and the dispatcher from the window.
// Moving one of them below its user would hand out a reference to an object that is not yet built.
class MainWindowTest : public ::testing::Test {
 protected:
  // The body runs once the members exist, so MIMKELV_APPDIR is in place for Start but not for the
  // constructors of the window and dispatcher. The working directory belongs to the whole process,
  // so it is noted here for the destructor to restore.
  MainWindowTest() : cwd_(std::filesystem::current_path()) {
    ::setenv("MIMKELV_APPDIR", tmp_.File("app").c_str(), 1);
    // The dispatcher is built from the window, so the window can only be told of the dispatcher
    // afterwards, by pointer.
    window_.SetDispatcher(&dispatcher_);
    window_.SetCreatePanelActions(&wizard_);
  }
  // This body runs before tmp_ is destroyed, so by then the process has left the temporary
  // directory if a test took it there.
  ~MainWindowTest() override { std::filesystem::current_path(cwd_); }

  // The tail is the command line, empty for a start without a file. The version defaults to that
  // of the running system; a test that needs XP behaviour passes its own.
  void Start(const std::string& tail, OsVersion os = CurrentOsVersion()) {
    RunStartup({tail, tmp_.path(), os}, state_, window_, dispatcher_, routes_);
  }
  template <typename T = QWidget>
  T* Child(const char* name) {
    // findChild searches the whole tree below the window and matches the type as well as the name.
    // A miss is recorded as a failure but null is still returned, so a caller that wants to carry
    // on must test for it.
    T* w = window_.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A place in twips inside the control's parent.
  static std::pair<int, int> Place(QWidget* w) { return {Twips(w->x()), Twips(w->y())}; }
  // Reads the colour from the palette and not from painted pixels, so it works whether or not the
  // window is on screen.
  QColor LabelColour(const char* name) {
    return Child<QLabel>(name)->palette().color(QPalette::WindowText);
  }
  // Hands the event straight to the control without moving the real pointer. sendEvent returns
  // only when the event has been handled, so a test may check the colours on the next line.
  void MoveOver(QWidget* w) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }

  // Qt needs its application object before the first widget is made and until the last one is
  // gone, so this guard stays above window_.
  testing::QtAppGuard qt_;
  TempDir tmp_;
  std::filesystem::path cwd_;
  AppState state_;
  testing::FakeDialogs dialogs_;
  testing::FakeShell shell_;
  testing::RecordingRoutes routes_;
  testing::FakeProgramControl program_;
  RecordingWizard wizard_;
  MainWindow window_{state_, dialogs_, shell_, routes_};
  MainDispatcher dispatcher_{state_, window_, routes_, program_};
};

TEST_F(MainWindowTest, ControlsSitAtTheirPlaces) {
  // No file is selected after an empty command line; the places, captions and colours below belong
  // to that state.
  Start("");
  struct Case {
    const char* name;
    int left, top;
  } cases[] = {
      {"Picture1", 240, 240}, {"Picture2", 360, 360}, {"Picture4", 240, 240}, {"Frame1", 90, 0},
      {"Frame2", 120, 120},   {"Label5", 0, 30},      {"Label3", 0, 0},       {"Image2", 120, 1440},
      {"Image1", 3090, 1440}, {"Opt(1)", 120, 720},   {"apt(1)", 390, 720},   {"Opt(2)", 240, 1005},
      {"apt(2)", 525, 1035},  {"Opt(3)", 645, 1320},  {"apt(3)", 900, 1335},  {"Opt(4)", 120, 1800},
      {"apt(4)", 390, 1830},  {"Opt(5)", 2520, 1800}, {"apt(5)", 2790, 1830}, {"Opt(6)", 645, 1560},
      {"apt(6)", 900, 1590},  {"Label7(0)", 30, 240},
  };
  for (const auto& c : cases) {
    QWidget* w = Child(c.name);
    // Child has already recorded the failure; going on lets the other controls be checked in the
    // same run.
    if (!w) continue;
    // Places round to whole pixels of 15 twips.
    EXPECT_NEAR(Place(w).first, c.left, 7) << c.name;
    // A tolerance of 7 twips is under half a pixel, so a control that is one pixel out of place
    // still fails.
    EXPECT_NEAR(Place(w).second, c.top, 7) << c.name;
  }
  EXPECT_EQ(Child("Picture1")->size(), QSize(Px(3615), Px(2174)));
  EXPECT_EQ(Child("Picture2")->size(), QSize(Px(3330), Px(1935)));
  // isVisibleTo asks whether the control would show if the window did, so the answer does not
  // depend on the window being on screen.
  EXPECT_TRUE(Child("Picture1")->isVisibleTo(&window_));
  for (const char* hidden : {"Picture2", "Picture4", "Frame1", "Frame2", "Opt(3)", "apt(3)"}) {
    // isHidden looks at the control's own flag and not at its parents. Opt(3) and apt(3) are
    // hidden because no file is selected; FileFromTheCommandLineSelectsIt sees apt(3) appear.
    EXPECT_TRUE(Child(hidden)->isHidden()) << hidden;
  }
  EXPECT_EQ(window_.windowTitle(), "MIM Kelvora 2003");
  EXPECT_EQ(Child<QLabel>("Label7(0)")->text(), "MIM Kelvora 2003 ");
  EXPECT_FALSE(Child<QLabel>("Label8")->text().isEmpty());
  EXPECT_EQ(LabelColour("Label7(0)"), QColor(255, 255, 0));
  EXPECT_EQ(LabelColour("Label7(1)"), QColor(192, 192, 0));
  EXPECT_EQ(LabelColour("Label5"), QColor(0, 0, 255));
  EXPECT_EQ(LabelColour("Label3"), QColor(0, 255, 0));
  EXPECT_EQ(LabelColour("apt(1)"), QColor(0, 192, 0));
  EXPECT_EQ(LabelColour("apt(2)"), QColor(255, 0, 0));
  EXPECT_EQ(Child<QLabel>("apt(1)")->font().pointSizeF(), 9.75);
  EXPECT_TRUE(Child<QLabel>("apt(1)")->font().bold());
  EXPECT_EQ(Child<QRadioButton>("Opt(4)")->palette().color(QPalette::Window), QColor(255, 255, 0));
}

// What other subsystems tell the main window through its typed parts lands on its real controls.
TEST_F(MainWindowTest, ThePartsOtherSubsystemsUseActOnTheRealControls) {
  Start("");
  window_.show();
  // The focus check further down needs a window on screen, since a control in a window that is not
  // shown does not hold the keyboard focus.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  MainWindowParts& parts = window_;
  parts.SetFileLabel("/mail/post.mim");
  EXPECT_EQ(Child<QLabel>("Label3")->text(), "/mail/post.mim");
  parts.SetStatusLine("holiday.bin: part 2 of 5 missing");
  EXPECT_EQ(Child<QLabel>("Label5")->text(), "holiday.bin: part 2 of 5 missing");
  // Hidden by hand first, so that ShowOptionPanel has a change to make.
  Child("Picture1")->hide();
  parts.ShowOptionPanel();
  EXPECT_FALSE(Child("Picture1")->isHidden());
  parts.SetStarFieldRunning(false);
  EXPECT_FALSE(window_.OptionPanel()->Running());
  parts.SetStarFieldRunning(true);
  EXPECT_TRUE(window_.OptionPanel()->Running());
  Child<QRadioButton>("Opt(2)")->setChecked(true);
  parts.ClearMainOptions();
  // Cleared means that Option1 holds the check, not that no button does.
  EXPECT_TRUE(Child<QRadioButton>("Option1")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>("Opt(2)")->isChecked());
  parts.ShowProgressStrip(true);
  EXPECT_FALSE(Child("Picture5")->isHidden());
  parts.SetProgressLeft(1845);
  // The strip is placed in twips but the control reports pixels: 1845 twips at 15 to the pixel is
  // x = 123.
  EXPECT_EQ(Child("Picture6")->x(), Px(1845));
  parts.ShowProgressStrip(false);
  EXPECT_TRUE(Child("Picture5")->isHidden());

  CreatePanelParts& panel = parts.CreatePanel();
  panel.ShowCreatePanel(true);
  panel.ShowOptionFrame(true);
  panel.ShowEncodingFrame(true);
  for (const char* frame : {"Picture4", "Frame1", "Frame2"}) {
    EXPECT_FALSE(Child(frame)->isHidden()) << frame;
  }
  // Radio buttons are exclusive by default, and Qt ignores setChecked(false) on the checked button
  // of such a group. A clear that did no more than that would fail here.
  Child<QRadioButton>("Opti(3)")->setChecked(true);
  panel.ClearOptionChoice(3);
  EXPECT_FALSE(Child<QRadioButton>("Opti(3)")->isChecked());
  EXPECT_EQ(panel.EncodingChoiceCaption(2), "Create an XXEncoded file");
  panel.SetEncodingChoiceCaption(4, "Explain to me these 3 options");
  EXPECT_EQ(Child<QRadioButton>("Option2(4)")->text(), "Explain to me these 3 options");
  EXPECT_EQ(panel.EncodingChoiceCaption(4), "Explain to me these 3 options");
  Child<QRadioButton>("Option2(1)")->setChecked(true);
  panel.ClearEncodingChoice(1);
  EXPECT_FALSE(Child<QRadioButton>("Option2(1)")->isChecked());
  panel.ShowEncodingFrame(false);
  panel.ShowOptionFrame(false);
  EXPECT_TRUE(Child("Frame2")->isHidden());
  EXPECT_TRUE(Child("Frame1")->isHidden());

  panel.SetHeading("Creating an HTX multi-page file");
  EXPECT_EQ(Child<QLabel>("Label2")->text(), "Creating an HTX multi-page file");
  // The step and its text are set in one call and read back separately, through Step and StepText.
  panel.SetStep(CreateStep::kName,
                "Step Two - Type in a name for the new ZIP file you wish to create");
  EXPECT_EQ(panel.Step(), CreateStep::kName);
  EXPECT_EQ(Child<QLabel>("Label4")->text(),
            "Step Two - Type in a name for the new ZIP file you wish to create");
  EXPECT_EQ(panel.StepText(), "Step Two - Type in a name for the new ZIP file you wish to create");
  panel.SetNextCaption("&Finish");
  EXPECT_EQ(Child<QPushButton>("Command1")->text(), "&Finish");
  // The default is given to Command2 first, so the check proves that MakeNextDefault moves it and
  // takes it away from there.
  Child<QPushButton>("Command2")->setDefault(true);
  panel.MakeNextDefault();
  EXPECT_TRUE(Child<QPushButton>("Command1")->isDefault());
  EXPECT_FALSE(Child<QPushButton>("Command2")->isDefault());
  panel.FocusNext();
  EXPECT_TRUE(Child("Command1")->hasFocus());
  // The panel keeps no path of its own to set here: DirectoryPath has to follow what the directory
  // list shows.
  Child<DirectoryList>("Dir1")->setPath(QString::fromStdString(tmp_.path()));
  EXPECT_EQ(panel.DirectoryPath(), tmp_.path());

  const struct {
    CreatePanelControl control;
    const char* name;
  } controls[] = {{CreatePanelControl::kHeading, "Label2"},
                  {CreatePanelControl::kDirList, "Dir1"},
                  {CreatePanelControl::kDriveList, "Drive1"},
                  {CreatePanelControl::kNext, "Command1"},
                  {CreatePanelControl::kCancel, "Command2"}};
  // Each control gets its own top, 300, 450, 600, 750 and 900, so a kind mapped to the wrong
  // control is noticed. All are multiples of 15, so the way through pixels and back loses nothing
  // and exact comparison works.
  int top = 300;
  for (const auto& c : controls) {
    panel.PlaceControl(c.control, 1920, top);
    EXPECT_EQ(Place(Child(c.name)), std::make_pair(1920, top)) << c.name;
    EXPECT_EQ(panel.ControlTop(c.control), top) << c.name;
    top += 150;
  }
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsShortcutsAndSeparators) {
  Start("");
  struct Item {
    const char* name;
    const char* caption;
    QKeySequence key;
  } items[] = {
      {"ope", "Select a file to decode", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"mpics",
       "Open a picture (Jpeg, Bmp, etc) or a set of pictures (.PICS file) into the built-in "
       "multi-viewer",
       QKeySequence(Qt::Key_F2)},
      {"crzip", "Select a file to encode", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {"exi", "E&xit this program", QKeySequence(Qt::Key_F4)},
      {"intro", "Introduction to this progam", QKeySequence()},
      {"rdhlp", "Help for MIM Kelvora 2003", QKeySequence(Qt::Key_F1)},
      {"abzip", "About MIM Kelvora 2003...", QKeySequence()},
  };
  for (const auto& i : items) {
    auto* a = Child<QAction>(i.name);
    if (!a) continue;
    EXPECT_EQ(a->text(), i.caption) << i.name;
    EXPECT_EQ(a->shortcut(), i.key) << i.name;
  }
  // Writes a menu as one string, each action's object name followed by a blank and each separator
  // as a bar. One comparison thus covers names, order and grouping: ope, separator, mpics gives
  // "ope |mpics".
  auto shape = [&](const char* menu) {
    QString s;
    for (QAction* a : Child<QMenu>(menu)->actions()) {
      s += a->isSeparator() ? QString("|") : a->objectName() + " ";
    }
    return s.trimmed();
  };
  EXPECT_EQ(shape("fifi"), "ope |mpics ofpl |crzip |exi");
  EXPECT_EQ(shape("hel"), "rdhlp |mkzipdef reged |abzip");
  EXPECT_EQ(shape("tutu"), "intro |huse");
  EXPECT_EQ(Child<QMenu>("fifi")->title(), "File");
  EXPECT_FALSE(Child<QMenu>("xpmen")->menuAction()->isVisible()) << "never XP here";
  EXPECT_FALSE(Child<QAction>("xpth")->isChecked());
}

TEST_F(MainWindowTest, ClickingAnOptionLabelOrButtonRunsIt) {
  Start("");
  // With no file selected, option 1 leads to the chooser. The label has to act just as its button
  // does.
  QTest::mouseClick(Child("apt(1)"), Qt::LeftButton);
  ASSERT_EQ(routes_.calls, (std::vector<std::string>{"OpenChooser"}));
  // A click aims at the middle of a control by default, which on a radio button can miss both
  // indicator and caption. The point (6, 6) lands on the indicator.
  QTest::mouseClick(Child("Opt(1)"), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(routes_.calls.size(), 2u) << "the same option again";
  // The check goes back to Option1 after each run. If Opt(1) kept it, a second click would change
  // nothing and the option could not be run twice in a row.
  EXPECT_FALSE(Child<QRadioButton>("Opt(1)")->isChecked());
  EXPECT_TRUE(Child<QRadioButton>("Option1")->isChecked());

  QTest::mouseClick(Child("apt(2)"), Qt::LeftButton);
  EXPECT_TRUE(Child("Picture4")->isVisibleTo(&window_));
  // The panel's directory list tells the wizard where it stands.
  ASSERT_FALSE(wizard_.calls.empty());
  EXPECT_EQ(wizard_.calls.back(), "Dir " + NewFilesDir(state_.AppDir));
  EXPECT_TRUE(Child("Frame2")->isVisibleTo(&window_));
  EXPECT_FALSE(window_.OptionPanel()->Running());
  // Gives the label a text of its own, so that the empty label after closing shows a real change.
  Child<QLabel>("Label5")->setText("/the/panel/directory");
  QTest::mouseClick(Child("Option4"), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_TRUE(Child("Picture4")->isHidden());
  EXPECT_EQ(Child<QLabel>("Label5")->text(), "") << "the panel's directory goes with it";
  // Closing the create panel does not by itself set the stars going again.
  EXPECT_FALSE(window_.OptionPanel()->Running());
}

TEST_F(MainWindowTest, TheOptionFrameUnderTheEncodingFrameCanBeReached) {
  Start("");
  window_.show();
  QTest::mouseClick(Child("apt(2)"), Qt::LeftButton);
  ASSERT_TRUE(Child("Frame2")->isVisibleTo(&window_));
  // Covered choices take no focus, and the step buttons wait hidden behind the frames.
  EXPECT_EQ(Child("Opti(1)")->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(Child("Command1")->isVisibleTo(&window_));
  EXPECT_FALSE(Child("Command2")->isVisibleTo(&window_));
  // Option5 leads from the encoding frame back to the option frame. Only then do the covered
  // choices accept focus and clicks.
  QTest::mouseClick(Child("Option5"), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_FALSE(Child("Frame2")->isVisibleTo(&window_));
  EXPECT_TRUE(Child("Frame1")->isVisibleTo(&window_));
  EXPECT_EQ(Child("Opti(1)")->focusPolicy(), Qt::StrongFocus);
  QTest::mouseClick(Child("Opti(1)"), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(wizard_.calls.back(), "ChooseOption 1");
  // Once the option frame goes, the step buttons are back, inside the panel.
  Child("Frame1")->hide();
  for (const char* name : {"Command1", "Command2"}) {
    QWidget* b = Child(name);
    EXPECT_TRUE(b->isVisibleTo(&window_)) << name;
    // The button's geometry is relative to its parent, so its right edge is compared with the
    // panel's width and not with a position in the window.
    EXPECT_LE(b->geometry().right(), Child("Picture4")->width()) << name;
  }
}

// Back from the encoding frame, each choice shows its whole caption: one line where it fits,
// wrapped within the button's height where it is longer.
TEST_F(MainWindowTest, EveryChoiceOfTheCreatePanelShowsItsWholeCaption) {
  Start("");
  window_.show();
  QTest::mouseClick(Child("apt(2)"), Qt::LeftButton);
  QTest::mouseClick(Child("Option5"), Qt::LeftButton, {}, QPoint(6, 6));
  ASSERT_TRUE(Child("Frame1")->isVisibleTo(&window_));
  // The captions the picture-book route gives the encoding choices are the longest.
  window_.SetEncodingChoiceCaption(1, "Make a PICS file from pictures only");
  window_.SetEncodingChoiceCaption(2, "Make an HTX file from pictures only");
  for (const char* frame : {"Frame1", "Frame2"}) {
    for (QRadioButton* b : Child(frame)->findChildren<QRadioButton*>()) {
      // A radio button without a caption has nothing that could be cut off.
      if (b->text().isEmpty()) continue;
      if (auto* wrapping = qobject_cast<WrappingRadioButton*>(b)) {
        EXPECT_TRUE(wrapping->CaptionFits()) << b->objectName().toStdString();
        // Guards against reaching a fit by shrinking the text until it cannot be read.
        EXPECT_GE(b->font().pointSizeF(), 6.0) << b->objectName().toStdString();
        continue;
      }
      // A plain radio button draws its caption on one line after the indicator and a gap, so these
      // widths together must stay within the button.
      const int indicator = b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b);
      const int spacing = b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
      EXPECT_LE(indicator + spacing + b->fontMetrics().horizontalAdvance(b->text()), b->width())
          << b->objectName().toStdString() << " cut off: " << b->text().toStdString();
    }
  }
  EXPECT_EQ(Child<QRadioButton>("Opti(2)")->text(),
            "Create a PICS or HTX file of pictures and/or html documents");
}

TEST_F(MainWindowTest, HoverHighlightsTheLabelUnderTheMouse) {
  Start("");
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  MoveOver(Child("apt(2)"));
  EXPECT_EQ(LabelColour("apt(2)"), QColor(255, 192, 192));
  EXPECT_EQ(LabelColour("apt(1)"), QColor(0, 192, 0));
  // Hovering over a button lights the label beside it, and the label lit before must return to its
  // own colour: at most one is lit at a time.
  MoveOver(Child("Opt(5)"));
  EXPECT_EQ(LabelColour("apt(5)"), QColor(255, 255, 255));
  EXPECT_EQ(LabelColour("apt(2)"), QColor(255, 0, 0));
  // A control that belongs to no option takes the highlight away.
  MoveOver(Child("Label8"));
  EXPECT_EQ(LabelColour("apt(5)"), QColor(192, 192, 192));
  MoveOver(Child("apt(6)"));
  // So does the bare panel behind the labels. First apt(6) is lit, so that there is a highlight to
  // lose.
  MoveOver(Child("Picture1"));
  EXPECT_EQ(LabelColour("apt(6)"), QColor(192, 192, 192));
}

TEST_F(MainWindowTest, ImagesShowAVisibleBorderWhilePressed) {
  Start("");
  window_.show();
  for (const char* name : {"Image1", "Image2"}) {
    auto* image = Child<QLabel>(name);
    // Press and release are sent apart because the border exists only between them; a full click
    // would have removed it before the check.
    QTest::mousePress(image, Qt::LeftButton);
    EXPECT_EQ(image->frameShape(), QFrame::Box);
    // White on the black panel, not black on black.
    EXPECT_EQ(image->grab().toImage().pixelColor(0, 0), QColor(255, 255, 255)) << name;
    QTest::mouseRelease(image, Qt::LeftButton);
    EXPECT_EQ(image->frameShape(), QFrame::NoFrame);
  }
}

TEST_F(MainWindowTest, WindowHeightFollowsXpSizing) {
  // The setting is read during start-up, so the file must be there before Start.
  std::filesystem::create_directories(tmp_.File("app"));
  WriteFile(tmp_.File("app/xpswitch.ini"), "a$\r\n");
  Start("", OsVersion{2, 5, 1});
  EXPECT_TRUE(Child<QAction>("xpth")->isChecked());
  const int tall = window_.centralWidget()->height();
  // 3450 less 690 is 2760 twips, or 184 pixels. Without the check mark it is 3300 less 690, 2610
  // twips or 174 pixels, so the two sizes are ten pixels apart.
  EXPECT_EQ(tall, Px(3450 - 120 - 285 - 285));
  EXPECT_EQ(window_.centralWidget()->width(), Px(4180 - 120));
  // Triggering the action turns the check mark off, and the height must follow at once without a
  // restart.
  Child<QAction>("xpth")->trigger();
  EXPECT_FALSE(Child<QAction>("xpth")->isChecked());
  EXPECT_EQ(window_.centralWidget()->height(), Px(3300 - 120 - 285 - 285));
}

TEST_F(MainWindowTest, ClosingRewritesTheSettingsAndTheImmediateEndDoesNot) {
  std::filesystem::create_directories(tmp_.File("app"));
  WriteFile(tmp_.File("app/xpswitch.ini"), "a$\r\n");
  Start("");  // not XP: the check mark is cleared at start-up
  program_.EndProgramNow();
  EXPECT_EQ(ReadFile(tmp_.File("app/xpswitch.ini")), "a$\r\n");
  window_.show();
  // close() delivers the close event before it returns, so the file can be read straight away. It
  // held its old text until here, so the change comes from closing.
  window_.close();
  EXPECT_EQ(ReadFile(tmp_.File("app/xpswitch.ini")), "");
}

TEST_F(MainWindowTest, FileFromTheCommandLineSelectsIt) {
  std::filesystem::create_directories(tmp_.File("x"));
  // Two bytes are enough, since the routes only record their calls and nothing here unpacks the
  // file.
  WriteFile(tmp_.File("x/a.zip"), "PK");
  Start(tmp_.File("x/a.zip"));
  EXPECT_EQ(Child<QLabel>("apt(1)")->text(), "Decode/open a.zip");
  EXPECT_EQ(Child<QLabel>("apt(2)")->text(), "Virus Scan a.zip");
  EXPECT_FALSE(Child("apt(3)")->isHidden());
  EXPECT_EQ(Child<QLabel>("Label3")->text().toStdString(), tmp_.File("x/a.zip"));
  // The order of the clicks is the order of the recorded routes: option 3 shows the listing,
  // option 1 opens the archive. With a file selected, option 1 no longer leads to the chooser.
  QTest::mouseClick(Child("apt(3)"), Qt::LeftButton);
  QTest::mouseClick(Child("apt(1)"), Qt::LeftButton);
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"ShowArchiveListing", "OpenArchiveStep"}));
  EXPECT_EQ(state_.WorkDir, state_.TempDir);
}

TEST_F(MainWindowTest, SelectAFileToDecodeOpensTheChooserWhileAFileIsSelected) {
  std::filesystem::create_directories(tmp_.File("x"));
  WriteFile(tmp_.File("x/m.mim"), "MIME");
  Start(tmp_.File("x/m.mim"));
  // The menu entry goes to the chooser even though a file is selected, unlike option 1 in the test
  // above.
  Child<QAction>("ope")->trigger();
  EXPECT_EQ(routes_.calls, (std::vector<std::string>{"OpenChooser"}));
}

TEST_F(MainWindowTest, StarsSkipWhatTheControlsPaint) {
  Start("");
  StarPanel* panel = window_.OptionPanel();
  // Stops the panel's own stepping, so the field moves only when the loop calls Step and the
  // points stay put while they are checked.
  panel->SetRunning(false);
  int drawn = 0;
  for (int tick = 0; tick < 400; ++tick) {
    panel->Step();
    for (const StarPoint& p : panel->field().points()) {
      // A skipped point is not painted in this step, so its pixel says nothing about the stars.
      if (p.skipped) continue;
      ++drawn;
      EXPECT_FALSE(panel->ChildPaintsAt(p.x, p.y)) << p.x << "," << p.y;
      EXPECT_EQ(panel->ColourAt(p.x, p.y), QColor(255, 255, 255));
    }
  }
  // Without this count the test would pass if every star were skipped. It asks for more than 2.5
  // painted stars a step on average over 400 steps.
  EXPECT_GT(drawn, 1000);
}

TEST_F(MainWindowTest, AboutBoxOpensWithoutBlocking) {
  Start("");
  QTest::mouseClick(Child("apt(4)"), Qt::LeftButton);
  AboutBox* about = window_.About();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_FALSE(about->isModal());
  // A modal box would hold the test at the first click. The second click has to bring back the
  // same object, not make another.
  QTest::mouseClick(Child("apt(4)"), Qt::LeftButton);
  EXPECT_EQ(window_.About(), about) << "one box, shown again";
}

}  // namespace
}  // namespace mimkelv
