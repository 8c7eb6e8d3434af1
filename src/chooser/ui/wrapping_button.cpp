/*
 * Paints a push button in two passes: the style draws the button without text, then the caption is
 * drawn wrapped on top.
 */
#include "chooser/ui/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace mimkelv {

void WrappingButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // With the text left in, the style would draw the caption as well, beneath the wrapped one.
  option.text.clear();
  p.drawControl(QStyle::CE_PushButton, option);
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.drawText(rect().adjusted(4, 1, -4, -1),
             Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
}

}  // namespace mimkelv
