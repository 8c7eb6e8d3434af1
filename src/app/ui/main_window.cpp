/*
 * Builds the main window in code and turns its events into calls: numbered options and dropped
 * files go to the dispatcher, create panel steps to the wizard, and requests for other subsystems
 * to routes_. Controls are found by object name in several methods, so a renamed control loses its
 * behaviour. The dispatcher and the wizard arrive after construction, so handlers test for them
 * when they run. eventFilter adds what the plain widgets lack, hover colours and clicks on labels.
 * Places are given in twips and converted to pixels by Px and TwipsRect.
 */
#include "app/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "app/app_texts.h"
#include "app/help_actions.h"
#include "app/main_controls.h"
#include "app/startup.h"
#include "app/ui/about_box.h"
#include "app/ui/artwork.h"
#include "app/ui/other_programs_window.h"
#include "app/ui/star_panel.h"
#include "core/create_panel_actions.h"
#include "widgets/directory_list.h"
#include "widgets/drive_list.h"
#include "widgets/eliding_label.h"
#include "widgets/twips.h"
#include "widgets/wrapping_radio_button.h"

namespace mimkelv {
namespace {

// The window's frame around its client area, as the fixed window size counts it (twips).
constexpr int kFrameTwips = 120;
constexpr int kCaptionTwips = 285;
constexpr int kMenuBarTwips = 285;
constexpr int kSplashMs = 3000;

struct OptionPlace {
  int button_left, button_top, label_left, label_top;
  const char* caption;
};
// Entry 0 is a filler, so that the index is the option's number; BuildOptionPanel starts at 1.
constexpr OptionPlace kOptionPlaces[7] = {
    {0, 0, 0, 0, ""},
    {120, 720, 390, 720, texts::kOption1NoFile},
    {240, 1000, 525, 1030, texts::kOption2NoFile},
    {640, 1320, 900, 1335, texts::kOption3Caption},
    {120, 1800, 390, 1830, texts::kOption4Caption},
    {2520, 1800, 2790, 1830, texts::kOption5Caption},
    {640, 1560, 900, 1590, texts::kOption6Caption},
};

// The client area paints the window's background picture.
class FormSurface : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    // Drawn again only when the size changes; a pixmap not yet made measures 0 by 0, which makes
    // the first paint draw it.
    if (picture_.size() != size()) picture_ = WindowBackgroundPicture(size());
    QPainter(this).drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
};

// In a main window Enter does not reach a default button by itself: the create panel takes the
// Enter that its boxes pass on and presses its default button, as a dialog would.
class CreatePanelSurface : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Presses the first button found that is both default and enabled. With none, or for another
  // key, the event goes on to the base class. MakeNextDefault decides which button carries the
  // default mark.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      for (auto* b : findChildren<QPushButton*>()) {
        if (b->isDefault() && b->isEnabled()) {
          b->click();
          return;
        }
      }
    }
    QWidget::keyPressEvent(e);
  }
};

QColor ToQ(Rgb c) { return QColor(c.r, c.g, c.b); }

const char* ControlName(CreatePanelControl control) {
  switch (control) {
    case CreatePanelControl::kHeading:
      return main_controls::kHeading;
    case CreatePanelControl::kDirList:
      return main_controls::kDirList;
    case CreatePanelControl::kDriveList:
      return main_controls::kDriveList;
    case CreatePanelControl::kNext:
      return main_controls::kNext;
    case CreatePanelControl::kCancel:
      return main_controls::kCancel;
  }
  return main_controls::kNext;
}

void SetForeground(QWidget* w, QColor c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

}  // namespace

// The order of the steps counts. The form comes first, as the parent of the panels; the splash
// label is made after them and so lies over them; ApplyWindowSize comes last, because it looks up
// the xpth action and measures the menu bar, both set up in BuildMenus. The four references are
// kept and must outlive the window.
MainWindow::MainWindow(AppState& state, Dialogs& dialogs, Shell& shell, MainRoutes& routes)
    : QtFormView(this), state_(state), dialogs_(dialogs), shell_(shell), routes_(routes) {
  setObjectName("swit");
  setWindowTitle("ZIP Kelvora 2002");
  setWindowIcon(ProgramIcon(64));
  setAcceptDrops(true);
  form_ = new FormSurface(this);
  form_->setObjectName("form");
  // Without tracking, moves arrive only while a mouse button is held, and plain hovering would go
  // unnoticed.
  form_->setMouseTracking(true);
  form_->installEventFilter(this);
  setCentralWidget(form_);

  auto* status = MakeLabel(form_, "Label5", "", TwipsRect(0, 30, 4095, 255));
  status->setAlignment(Qt::AlignCenter);
  SetForeground(status, QColor(0, 0, 255));

  BuildOptionPanel();

  picture2_ = new QWidget(form_);
  picture2_->setObjectName("Picture2");
  picture2_->setGeometry(TwipsRect(360, 360, 3330, 1935));
  picture2_->hide();

  BuildCreatePanel();
  BuildMenus();

  picture3_ = new QLabel(form_);
  picture3_->setObjectName("Picture3");
  const QPixmap splash = SplashPicture(QSize(Px(3855), Px(2414)));
  picture3_->setPixmap(splash);
  picture3_->setGeometry(QRect(QPoint(0, 0), splash.size()));
  picture3_->hide();

  ApplyWindowSize();
}

MainWindow::~MainWindow() = default;

QLabel* MainWindow::MakeLabel(QWidget* parent, const char* name, const QString& text,
                              QRect geometry) {
  // Paths and names can be longer than a label: they lose their middle, never their ends.
  auto* l = new ElidingLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(geometry);
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}

void MainWindow::BuildOptionPanel() {
  picture1_ = new StarPanel(kMainStarField, 10, form_);
  picture1_->setObjectName("Picture1");
  picture1_->setGeometry(TwipsRect(240, 240, 3615, 2174));
  picture1_->setMouseTracking(true);
  picture1_->installEventFilter(this);

  auto* label3 = MakeLabel(picture1_, "Label3", "", TwipsRect(0, 0, 3495, 240));
  label3->setAlignment(Qt::AlignCenter);
  SetForeground(label3, QColor(0, 255, 0));

  QFont title_font = font();
  title_font.setPointSizeF(14);
  title_font.setBold(true);
  title_font.setItalic(true);
  // Two copies 15 twips apart: the upper one darker, which gives the title its shadow.
  struct Title {
    const char* name;
    int left, top;
    QColor colour;
    const char* text;
    bool shown;
  } titles[] = {
      {"Label7(1)", 30, 225, QColor(192, 192, 0), "ZIP Kelvora 2003", true},
      {"Label7(0)", 15, 240, QColor(255, 255, 0), "ZIP Kelvora 2003", true},
      {"Label15(1)", 30, 225, QColor(192, 192, 0), "Kelvora Pro 2003", false},
      {"Label15(0)", 15, 240, QColor(255, 255, 0), "Kelvora Pro 2003", false},
  };
  // The darker copy of each pair is made first, so the bright one is stacked over it. Both pairs
  // take the same spot, and only the first pair is visible at the start.
  for (const Title& t : titles) {
    auto* l = MakeLabel(picture1_, t.name, t.text, TwipsRect(t.left, t.top, 3555, 420));
    l->setFont(title_font);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetForeground(l, t.colour);
    l->setVisible(t.shown);
  }

  QFont small = font();
  small.setPointSizeF(7.5);
  auto* label8 = MakeLabel(picture1_, "Label8", "", TwipsRect(30, 540, 3555, 180));
  label8->setFont(small);
  label8->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SetForeground(label8, QColor(192, 192, 192));
  label8->setMouseTracking(true);
  label8->installEventFilter(this);

  QFont option_font = font();
  option_font.setPointSizeF(8);
  // An option is a radio button plus a separate label beside it. The button reports through its
  // clicked signal and the label through eventFilter, and either way Run gets the option's number.
  for (int i = 1; i <= 6; ++i) {
    const OptionPlace& place = kOptionPlaces[i];
    const Rgb colour = OptionColours(i).normal;
    auto* button = new QRadioButton(picture1_);
    button->setObjectName(QString::fromStdString(main_controls::OptName(i)));
    button->setGeometry(TwipsRect(place.button_left, place.button_top, 195, 195));
    button->setAutoFillBackground(true);
    QPalette bp = button->palette();
    bp.setColor(QPalette::Window, ToQ(colour));
    button->setPalette(bp);
    button->setMouseTracking(true);
    button->installEventFilter(this);
    // The signal is clicked, not toggled: it does not fire when code sets the check mark, so
    // clearing the choice from code starts nothing.
    connect(button, &QRadioButton::clicked, this, [this, i] { Run(i); });

    // The label takes what is left of the panel's 3615 twips: option 5 has its label at 2790 and
    // gets a width of 825.
    auto* label =
        MakeLabel(picture1_, main_controls::AptName(i).c_str(), place.caption,
                  TwipsRect(place.label_left, place.label_top, 3615 - place.label_left, 255));
    QFont f = option_font;
    if (i == 1) {
      f.setPointSizeF(9.75);
      f.setBold(true);
    }
    label->setFont(f);
    SetForeground(label, ToQ(colour));
    label->setMouseTracking(true);
    label->installEventFilter(this);
    label->setCursor(Qt::PointingHandCursor);
    // Option 3 is made with the others, so it can be found by name, but stays hidden until
    // something shows it.
    if (i == 3) {
      button->hide();
      label->hide();
    }
  }
  // Outside the visible area; selecting it clears the six options so any can be chosen again.
  auto* option1 = new QRadioButton(picture1_);
  // It has to share the parent of the six, because Qt lets only one radio button under a parent be
  // checked. No handler is connected to it, so checking it runs nothing.
  option1->setObjectName("Option1");
  option1->setGeometry(TwipsRect(4000, 4000, 195, 195));

  image2_ = new QLabel(picture1_);
  image2_->setObjectName("Image2");
  image2_->setGeometry(TwipsRect(120, 1440, 420, 300));
  image2_->setPixmap(PicturesIcon(image2_->size()));
  image2_->setToolTip(texts::kMenuMpics);
  image1_ = new QLabel(picture1_);
  image1_->setObjectName("Image1");
  image1_->setGeometry(TwipsRect(3090, 1440, 300, 300));
  image1_->setPixmap(FavoritesIcon(image1_->size()));
  image1_->setToolTip(texts::kMenuOfpl);
  for (QLabel* image : {image1_, image2_}) {
    // The pressed border is drawn in the label's text colour: white, to show on the black panel.
    QPalette ip = image->palette();
    ip.setColor(QPalette::WindowText, QColor(255, 255, 255));
    image->setPalette(ip);
    image->setAlignment(Qt::AlignCenter);
    image->installEventFilter(this);
    image->setCursor(Qt::PointingHandCursor);
  }
  BuildProgressStrip();
  picture1_->SetRunning(true);
}

// The bar works by uncovering: the light strip lies under a black cover, its child, which slides
// to the right and leaves the light part showing on the left. The cover is taller than the strip,
// but a child is clipped to its parent.
void MainWindow::BuildProgressStrip() {
  picture5_ = new QWidget(picture1_);
  picture5_->setObjectName("Picture5");
  picture5_->setGeometry(TwipsRect(0, 2040, kProgressStripWidthTwips, 30));
  picture5_->setAutoFillBackground(true);
  QPalette light = picture5_->palette();
  light.setColor(QPalette::Window, QColor(224, 224, 224));
  picture5_->setPalette(light);
  picture6_ = new QWidget(picture5_);
  picture6_->setObjectName("Picture6");
  picture6_->setGeometry(TwipsRect(0, 0, 5295, 255));
  picture6_->setAutoFillBackground(true);
  QPalette dark = picture6_->palette();
  dark.setColor(QPalette::Window, Qt::black);
  picture6_->setPalette(dark);
  picture5_->hide();
}

void MainWindow::ShowProgressStrip(bool shown) { picture5_->setVisible(shown); }

// At 0 the cover starts at the strip's left edge and no light shows there; at 1000 the leftmost
// 1000 twips are light.
void MainWindow::SetProgressLeft(int twips) { picture6_->move(Px(twips), 0); }

void MainWindow::SetFileLabel(const std::string& text) { SetText(main_controls::kFileLabel, text); }
void MainWindow::SetStatusLine(const std::string& text) {
  SetText(main_controls::kStatusLine, text);
}
void MainWindow::ShowOptionPanel() { SetVisible(main_controls::kOptionPanel, true); }
void MainWindow::ClearMainOptions() { SetChecked(main_controls::kNoOption, true); }

void MainWindow::ShowCreatePanel(bool shown) { SetVisible(main_controls::kCreatePanel, shown); }
void MainWindow::ShowOptionFrame(bool shown) { SetVisible(main_controls::kOptionFrame, shown); }
void MainWindow::ShowEncodingFrame(bool shown) { SetVisible(main_controls::kEncodingFrame, shown); }
void MainWindow::ClearOptionChoice(int i) { SetChecked(main_controls::OptiName(i), false); }

std::string MainWindow::EncodingChoiceCaption(int i) const {
  return Text(main_controls::EncodingChoiceName(i));
}

void MainWindow::SetEncodingChoiceCaption(int i, const std::string& caption) {
  const QString name = QString::fromStdString(main_controls::EncodingChoiceName(i));
  if (auto* b = findChild<WrappingRadioButton*>(name)) {
    b->SetCaption(QString::fromStdString(caption));
  } else {
    SetText(main_controls::EncodingChoiceName(i), caption);
  }
}

void MainWindow::ClearEncodingChoice(int i) {
  SetChecked(main_controls::EncodingChoiceName(i), false);
}
void MainWindow::SetHeading(const std::string& text) { SetText(main_controls::kHeading, text); }
std::string MainWindow::StepText() const { return Text(main_controls::kStepText); }
void MainWindow::SetStep(CreateStep step, const std::string& text) {
  step_ = step;
  SetText(main_controls::kStepText, text);
}
void MainWindow::SetNextCaption(const std::string& caption) {
  SetText(main_controls::kNext, caption);
}
void MainWindow::FocusNext() { SetFocus(main_controls::kNext); }

void MainWindow::MakeNextDefault() {
  const QWidget* next = FindWidget(main_controls::kNext);
  // The mark is set or cleared on every button in the panel, not just set on Next, so that at most
  // one default is left for the panel's Enter handling to find.
  for (auto* b : picture4_->findChildren<QPushButton*>()) b->setDefault(b == next);
}

std::string MainWindow::DirectoryPath() const { return Path(main_controls::kDirList); }

int MainWindow::ControlTop(CreatePanelControl control) const { return Top(ControlName(control)); }

void MainWindow::PlaceControl(CreatePanelControl control, int left, int top) {
  Move(ControlName(control), left, top);
}

// The handlers that use create_actions_ ask here first. Without a wizard, a build with assertions
// stops at once; otherwise the error is logged and the click is dropped.
bool MainWindow::Wizard() const {
  if (create_actions_) return true;
  qCritical("The create panel was given no wizard");
  Q_ASSERT_X(false, "MainWindow", "the create panel has no wizard");
  return false;
}

void MainWindow::SetCreatePanelActions(CreatePanelActions* actions) {
  create_actions_ = actions;
  // A directory shown before the wizard came is its starting directory.
  if (actions && !dir1_->path().isEmpty()) actions->DirectoryChanged(dir1_->path().toStdString());
}

// Builds the controls once for all steps; PlaceControl then moves those a step needs into view.
// The panel takes the same rectangle as the option panel and is made after it, so it covers that
// panel when shown. The encoding frame is a child of the option frame and lies over its buttons,
// so it can be seen only while the option frame is shown too.
void MainWindow::BuildCreatePanel() {
  picture4_ = new CreatePanelSurface(form_);
  QWidget* picture4 = picture4_;
  picture4->setObjectName("Picture4");
  picture4->setGeometry(TwipsRect(240, 240, 3615, 2174));
  picture4->setAutoFillBackground(true);
  QPalette pp = picture4->palette();
  pp.setColor(QPalette::Window, QColor(192, 192, 192));
  picture4->setPalette(pp);
  picture4->hide();

  // Controls a step does not use wait out of view, beyond the panel's right edge.
  constexpr int kAway = 5000;
  auto* heading =
      MakeLabel(picture4, "Label2", texts::kZipHeading, TwipsRect(kAway, 30, 3400, 240));
  QFont hf = heading->font();
  hf.setBold(true);
  hf.setItalic(true);
  hf.setUnderline(true);
  heading->setFont(hf);
  SetForeground(heading, QColor(0, 0, 128));
  auto* step = MakeLabel(picture4, "Label4", "", TwipsRect(120, 300, 3400, 380));
  step->setWordWrap(true);
  auto* dir1 = dir1_ = new DirectoryList(picture4);
  dir1->setObjectName("Dir1");
  dir1->setGeometry(TwipsRect(kAway, 700, 2535, 975));
  auto* drive1 = new DriveList(picture4);
  drive1->setObjectName("Drive1");
  drive1->setGeometry(TwipsRect(kAway, 1720, 2535, 315));
  // A change of drive goes to the directory list, and it is that list's pathChanged signal that
  // tells the wizard; the drive list has no link of its own to the wizard.
  connect(drive1, &DriveList::driveChanged, dir1, &DirectoryList::setPath);
  connect(dir1, &DirectoryList::pathChanged, this, [this](const QString& path) {
    if (Wizard()) create_actions_->DirectoryChanged(path.toStdString());
  });
  auto* next = new QPushButton(texts::kNextCaption, picture4);
  next->setObjectName("Command1");
  next->setGeometry(TwipsRect(kAway, 960, 780, 375));
  auto* cancel = new QPushButton(texts::kCancelCaption, picture4);
  cancel->setObjectName("Command2");
  cancel->setGeometry(TwipsRect(kAway, 1680, 780, 375));
  connect(next, &QPushButton::clicked, this, [this] {
    if (Wizard()) create_actions_->Next();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (Wizard()) create_actions_->Cancel();
  });

  auto* frame1 = new QGroupBox(picture4);
  frame1->setObjectName("Frame1");
  frame1->setGeometry(TwipsRect(90, 0, 3375, 2055));
  frame1->setAutoFillBackground(true);
  frame1->hide();
  struct Choice {
    const char* name;
    const char* caption;
    int top;
  } opti[] = {
      {"Opti(1)", texts::kOpti1Caption, 240},  {"Opti(2)", texts::kOpti2Caption, 600},
      {"Opti(5)", texts::kOpti5Caption, 1080}, {"Opti(3)", "", 1380},
      {"Opti(4)", texts::kOpti4Caption, 1680},
  };
  for (const Choice& c : opti) {
    // Opti(2)'s caption is longer than the frame is wide and wraps onto the two lines its height
    // has room for; a caption that does not fit its one line (Opti(5), made narrower when the
    // options are cleared) takes a smaller font.
    auto* b = new WrappingRadioButton(c.caption, frame1);
    b->setObjectName(c.name);
    // The name is made a std::string so that text is compared, not addresses. At 435 twips high,
    // Opti(2) ends at 1035, just above Opti(5) at 1080.
    b->setGeometry(TwipsRect(120, c.top, 3135, c.name == std::string("Opti(2)") ? 435 : 285));
    b->FitCaption(6);
    // The digit sits at position 5 of the name, so "Opti(3)" gives 3; for the encoding buttons
    // below it is position 8, so "Option2(4)" gives 4. Both hold for a single digit only.
    const int index = c.name[5] - '0';
    connect(b, &QRadioButton::clicked, this, [this, index] {
      if (Wizard()) create_actions_->ChooseOption(index);
    });
  }

  auto* frame2 = new QGroupBox(frame1);
  frame2->setObjectName("Frame2");
  frame2->setGeometry(TwipsRect(120, 120, 3135, 1815));
  frame2->setAutoFillBackground(true);
  frame2->hide();
  Choice encodings[] = {
      {"Option2(0)", texts::kOption2_0Caption, 180},
      {"Option2(1)", texts::kOption2_1Caption, 540},
      {"Option2(2)", texts::kOption2_2Caption, 900},
      {"Option2(4)", texts::kOption2_4Caption, 1260},
  };
  for (const Choice& c : encodings) {
    // The HTX and PICS variants' captions are longer: they take a smaller font where they must.
    auto* b = new WrappingRadioButton(c.caption, frame2);
    b->setObjectName(c.name);
    b->setGeometry(TwipsRect(120, c.top, 2895, 285));
    b->FitCaption(6);
    const int index = c.name[8] - '0';
    connect(b, &QRadioButton::clicked, this,
            [this, index] { routes_.ChooseEncodingOption(index); });
  }
  // This button and Option5 look like choices but act as commands: a click goes straight to the
  // dispatcher, not to the wizard.
  auto* option4 = new QRadioButton(texts::kOption4CancelCaption, frame2);
  option4->setObjectName("Option4");
  option4->setGeometry(TwipsRect(2040, 1500, 975, 285));
  connect(option4, &QRadioButton::clicked, this, [this] {
    if (dispatcher_) dispatcher_->CancelEncodingFrame();
  });
  auto* option5 = new QRadioButton(texts::kOption5BackCaption, frame2);
  option5->setObjectName("Option5");
  option5->setGeometry(TwipsRect(120, 1500, 1905, 285));
  connect(option5, &QRadioButton::clicked, this, [this] {
    if (dispatcher_) dispatcher_->BackToOptionFrame();
  });
  // The members are set and the filters installed only now, with all the controls made:
  // FollowCreateFrames reads both frames and looks up the step buttons, so an earlier show or hide
  // would reach it with the panel half built.
  frame1_ = frame1;
  frame2_ = frame2;
  frame1->installEventFilter(this);
  frame2->installEventFilter(this);
}

// Called by eventFilter whenever either frame is shown or hidden. It goes by isHidden, which tells
// of the frame itself whatever the state of the panel around it, so the result is right even
// before the panel is shown.
void MainWindow::FollowCreateFrames() {
  // What a shown frame covers takes no focus, so Tab never stops on a control the user cannot
  // see; and while the option frame shows, the step buttons (placed for the steps, wider than
  // the frame) wait hidden instead of poking out past its edge.
  const bool encoding = !frame2_->isHidden();
  // Direct children only, so that the buttons inside the encoding frame keep their focus while
  // those beneath it lose theirs.
  for (QRadioButton* b : frame1_->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
    b->setFocusPolicy(encoding ? Qt::NoFocus : Qt::StrongFocus);
  }
  for (const char* name : {"Command1", "Command2"}) {
    picture4_->findChild<QWidget*>(name)->setVisible(frame1_->isHidden());
  }
}

void MainWindow::BuildMenus() {
  auto add_menu = [this](const char* name, const QString& title) {
    QMenu* m = menuBar()->addMenu(title);
    m->setObjectName(name);
    return m;
  };
  auto add_item = [this](QMenu* menu, const char* name, const QString& text, QKeySequence key,
                         auto&& action) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, action);
    return a;
  };

  QMenu* file = add_menu("fifi", texts::kMenuFile);
  add_item(file, "ope", "", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
    if (dispatcher_) dispatcher_->SelectFileToDecode();
  });
  file->addSeparator();
  add_item(file, "mpics", texts::kMenuMpics, QKeySequence(Qt::Key_F2),
           [this] { routes_.OpenPictures(); });
  add_item(file, "ofpl", texts::kMenuOfpl, QKeySequence(), [this] { routes_.OpenFavoritesList(); });
  file->addSeparator();
  // This entry goes through Run like the options on the panel: here it is option 2, and abzip
  // below is option 4.
  add_item(file, "crzip", "", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Run(2); });
  file->addSeparator();
  add_item(file, "exi", texts::kMenuExit, QKeySequence(Qt::Key_F4), [this] { close(); });

  QMenu* tutorial = add_menu("tutu", texts::kMenuTutorial);
  add_item(tutorial, "intro", texts::kMenuIntro, QKeySequence(),
           [this] { ShowIntroduction(dialogs_, state_.Edition); });
  tutorial->addSeparator();
  add_item(tutorial, "huse", texts::kMenuHowToUse, QKeySequence(),
           [this] { AskHowToUse(dialogs_, shell_, state_.Edition); });

  QMenu* xp = add_menu("xpmen", texts::kMenuXp);
  // The menu inverts the check mark itself; the size follows it.
  QAction* xpth =
      add_item(xp, "xpth", texts::kMenuXpSizing, QKeySequence(), [this] { ApplyWindowSize(); });
  xpth->setCheckable(true);

  QMenu* help = add_menu("hel", texts::kMenuHelp);
  add_item(help, "rdhlp", "", QKeySequence(Qt::Key_F1),
           [this] { OpenHelpFile(shell_, state_.Edition); });
  help->addSeparator();
  add_item(help, "mkzipdef", texts::kMenuZipDefault, QKeySequence(),
           [this] { routes_.MakeZipDefault(); });
  add_item(help, "reged", texts::kMenuEditDefaults, QKeySequence(),
           [this] { routes_.EditAssociations(); });
  help->addSeparator();
  add_item(help, "abzip", "", QKeySequence(), [this] { Run(4); });
}

void MainWindow::Run(int option) {
  if (dispatcher_) dispatcher_->RunMainOption(option);
}

// Fixes the size of both the client area and the window. Of a height of 4000 twips, for example,
// 120 + 285 + 285 = 690 go to frame, caption and menu bar, leaving 3310 for the client area. The
// window then adds the menu bar's real height, not the nominal 285 twips.
void MainWindow::ApplyWindowSize() {
  // A minimized or maximized window keeps the size the system gave it; changeEvent calls again
  // when that state changes.
  if (isMinimized() || isMaximized()) return;
  const QAction* xpth = findChild<QAction*>("xpth");
  const int height = MainWindowHeightTwips(xpth && xpth->isChecked());
  const int client_width = kMainWindowWidthTwips - kFrameTwips;
  const int client_height = height - kFrameTwips - kCaptionTwips - kMenuBarTwips;
  form_->setFixedSize(Px(client_width), Px(client_height));
  setFixedSize(Px(client_width), Px(client_height) + menuBar()->sizeHint().height());
}

void MainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) ApplyWindowSize();
}

void MainWindow::CenterOnScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->availableGeometry();
  // The frame geometry counts the title bar and borders, and move places the frame, so the window
  // is centred as a whole. The area's own x and y are added because its origin need not be 0, 0,
  // as on a second screen.
  move(area.x() + (area.width() - frameGeometry().width()) / 2,
       area.y() + (area.height() - frameGeometry().height()) / 2);
}

void MainWindow::ShowWithSplash() {
  show();
  picture3_->show();
  picture3_->raise();
  // picture3_ is the timer's context object: were it destroyed within the three seconds, the hide
  // would not be called.
  QTimer::singleShot(kSplashMs, picture3_, &QWidget::hide);
}

void MainWindow::SetStarFieldRunning(bool running) { picture1_->SetRunning(running); }

void MainWindow::ShowAboutBox() {
  // The box is kept after closing and shown again, so its texts are those of the edition at the
  // first opening.
  if (!about_) about_ = new AboutBox(EditionTable(state_.Edition), shell_, this);
  about_->show();
  about_->raise();
  about_->activateWindow();
}

AboutBox* MainWindow::About() const { return about_.data(); }

void MainWindow::ShowOtherProgramsInfo() {
  if (!info_) info_ = new OtherProgramsWindow(this);
  info_->show();
  info_->raise();
}

// Returning true ends the event here; false or the base class's answer lets the watched control
// have it. The frames are handled first, then hovering, then clicks on the option labels and the
// two pictures.
bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  // These two events follow the frame's own show and hide, even inside a hidden panel, where the
  // plain show and hide events would not come.
  if ((watched == frame1_ || watched == frame2_) &&
      (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)) {
    FollowCreateFrames();
    return false;
  }
  const QString name = watched->objectName();
  if (e->type() == QEvent::MouseMove && dispatcher_) {
    for (int i = 1; i <= 6; ++i) {
      if (name == QString::fromStdString(main_controls::OptName(i)) ||
          name == QString::fromStdString(main_controls::AptName(i))) {
        dispatcher_->HoverHighlight(i);
        return true;  // not on to the panel, which would restore the colours
      }
    }
    // Reached once the pointer is off the options. Label8 needs its own test because it covers
    // part of the panel and has the filter installed itself.
    if (watched == picture1_ || watched == form_ || name == "Label8") {
      dispatcher_->RestoreOptionColours();
      return true;
    }
    return false;
  }
  if (e->type() == QEvent::MouseButtonRelease && name.startsWith("apt(")) {
    // The digit follows the four characters "apt(", so "apt(5)" runs option 5, just as a click on
    // its button does.
    Run(name.mid(4, 1).toInt());
    return true;
  }
  if (watched == image1_ || watched == image2_) {
    auto* image = static_cast<QLabel*>(watched);
    if (e->type() == QEvent::MouseButtonPress) {
      image->setFrameStyle(QFrame::Box | QFrame::Plain);
      return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
      image->setFrameStyle(QFrame::NoFrame);
      if (watched == image2_) {
        routes_.OpenPictures();
      } else {
        routes_.OpenFavoritesList();
      }
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

namespace {

// Keeps only local files: a drop of two files and a web link gives two paths. Missing data gives
// an empty list, which both drag handlers take as nothing to accept.
std::vector<std::string> LocalPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}

}  // namespace

// Without acceptance here Qt sends no drop, so a drag that carries no local file is refused from
// the start.
void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (!LocalPaths(e->mimeData()).empty()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
  const std::vector<std::string> paths = LocalPaths(e->mimeData());
  if (paths.empty() || !dispatcher_) return;
  e->acceptProposedAction();
  dispatcher_->DropFiles(paths);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  const QAction* xpth = findChild<QAction*>("xpth");
  // The saving comes first, while the check mark can still be read from the menu; a missing action
  // counts as unchecked.
  RunExitSteps(state_, xpth && xpth->isChecked());
  e->accept();
  // Other visible top-level windows, such as the help or an open chooser, get their own close
  // events before the program is told to quit.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != this && w->isVisible()) w->close();
  }
  QCoreApplication::quit();
}

}  // namespace mimkelv
