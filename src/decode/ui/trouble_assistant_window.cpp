/*
 * Builds the trouble assistant's window and forwards its clicks and menu choices to the
 * TroubleAssistant logic. One page holds the main options, and two frames lie over it for the
 * tutorial and the further options. The constructor creates all widgets first, then the logic,
 * which gets the window as its form view, and then calls Load. The handlers look up logic_ only
 * when they run, so they can be connected before it exists.
 */
#include "decode/ui/trouble_assistant_window.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStringList>

#include "decode/trouble_texts.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

namespace t = trouble_texts;

constexpr int kInner = 8655;  // the width of texts inside a frame, in twips

// place is in pixels, so callers convert with TwipsRect first. The parent owns the label.
QLabel* AddText(const char* name, const char* text, QWidget* parent, QRect place) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(place);
  return label;
}

// Option buttons do not wrap their captions: the line breaks are put in by width.
QString Wrapped(const QString& text, const QFontMetrics& metrics, int width) {
  // Fills each line with as many words as fit. With 7 pixels a character and a width of 70, "one
  // two three" would need 91, so "three" starts a new line; "three four" needs exactly 70 and
  // stays together.
  QStringList lines;
  QString line;
  for (const QString& word : text.split(' ')) {
    const QString candidate = line.isEmpty() ? word : line + ' ' + word;
    // A word wider than the whole width gets a line of its own and is not split; the test for an
    // empty line keeps a blank line from being put before it.
    if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
      lines << line;
      line = word;
    } else {
      line = candidate;
    }
  }
  // The loop stores a line only when the next word overflows it, so the last one is still to be
  // added.
  lines << line;
  return lines.join('\n');
}

QRadioButton* Option(int index, const char* text, QWidget* parent, QRect place) {
  auto* option = new QRadioButton(parent);
  option->setObjectName(QString("Option1(%1)").arg(index));
  option->setGeometry(place);
  // The caption is measured with the button's own font, which it inherits from its parent, and
  // wrapped to 28 pixels less than the button's width.
  option->setText(Wrapped(QString::fromUtf8(text), option->fontMetrics(), place.width() - 28));
  return option;
}

}  // namespace

// Qt gives line breaks as a single LF, so "a", break, "b" is three characters there and four here.
// Positions in the two forms differ by one for each break before them.
QString PracticeTextBox::crlfText() const {
  QString text = toPlainText();
  text.replace('\n', "\r\n");
  return text;
}

// CR LF pairs become single breaks. A lone LF is accepted too, but crlfText reads it back as CR
// LF.
void PracticeTextBox::setCrlfText(const QString& text) {
  QString plain = text;
  plain.replace("\r\n", "\n");
  setPlainText(plain);
}

TroubleAssistantWindow::TroubleAssistantWindow(AppState& state, Dialogs& dialogs, Shell& shell,
                                               ProgramControl& program, std::string qp_tool,
                                               QWidget* parent)
    : QMainWindow(parent), QtFormView(this) {
  setObjectName("Form3");
  // Closing deletes the window and logic_ with it, so the window must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Px(9030), Px(4935));
  // The layout was drawn for a small 8-point dialog font.
  QFont small = font();
  small.setPixelSize(11);
  // Must come before the pages are built: the option captions are wrapped by the font in force at
  // that time.
  setFont(small);

  QMenu* file = menuBar()->addMenu(t::kFileMenu);
  file->setObjectName("File");
  const struct {
    const char* name;
    const char* text;
    TutorialMenuItem item;
  } items[] = {
      {"FileOpen", t::kMenuOpen, TutorialMenuItem::kOpen},
      {"FileSave", t::kMenuSave, TutorialMenuItem::kSave},
      {"FileSaveAs", t::kMenuSaveAs, TutorialMenuItem::kSaveAs},
      {"FilePrint", t::kMenuPrint, TutorialMenuItem::kPrint},
      {"FileEnd", t::kMenuEnd, TutorialMenuItem::kEnd},
  };
  for (const auto& entry : items) {
    QAction* action = file->addAction(entry.text);
    action->setObjectName(entry.name);
    // The lambda outlives the local table, so it takes a copy of the item and not a reference to
    // the entry.
    const TutorialMenuItem item = entry.item;
    connect(action, &QAction::triggered, this, [this, item] { logic_->FileMenu(item); });
  }
  // The menu bar is there only while the menu is.
  connect(file->menuAction(), &QAction::changed, this,
          [this, file] { menuBar()->setVisible(file->menuAction()->isVisible()); });

  auto* page = new QWidget(this);
  page->setObjectName("MainPage");
  setCentralWidget(page);
  // The order sets the stacking: Qt puts later siblings on top, so both frames cover the main
  // options when they are shown.
  BuildMainPage(page);
  BuildTutorial(page);
  BuildOtherOptions(page);

  logic_ =
      std::make_unique<TroubleAssistant>(state, *this, dialogs, shell, program, std::move(qp_tool));
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  // Runs only after logic_ is assigned, because the handlers connected above dereference it
  // without a check.
  logic_->Load();
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect area = s->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

TroubleAssistantWindow::~TroubleAssistantWindow() = default;

void TroubleAssistantWindow::BuildMainPage(QWidget* page) {
  AddText("Label1", t::kExplanation, page, TwipsRect(240, 240, kInner, 1455));
  const struct {
    int index;
    const char* text;
    void (TroubleAssistant::*action)();
  } options[] = {
      {1, t::kCheckQuotedPrintable, &TroubleAssistant::CheckQuotedPrintable},
      {2, t::kHowToTell, &TroubleAssistant::ShowTutorial},
      {3, t::kLoadIntoEditor, &TroubleAssistant::LoadIntoTextEditor},
      {4, t::kOtherOptions, &TroubleAssistant::ShowOtherOptions},
  };
  int top = 1800;
  for (const auto& o : options) {
    QRadioButton* option = Option(o.index, o.text, page, TwipsRect(480, top, 8175, 315));
    const auto action = o.action;
    // clicked comes from a click and not from setChecked, so code that sets or clears an option
    // does not start its action. The member pointer is copied because the table is local.
    connect(option, &QRadioButton::clicked, this, [this, action] { ((*logic_).*action)(); });
    // The options start at 1800, 2220, 2640 and 3060, which leaves 105 twips between buttons 315
    // high and ends well above Cancel at 3840.
    top += 420;
  }
  auto* cancel = new QPushButton(t::kCancel, page);
  cancel->setObjectName("Command1");
  cancel->setGeometry(TwipsRect(3780, 3840, 1455, 435));
  connect(cancel, &QPushButton::clicked, this, [this] { logic_->Cancel(); });
}

void TroubleAssistantWindow::BuildTutorial(QWidget* page) {
  auto* frame = new QFrame(page);
  frame->setObjectName("Frame1");
  frame->setFrameShape(QFrame::StyledPanel);
  // A plain child widget does not paint its background; without this the main page's options would
  // show through the frame.
  frame->setAutoFillBackground(true);
  frame->setGeometry(TwipsRect(120, 120, 8895, 4215));
  AddText("Label2", t::kTutorial1, frame, TwipsRect(120, 120, kInner, 420));
  AddText("Label3", t::kTutorial2, frame, TwipsRect(120, 600, kInner, 420));
  QLabel* scroll = AddText("Label4", t::kTutorial3, frame, TwipsRect(120, 1080, kInner, 255));
  scroll->setStyleSheet("color: rgb(192, 0, 0); font-weight: bold;");
  AddText("Label5", t::kTutorial4, frame, TwipsRect(120, 1380, kInner, 600));
  auto* practice = new PracticeTextBox(frame);
  practice->setObjectName("Text1");
  // Without wrapping, each line break seen in the box is one that is really in the text.
  practice->setLineWrapMode(QPlainTextEdit::NoWrap);
  practice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  practice->setGeometry(TwipsRect(120, 2040, kInner, 2055));
}

void TroubleAssistantWindow::BuildOtherOptions(QWidget* page) {
  auto* frame = new QFrame(page);
  frame->setObjectName("Frame2");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setAutoFillBackground(true);
  frame->setGeometry(TwipsRect(120, 120, 8895, 4695));
  AddText("Label6", t::kOther1, frame, TwipsRect(120, 120, kInner, 420));
  AddText("Label7", t::kOther2, frame, TwipsRect(120, 570, kInner, 420));
  AddText("Label8", t::kOther3, frame, TwipsRect(120, 1020, kInner, 420));
  // The numbers go on from the main page's, as both sets are named Option1. Qt makes buttons
  // exclusive by parent, so a choice here does not clear one on the main page.
  const struct {
    int index;
    const char* text;
    int top;
    int height;
    void (TroubleAssistant::*action)();
  } options[] = {
      {6, t::kSawBinary, 1500, 720, &TroubleAssistant::SawBinary},
      {7, t::kSawBareData, 2280, 720, &TroubleAssistant::SawBareData},
      {8, t::kSawBrLines, 3060, 720, &TroubleAssistant::SawBrLines},
      {9, t::kSawNone, 3840, 300, &TroubleAssistant::SawNoneOfThese},
      {10, t::kCancel, 4200, 300, &TroubleAssistant::CancelOtherOptions},
  };
  for (const auto& o : options) {
    // The height comes from the table because the longer captions wrap: 720 twips for the first
    // three, 300 for the last two.
    QRadioButton* option = Option(o.index, o.text, frame, TwipsRect(240, o.top, 8535, o.height));
    const auto action = o.action;
    connect(option, &QRadioButton::clicked, this, [this, action] { ((*logic_).*action)(); });
  }
}

}  // namespace mimkelv
