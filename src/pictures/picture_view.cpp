/*
 * Keeps a picture's display size as exact fractional pixels and turns it, with the last window
 * metrics, into an area, two scroll bars and offsets. Zooming and fitting change the exact size
 * and then go through Relayout, which does nothing until LayoutPictureWindow has supplied metrics
 * once. A layout in stretch mode overwrites the size with the window's, so a zoom made there does
 * not last. A layout with bars on puts both offsets back to zero.
 */
#include "pictures/picture_view.h"

#include <algorithm>
#include <cmath>

namespace mimkelv {
namespace {

int WholePixels(double v) { return std::max(1, static_cast<int>(std::lround(v))); }
// The exact size never falls below one pixel, so zooming out and in again finds its way back.
double AtLeastOne(double v) { return std::max(1.0, v); }

}  // namespace

// At least one pixel each way, because ZoomStep and FitToWindow divide by these sizes.
PictureView::PictureView(int natural_width, int natural_height)
    : ref_w_(std::max(1, natural_width)),
      ref_h_(std::max(1, natural_height)),
      disp_w_(ref_w_),
      disp_h_(ref_h_) {}

int PictureView::display_width() const { return WholePixels(disp_w_); }
int PictureView::display_height() const { return WholePixels(disp_h_); }

void PictureView::LayoutPictureWindow(const PictureWindowMetrics& m) {
  metrics_ = m;
  const int tx = std::max(1, m.twips_per_pixel_x);
  const int ty = std::max(1, m.twips_per_pixel_y);
  area_w_ = m.area_width;
  area_h_ = m.area_height;
  if (stretch_) {
    hbar_.visible = vbar_.visible = false;
    off_x_ = off_y_ = 0;
    disp_w_ = std::max(1, area_w_ / tx);
    disp_h_ = std::max(1, area_h_ / ty);
    return;
  }
  if (!bars_on_) {
    hbar_.visible = vbar_.visible = false;
    return;
  }
  // Each bar takes room from the other's direction, so both decisions see the final area.
  const int dw = display_width(), dh = display_height();
  // A bar in one direction can force the other. A 100 by 100 picture at 15 twips needs 1500 each
  // way: in an area of 1500 by 1400 only the vertical bar is needed at first, but its 255 leave
  // 1245 of width, so the horizontal one follows. The area ends as 1245 by 1145 and the maxima, in
  // hidden pixels, are 17 and 24.
  bool need_h = area_w_ < dw * tx;
  bool need_v = area_h_ - (need_h ? m.bar_height : 0) < dh * ty;
  if (need_v && !need_h) need_h = area_w_ - m.bar_width < dw * tx;
  if (need_h) area_h_ -= m.bar_height;
  if (need_v) area_w_ -= m.bar_width;
  const auto set_bar = [](ScrollBarState& bar, bool visible, int maximum, int position) {
    bar.visible = visible;
    bar.minimum = 0;
    bar.value = 0;
    bar.small_change = 1;
    bar.large_change = 20;
    bar.maximum = visible ? std::max(0, maximum) : 0;
    bar.position = position;
  };
  set_bar(hbar_, need_h, static_cast<int>(std::lround(dw - static_cast<double>(area_w_) / tx)),
          area_h_ + 40);
  set_bar(vbar_, need_v, static_cast<int>(std::lround(dh - static_cast<double>(area_h_) / ty)),
          area_w_ + 40);
  hbar_.length = area_w_;
  vbar_.length = area_h_;
  off_x_ = off_y_ = 0;
}

void PictureView::Relayout() {
  if (metrics_) LayoutPictureWindow(*metrics_);
}

void PictureView::ZoomToLevel(int k) {
  if (k < 1 || k > static_cast<int>(ZoomFactors.size())) return;
  const double f = ZoomFactors[static_cast<std::size_t>(k - 1)].factor;
  disp_w_ = AtLeastOne(f * ref_w_);
  disp_h_ = AtLeastOne(f * ref_h_);
  Relayout();
}

void PictureView::ZoomIn() {
  disp_w_ = AtLeastOne(disp_w_ * 1.1);
  disp_h_ = AtLeastOne(disp_h_ * 1.1);
  Relayout();
}

void PictureView::ZoomOut() {
  disp_w_ = AtLeastOne(disp_w_ * 0.9);
  disp_h_ = AtLeastOne(disp_h_ * 0.9);
  Relayout();
}

void PictureView::ZoomStep(int steps) {
  if (steps == 0) return;
  // The factor shown now, by the exact width, with room for the rounding of earlier steps.
  const double now = disp_w_ / ref_w_;
  // Without this margin, a level just reached could count as the next one through rounding. From
  // factor 1, a step up takes 1.2 and a step down 0.75; from 1.1 they take 1.2 and 1. The search
  // relies on ZoomFactors being in ascending order.
  constexpr double kSame = 1e-3;
  const int n = static_cast<int>(ZoomFactors.size());
  int k = 0;
  if (steps > 0) {
    for (int i = 0; i < n && !k; ++i)
      if (ZoomFactors[static_cast<std::size_t>(i)].factor > now * (1 + kSame)) k = i + 1;
  } else {
    for (int i = n - 1; i >= 0 && !k; --i)
      if (ZoomFactors[static_cast<std::size_t>(i)].factor < now * (1 - kSame)) k = i + 1;
  }
  if (k) ZoomToLevel(k);
}

void PictureView::FitToWindow() {
  if (!metrics_) return;
  const double w = static_cast<double>(metrics_->area_width) / std::max(1, metrics_->twips_per_pixel_x);
  const double h = static_cast<double>(metrics_->area_height) / std::max(1, metrics_->twips_per_pixel_y);
  // The smaller ratio keeps the whole picture inside: 800 by 400 in an area of 400 by 300 pixels
  // gives min(0.5, 0.75), so 400 by 200. The area is the one measured before bars take room.
  const double f = std::min(w / ref_w_, h / ref_h_);
  if (!(f > 0)) return;
  disp_w_ = AtLeastOne(f * ref_w_);
  disp_h_ = AtLeastOne(f * ref_h_);
  Relayout();
}

std::optional<PictureView::OuterSize> PictureView::ToggleStretchMode() {
  if (stretch_) {
    stretch_ = false;
    disp_w_ = ref_w_;
    disp_h_ = ref_h_;
    // No layout runs on this path: the caller gets the outer size for the natural picture, and the
    // bars and area follow at the next LayoutPictureWindow. At 15 twips, 640 by 480 gives 9720 by
    // 7700.
    const int tx = metrics_ ? metrics_->twips_per_pixel_x : 15;
    const int ty = metrics_ ? metrics_->twips_per_pixel_y : 15;
    return OuterSize{ref_w_ * tx + kFrameWidthTwips, ref_h_ * ty + kFrameHeightTwips};
  }
  stretch_ = true;
  Relayout();
  return std::nullopt;
}

void PictureView::ToggleScrollBars() {
  bars_on_ = !bars_on_;
  Relayout();
}

// Kept as a mirror state over the reference, so a flip costs no picture quality; the view is the
// same as a mirrored copy at the display size.
void PictureView::FlipPicture(Flip direction) {
  if (direction == Flip::kHorizontal) {
    flip_h_ = !flip_h_;
  } else {
    flip_v_ = !flip_v_;
  }
}

void PictureView::ScrollHorizontally(int value) {
  if (!hbar_.visible) return;
  // The clamp needs minimum <= maximum, which set_bar ensures. The offset is the negated value, so
  // the picture moves left as the bar moves right.
  hbar_.value = std::clamp(value, hbar_.minimum, hbar_.maximum);
  off_x_ = -hbar_.value;
}

void PictureView::ScrollVertically(int value) {
  if (!vbar_.visible) return;
  vbar_.value = std::clamp(value, vbar_.minimum, vbar_.maximum);
  off_y_ = -vbar_.value;
}

}  // namespace mimkelv
