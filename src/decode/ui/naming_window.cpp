/*
 * Lays out a small fixed-size window that asks what kind of file to make of nameless encoded data,
 * then passes the answer on. The constructor puts the controls into one frame at twip coordinates
 * and centres the window. Ok hands the window itself, as a form view, to NamingOk, whose result
 * decides whether the window closes; Cancel ends the program and closes.
 */
#include "decode/ui/naming_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "decode/naming.h"
#include "decode/naming_texts.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

// Option1(1) to Option1(5): left and top inside the frame, in twips.
constexpr struct {
  int left;
  int top;
} kOptionPlaces[] = {{240, 1920}, {240, 2280}, {240, 2640}, {1080, 1920}, {1920, 1920}};

}  // namespace

// state, dialogs and program are kept as references, so they must outlive the window. Qt::Window
// makes it a window of its own even when a parent is given.
NamingWindow::NamingWindow(AppState& state, Dialogs& dialogs, ProgramControl& program,
                           const std::string& hint, QWidget* parent)
    : QWidget(parent, Qt::Window),
      QtFormView(this),
      state_(state),
      dialogs_(dialogs),
      program_(program) {
  namespace t = naming_texts;
  setObjectName("Form4");
  setWindowTitle(t::kCaption);
  setFixedSize(Px(3390), Px(3450));
  // The layout was drawn for a small 8-point dialog font.
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  auto* frame = new QFrame(this);
  frame->setObjectName("Frame1");
  frame->setGeometry(TwipsRect(60, 120, 3135, 3255));

  auto* explanation = new QLabel(t::kExplanation, frame);
  explanation->setObjectName("Label1");
  explanation->setWordWrap(true);
  explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  explanation->setGeometry(TwipsRect(120, 240, 2775, 1455));
  QFont smaller = explanation->font();
  smaller.setPixelSize(10);
  explanation->setFont(smaller);

  auto* hint_line = new QLabel(QString::fromStdString(hint), frame);
  hint_line->setObjectName("Label3");
  hint_line->setGeometry(TwipsRect(120, 1680, 2775, 255));
  hint_line->setStyleSheet("color: rgb(0, 0, 255);");

  // The tables count from 0 and the object names from 1: i = 3 takes {1080, 1920} and becomes
  // Option1(4), to the right of Option1(1). Sharing one parent makes the five buttons exclusive.
  for (int i = 0; i < 5; ++i) {
    auto* option = new QRadioButton(t::kKinds[i], frame);
    option->setObjectName(QString("Option1(%1)").arg(i + 1));
    option->setGeometry(TwipsRect(kOptionPlaces[i].left, kOptionPlaces[i].top, 855, 255));
  }
  auto* own = new QLabel(t::kTypeYourOwn, frame);
  own->setObjectName("Label2");
  own->setGeometry(TwipsRect(1560, 2280, 1455, 255));
  auto* typed = new QLineEdit(frame);
  typed->setObjectName("Text1");
  typed->setGeometry(TwipsRect(1800, 2520, 975, 315));

  auto* ok = new QPushButton(t::kOk, frame);
  ok->setObjectName("Command3");
  ok->setGeometry(TwipsRect(480, 2940, 975, 255));
  ok->setDefault(true);
  auto* cancel = new QPushButton(t::kCancel, frame);
  cancel->setObjectName("Command4");
  cancel->setGeometry(TwipsRect(1680, 2940, 975, 255));
  connect(ok, &QPushButton::clicked, this, &NamingWindow::Ok);
  connect(cancel, &QPushButton::clicked, this, &NamingWindow::Cancel);

  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    // The available area need not start at 0: with y = 40, height 1040 and a window 230 high, the
    // top is 40 + 810 / 2 = 445.
    const QRect area = s->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

void NamingWindow::Ok() {
  // A true result keeps the window open; only false goes on to close it.
  if (NamingOk(state_, *this, dialogs_, program_)) return;
  close();
}

void NamingWindow::Cancel() {
  program_.EndProgramNow();
  close();
}

}  // namespace mimkelv
