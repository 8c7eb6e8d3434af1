/*
 * Animates a star field on an image and keeps its points clear of what the child controls paint.
 * The timer runs Step, which fits the images to the panel, renews the child mask when due, lets
 * the field move its points through IsBlack and DrawLine, and asks for a repaint. Places arrive in
 * twips and are divided down to pixels of two images, one for stars and one for children, which
 * must have the same size.
 */
#include "app/ui/star_panel.h"

#include <QPainter>

#include "widgets/twips.h"

namespace mimkelv {
namespace {

// The child controls are read again this often (in ticks); they change only on user actions.
constexpr int kMaskRefreshTicks = 25;

}  // namespace

StarPanel::StarPanel(const StarFieldShape& shape, int interval_ms, QWidget* parent)
    : QWidget(parent), field_(shape) {
  // Qt then skips erasing the background before a paint, which avoids flicker; in return
  // paintEvent has to cover the whole panel.
  setAttribute(Qt::WA_OpaquePaintEvent);
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(interval_ms);
  connect(&timer_, &QTimer::timeout, this, &StarPanel::Step);
}

void StarPanel::SetRunning(bool running) {
  if (running) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

double StarPanel::Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

void StarPanel::Scatter() {
  field_.Scatter([this] { return Random(); });
}

void StarPanel::resizeEvent(QResizeEvent*) { FitSurface(); }

// A new size discards the drawn points and starts from black. The child mask is rebuilt with it,
// since both images are read with the same pixel coordinates.
void StarPanel::FitSurface() {
  if (stars_.size() == size()) return;
  stars_ = QImage(size(), QImage::Format_RGB32);
  stars_.fill(Qt::black);
  RefreshChildMask();
}

void StarPanel::RefreshChildMask() {
  children_ = QImage(size(), QImage::Format_ARGB32);
  children_.fill(Qt::transparent);
  for (QObject* o : this->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // isHidden is true only for a child that is hidden itself, so children stay in the mask while
    // just the panel or its window is hidden.
    if (!w || w->isHidden()) continue;
    // Without the window-background flag, places the child leaves unpainted stay transparent and
    // remain open to the points.
    w->render(&children_, w->pos(), QRegion(), QWidget::DrawChildren);
  }
  ticks_since_mask_ = 0;
}

bool StarPanel::ChildPaintsAt(int x, int y) const {
  const int px = x / kTwipsPerPixel;
  const int py = y / kTwipsPerPixel;
  // The sign is tested on the twips because division truncates toward zero: a small negative x
  // would otherwise land on pixel 0. Pure black painted by a child counts as unpainted.
  if (x < 0 || y < 0 || px >= children_.width() || py >= children_.height()) return false;
  const QRgb c = children_.pixel(px, py);
  return qAlpha(c) > 0 && (c & 0xFFFFFF) != 0;
}

QColor StarPanel::ColourAt(int x, int y) const {
  const int px = x / kTwipsPerPixel;
  const int py = y / kTwipsPerPixel;
  if (x < 0 || y < 0 || px >= stars_.width() || py >= stars_.height()) return QColor();
  if (ChildPaintsAt(x, y)) return QColor(children_.pixel(px, py));
  return QColor(stars_.pixel(px, py));
}

bool StarPanel::IsBlack(int x, int y) const {
  // A place outside the surface yields an invalid colour whose RGB value is also black, so the
  // validity test is what keeps points from being drawn there.
  const QColor c = ColourAt(x, y);
  return c.isValid() && c.rgb() == qRgb(0, 0, 0);
}

void StarPanel::DrawLine(int x, int y, bool white) {
  const int px = x / kTwipsPerPixel;
  const int py = y / kTwipsPerPixel;
  if (x < 0 || y < 0 || px >= stars_.width() || py >= stars_.height()) return;
  stars_.setPixel(px, py, white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
}

void StarPanel::Step() {
  FitSurface();
  // RefreshChildMask sets the counter back to 0, also when FitSurface has just called it, so a
  // resize restarts the count of 25 ticks.
  if (++ticks_since_mask_ >= kMaskRefreshTicks) RefreshChildMask();
  field_.Tick([this] { return Random(); }, *this);
  update();
}

void StarPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, stars_);
}

}  // namespace mimkelv
