/*
 * Builds a non-modal, fixed-size dialog whose labels and buttons are children of the star panel
 * that fills it, so they lie over the moving stars. The constructor makes and places the controls,
 * starts the animation and centres the dialog. Keeping the focus on the help button needs the
 * native window, so showEvent installs the filter on that window and eventFilter then answers its
 * expose events.
 */
#include "app/ui/about_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "app/app_texts.h"
#include "app/help_actions.h"
#include "app/ui/star_panel.h"
#include "widgets/twips.h"

namespace mimkelv {
namespace {

// The parent owns the label, so callers may drop the returned pointer. The translucent background
// lets the stars show between the letters.
QLabel* Text(QWidget* parent, const char* name, const QString& text, QRect geometry, QColor colour,
             QFont font) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(geometry);
  l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  l->setAttribute(Qt::WA_TranslucentBackground);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  l->setFont(font);
  return l;
}

}  // namespace

AboutBox::AboutBox(const EditionTexts& edition, Shell& shell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("AboutBox");
  setWindowTitle(QString::fromStdString(edition.about_caption));
  setModal(false);
  setFixedSize(Px(5925), Px(2700));

  stars_ = new StarPanel(kAboutStarField, 1, this);
  stars_->setObjectName("StarField");
  stars_->setGeometry(rect());

  QFont title = font();
  title.setPointSizeF(18);
  title.setBold(true);
  title.setItalic(true);
  const QString name = QString::fromStdString(edition.about_title);
  // The two title labels are offset by 10 twips across and 8 down.
  Text(stars_, "Label1(1)", name, TwipsRect(0, 240, 5925, 600), QColor(192, 192, 0), title);
  // Made after the darker copy, so it is stacked above it; the one-pixel shift leaves the darker
  // letters showing at the upper left.
  auto* front =
      Text(stars_, "Label1(0)", name, TwipsRect(0, 240, 5925, 600), QColor(255, 255, 0), title);
  front->move(front->x() + 1, front->y() + 1);

  QFont body = font();
  body.setPointSizeF(9);
  Text(stars_, "Version", QString::fromStdString(edition.about_version),
       TwipsRect(0, 900, 5925, 300), QColor(0, 255, 0), body);
  QFont small = font();
  small.setPointSizeF(8);
  // The three lines start at 1230, 1485 and 1740 twips; the last ends at 1995, clear of the
  // buttons at 2100.
  int top = 1230;
  for (const char* line : {texts::kMakerLine1, texts::kMakerLine2, texts::kMakerLine3}) {
    Text(stars_, "Maker", line, TwipsRect(0, top, 5925, 255), QColor(192, 192, 192), small);
    top += 255;
  }

  view_help_ = new QPushButton(texts::kAboutViewHelp, stars_);
  view_help_->setObjectName("ViewHelp");
  view_help_->setGeometry(TwipsRect(1440, 2100, 1215, 375));
  auto* ok = new QPushButton(texts::kAboutOk, stars_);
  ok->setObjectName("OK");
  ok->setGeometry(TwipsRect(3270, 2100, 1215, 375));
  // Copied out, because a click can come after the referenced texts are gone; the shell is
  // captured by reference and must outlive the box.
  const int edition_number = edition.edition;
  connect(view_help_, &QPushButton::clicked, this,
          [&shell, edition_number] { OpenHelpFile(shell, edition_number); });
  connect(ok, &QPushButton::clicked, this, &QDialog::close);

  stars_->Scatter();
  stars_->SetRunning(true);

  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect area = s->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

void AboutBox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Installing the same filter again at a later showing does not add it twice, so each event is
  // still handled once.
  if (QWindow* w = windowHandle()) w->installEventFilter(this);
  view_help_->setFocus();
}

// "View help" takes the keyboard focus whenever the box is repainted as a window (shown or
// uncovered); the animation and the buttons' own repaints do not count, or a click on "OK"
// would lose its button halfway.
bool AboutBox::eventFilter(QObject* watched, QEvent* e) {
  if (watched == windowHandle() && e->type() == QEvent::Expose) view_help_->setFocus();
  return QDialog::eventFilter(watched, e);
}

}  // namespace mimkelv
