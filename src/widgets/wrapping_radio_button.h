// A radio button whose caption wraps onto the lines its height gives it, in the largest font
// size (down to a floor) at which the whole caption fits: a long choice is never cut off.
#pragma once

#include <QRadioButton>

namespace mimkelv {

class WrappingRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  using QRadioButton::QRadioButton;

  // Where the caption is drawn: beside the indicator, the rest of the button.
  QRect CaptionRect() const;
  // Whether the caption, wrapped at word breaks, fits CaptionRect in the button's font.
  bool CaptionFits() const;
  // The font from its size now down to min_points, in half points, until the caption fits;
  // fitted again from that size whenever the button is resized.
  void FitCaption(double min_points);
  // A new caption, fitted as FitCaption fitted the first, from the button's own size.
  void SetCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void Fit();
  double natural_points_ = 0;  // the size before fitting; 0 until FitCaption
  double min_points_ = 0;
};

}  // namespace mimkelv
