#include "archive/ui/action_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace mimkelv {

ActionImage::ActionImage(QPixmap picture, QPixmap pressed_picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), pressed_picture_(std::move(pressed_picture)) {
  setMouseTracking(true);
}

void ActionImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPixmap& pic = sunken_ && !pressed_picture_.isNull() ? pressed_picture_ : picture_;
  p.drawPixmap((width() - pic.width()) / 2, (height() - pic.height()) / 2, pic);
  const QColor light = sunken_ ? Qt::black : Qt::white;
  const QColor dark = sunken_ ? Qt::white : Qt::black;
  const int r = width() - 1;
  const int b = height() - 1;
  p.setPen(light);
  p.drawLine(0, 0, r, 0);
  p.drawLine(0, 0, 0, b);
  p.setPen(dark);
  p.drawLine(r, 0, r, b);
  p.drawLine(0, b, r, b);
}

void ActionImage::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  sunken_ = true;
  update();
}

void ActionImage::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !sunken_) return;
  // The action runs while the image still looks pressed: a question it asks shows over a
  // pressed image, which comes up again when the action is over.
  QPointer<ActionImage> self(this);
  if (rect().contains(e->position().toPoint())) emit activated();
  if (!self) return;
  sunken_ = false;
  update();
}

void ActionImage::enterEvent(QEnterEvent*) { emit hovered(); }

void ActionImage::mouseMoveEvent(QMouseEvent* e) {
  emit hovered();
  e->accept();
}

}  // namespace mimkelv
