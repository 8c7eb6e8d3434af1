/*
 * Draws one of four pictures with vector shapes on a transparent 32 x 32 pixmap, using one set of
 * coordinates for the normal and the pressed form.
 */
#include "archive/ui/archive_artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace mimkelv {

QPixmap ArchiveActionPicture(ActionPicture which, bool pressed) {
  QPixmap pm(32, 32);
  // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Moves the whole drawing one pixel right and down. The shapes' coordinates stop at 29, which
  // leaves room for it.
  if (pressed) p.translate(1, 1);
  switch (which) {
    case ActionPicture::kOpen: {
      p.setBrush(QColor(255, 255, 255));
      p.setPen(QColor(0, 0, 0));
      p.drawRect(6, 3, 18, 25);
      QPainterPath play;
      play.moveTo(11, 9);
      play.lineTo(21, 15.5);
      play.lineTo(11, 22);
      play.closeSubpath();
      p.fillPath(play, QColor(0, 160, 0));
      break;
    }
    case ActionPicture::kMove: {
      p.setPen(QColor(0, 0, 0));
      p.setBrush(QColor(240, 200, 80));
      p.drawRect(4, 12, 24, 16);
      p.drawRect(4, 9, 10, 4);
      p.setPen(QPen(QColor(0, 0, 200), 3));
      // Drawn after the box, so the arrow lies over it and points into it.
      p.drawLine(16, 2, 16, 20);
      p.drawLine(10, 14, 16, 20);
      p.drawLine(22, 14, 16, 20);
      break;
    }
    case ActionPicture::kRepack: {
      p.setPen(QPen(QColor(60, 30, 0), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(11, 4, 10, 7, 2, 2);
      // The case also darkens when pressed, like the door below; the other two pictures only
      // shift.
      p.setBrush(pressed ? QColor(120, 70, 20) : QColor(160, 100, 40));
      p.drawRoundedRect(3, 10, 26, 18, 3, 3);
      p.setPen(QPen(QColor(230, 200, 90), 2));
      p.drawLine(10, 10, 10, 28);
      p.drawLine(22, 10, 22, 28);
      break;
    }
    case ActionPicture::kExit: {
      p.setPen(QColor(0, 0, 0));
      p.setBrush(pressed ? QColor(90, 60, 40) : QColor(140, 90, 50));
      p.drawRect(6, 3, 16, 26);
      p.setPen(QPen(QColor(200, 0, 0), 3));
      p.drawLine(14, 16, 29, 16);
      p.drawLine(24, 11, 29, 16);
      p.drawLine(24, 21, 29, 16);
      break;
    }
  }
  return pm;
}

}  // namespace mimkelv
