// An action image of the archive window: a 32 x 32 picture centred in its area, a one-pixel
// raised frame, sunken while the mouse button is held; the action runs on release over it.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace mimkelv {

class ActionImage : public QWidget {
  Q_OBJECT

 public:
  ActionImage(QPixmap picture, QPixmap pressed_picture, QWidget* parent = nullptr);
  bool sunken() const { return sunken_; }

 signals:
  void activated();
  void hovered();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  // Moves over the image stay here: passed on, they reach the panel, which clears the hint.
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QPixmap picture_;
  QPixmap pressed_picture_;
  bool sunken_ = false;
};

}  // namespace mimkelv
