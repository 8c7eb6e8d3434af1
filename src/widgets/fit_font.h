// Fitting a label's or a button's one-line text into its width by its font size.
#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace mimkelv {

// The widget's font at the largest size from max_points down to min_points, in half points, at
// which its text fits width pixels (min_points when none does).
template <typename TextWidget>
void FitFont(TextWidget* l, double max_points, double min_points, int width) {
  QFont f = l->font();
  for (double p = max_points; p >= min_points; p -= 0.5) {
    f.setPointSizeF(p);
    if (QFontMetrics(f).horizontalAdvance(l->text()) <= width) break;
  }
  l->setFont(f);
}

// The same for a text drawn word-wrapped in a box of width x height pixels.
template <typename TextWidget>
void FitFontWrapped(TextWidget* l, double max_points, double min_points, int width, int height) {
  QFont f = l->font();
  for (double p = max_points; p >= min_points; p -= 0.5) {
    f.setPointSizeF(p);
    const QRect need = QFontMetrics(f).boundingRect(QRect(0, 0, width, 100000),
                                                     Qt::TextWordWrap, l->text());
    if (need.width() <= width && need.height() <= height) break;
  }
  l->setFont(f);
}

}  // namespace mimkelv
