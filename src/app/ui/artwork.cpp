/*
 * Paints the program's pictures in code with QPainter, so no image files are loaded. Each function
 * makes a pixmap of the size it is given, paints it and returns it, keeping no state between
 * calls. Shapes are mostly placed as fractions of that size, while the window background repeats a
 * pattern of fixed size.
 */
#include "app/ui/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace mimkelv {

QPixmap WindowBackgroundPicture(QSize size) {
  QPixmap pm(size);
  pm.fill(QColor(192, 192, 192));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Faint envelopes in rows: mail travelling across the window.
  p.setPen(QPen(QColor(176, 176, 176), 1));
  // Rows are 22 pixels apart and alternate their start: y = 4 gives 4 / 22 = 0, even, so x starts
  // at 18; y = 26 gives 1, so x starts at 6. Envelopes that reach past the right or bottom edge
  // are clipped.
  for (int y = 4; y < size.height(); y += 22) {
    for (int x = (y / 22) % 2 ? 6 : 18; x < size.width(); x += 24) {
      const QRectF r(x, y, 14, 9);
      p.drawRect(r);
      p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y() + 1));
      p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y() + 1));
    }
  }
  return pm;
}

QPixmap SplashPicture(QSize size) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, QColor(0, 0, 96));
  g.setColorAt(1, QColor(0, 0, 24));
  // A new pixmap holds undefined pixels, so the gradient must cover all of it before anything else
  // is drawn.
  p.fillRect(pm.rect(), g);
  p.setPen(QPen(QColor(255, 255, 0), 2));
  p.drawRect(pm.rect().adjusted(1, 1, -2, -2));
  QFont title("Sans Serif", 15, QFont::Bold, true);
  p.setFont(title);
  const QRect top(0, size.height() / 5, size.width(), size.height() / 3);
  p.setPen(QColor(192, 192, 0));
  // The darker copy goes one pixel down and right, and first, so that the bright title lies over
  // its shadow.
  p.drawText(top.translated(1, 1), Qt::AlignCenter, "MIM Kelvora 2003");
  p.setPen(QColor(255, 255, 0));
  p.drawText(top, Qt::AlignCenter, "MIM Kelvora 2003");
  QFont small("Sans Serif", 8);
  p.setFont(small);
  p.setPen(QColor(0, 255, 0));
  p.drawText(QRect(0, size.height() / 2, size.width(), 20), Qt::AlignCenter,
             "MIME  UUE  XXE  BinHex  yEnc  ZIP");
  p.setPen(QColor(192, 192, 192));
  p.drawText(QRect(0, size.height() * 2 / 3, size.width(), 20), Qt::AlignCenter, "Version 9.0");
  return pm;
}

QPixmap PicturesIcon(QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF back(size.width() * 0.30, 1, size.width() * 0.66, size.height() * 0.70);
  const QRectF front(1, size.height() * 0.25, size.width() * 0.66, size.height() * 0.70);
  // The back picture is drawn first so that the front one, lower and further left, overlaps it.
  for (const QRectF& r : {back, front}) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(96, 160, 255));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 160, 0));
    QPolygonF hill;
    hill << QPointF(r.left() + 1, r.bottom())
         << QPointF(r.center().x() - 2, r.top() + r.height() * 0.45)
         << QPointF(r.right() - 1, r.bottom());
    p.drawPolygon(hill);
    p.setBrush(QColor(255, 255, 0));
    p.drawEllipse(QPointF(r.right() - r.width() * 0.22, r.top() + r.height() * 0.28), 2.0, 2.0);
  }
  return pm;
}

QPixmap FavoritesIcon(QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size.width() / 2.0, size.height() / 2.0 + 0.5);
  const double outer = std::min(size.width(), size.height()) / 2.0 - 1;
  QPolygonF star;
  // Ten corners 36 degrees apart alternate between the outer radius and 0.45 of it, starting
  // straight up because y grows downward. For a 20 by 20 icon the radii are 9 and 4.05.
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 ? outer * 0.45 : outer;
    star << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
  }
  p.setPen(QPen(QColor(255, 255, 192), 1));
  p.setBrush(QColor(255, 192, 0));
  p.drawPolygon(star);
  return pm;
}

QPixmap ProgramIcon(int side) {
  QPixmap pm(side, side);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::black);
  p.setPen(QPen(QColor(255, 255, 0), side / 16.0));
  p.drawRoundedRect(QRectF(1, 1, side - 2, side - 2), side / 6.0, side / 6.0);
  const QRectF env(side * 0.18, side * 0.30, side * 0.64, side * 0.42);
  p.setPen(QPen(QColor(0, 255, 0), side / 20.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(env);
  p.drawLine(env.topLeft(), env.center());
  p.drawLine(env.topRight(), env.center());
  return pm;
}

}  // namespace mimkelv
