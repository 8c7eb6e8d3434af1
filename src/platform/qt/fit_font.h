// Fitting a label's one-line text into its width by its font size.
#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace mimkelv {

// The label's font at the largest size from max_points down to min_points, in half points, at
// which its text fits width pixels (min_points when none does).
inline void FitFont(QLabel* l, double max_points, double min_points, int width) {
  QFont f = l->font();
  for (double p = max_points; p >= min_points; p -= 0.5) {
    f.setPointSizeF(p);
    if (QFontMetrics(f).horizontalAdvance(l->text()) <= width) break;
  }
  l->setFont(f);
}

}  // namespace mimkelv
