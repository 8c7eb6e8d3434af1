/*
 * Works out the shortened text anew from the label's current width and font whenever it is needed,
 * so painting and tooltip agree and nothing has to be updated on a resize.
 */
#include "widgets/eliding_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace mimkelv {

QString ElidingLabel::ShownText() const {
  if (wordWrap()) return text();  // a wrapping label shows all of its text
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
  // A text that fits is left to QLabel, and only a shortened one is drawn here.
  if (ShownText() == text()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

bool ElidingLabel::event(QEvent* event) {
  // A tooltip set explicitly takes precedence and is left to QLabel.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (ShownText() != text()) {
      QToolTip::showText(help->globalPos(), text(), this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QLabel::event(event);
}

}  // namespace mimkelv
