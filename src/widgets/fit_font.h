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

}  // namespace mimkelv
