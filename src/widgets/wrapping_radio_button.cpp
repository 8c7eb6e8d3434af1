/*
 * Draws a radio button whose caption wraps beside the indicator, and lowers the font size until
 * the caption fits. FitCaption sets the size limits; later changes of caption or size fit again
 * within them.
 */
#include "widgets/wrapping_radio_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace mimkelv {
namespace {

constexpr int kTextFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

QRect WrappingRadioButton::CaptionRect() const {
  const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this);
  const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
  return rect().adjusted(indicator + spacing, 0, 0, 0);
}

// Measures with the widget's present font and the same flags that paintEvent draws with, so both
// break the lines alike.
bool WrappingRadioButton::CaptionFits() const {
  const QRect area = CaptionRect();
  // Laid out in an unbounded height, so that a caption too long shows as too tall.
  const QRect needed =
      fontMetrics().boundingRect(QRect(0, 0, area.width(), 1 << 20), kTextFlags, text());
  return needed.width() <= area.width() && needed.height() <= area.height();
}

void WrappingRadioButton::FitCaption(double min_points) {
  // The present size becomes the upper limit, so the font must have its full size when this is
  // called. A font set in pixels reports -1, and then no fitting takes place.
  natural_points_ = font().pointSizeF();
  min_points_ = min_points;
  Fit();
}

void WrappingRadioButton::SetCaption(const QString& caption) {
  setText(caption);
  if (natural_points_ > 0) Fit();
}

// Starts from the full size each time, so the caption can grow back when there is more room. From
// 10 down to 9 it tries 10, 9.5 and 9, and keeps the last if none fits.
void WrappingRadioButton::Fit() {
  QFont f = font();
  for (double p = natural_points_; p >= min_points_; p -= 0.5) {
    f.setPointSizeF(p);
    setFont(f);
    if (CaptionFits()) return;
  }
}

void WrappingRadioButton::resizeEvent(QResizeEvent* event) {
  QRadioButton::resizeEvent(event);
  if (natural_points_ > 0) Fit();
}

void WrappingRadioButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // A copy, so that option keeps the full rectangle the style needs to place the indicator.
  QStyleOptionButton indicator = option;
  indicator.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
  p.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  const QRect area = CaptionRect();
  p.drawText(area, kTextFlags, text());
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = fontMetrics().boundingRect(area, kTextFlags, text()).adjusted(-1, 0, 1, 0);
    p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

// Makes the whole widget clickable, including all lines of the wrapped caption.
bool WrappingRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace mimkelv
