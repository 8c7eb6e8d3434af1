/*
 * Moves points outwards from the centre of a surface and redraws them, taking random numbers and
 * the canvas from the caller. A point that leaves the field or stands still gets a new random
 * place.
 */
#include "app/star_field.h"

#include <cmath>

namespace mimkelv {
namespace {

constexpr int kYThreshold = 1251;
constexpr int kYCentreLow = 1252;
constexpr int kYCentreHigh = 1250;
constexpr int kYBound = 2600;
constexpr int kYSpan = 2600;

// Int of a quotient: rounding down to a whole number.
int FloorDiv(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }

// With span 2600 the result runs from 1 (r = 0) to 2600 (r just below 1).
int RandomPlace(int span, double r) { return static_cast<int>(std::floor(span * r + 1)); }

}  // namespace

bool StarField::MoveCoordinate(int& v, int threshold, int centre_low, int centre_high, int bound,
                               int divisor) {
  if (v < 0) return false;
  int next;
  if (v < threshold) {
    // The step grows with the distance from the centre: with divisor 30, y = 1000 gives 252 / 30,
    // so 8, and moves to 992.
    next = v - FloorDiv(centre_low - v, divisor);
  } else {
    if (v > bound) return false;
    next = v + FloorDiv(v - centre_high, divisor);
  }
  // Close to the centre the step rounds to 0, and the point would stay there for good.
  if (next == v) return false;
  v = next;
  return true;
}

void StarField::Restart(StarPoint& p, const Random& random) const {
  // y takes the first random number and x the second; fixed test sequences depend on this order.
  p.y = RandomPlace(kYSpan, random());
  p.x = RandomPlace(shape_.x_span, random());
}

void StarField::Scatter(const Random& random) {
  for (auto& p : points_) Restart(p, random);
}

void StarField::Tick(const Random& random, StarCanvas& canvas) {
  // Old lines are erased before any coordinate changes. A skipped point drew nothing, so erasing
  // it would damage what is there.
  for (const auto& p : points_) {
    if (!p.skipped) canvas.DrawLine(p.x, p.y, false);
  }
  std::array<bool, kPoints> restarted{};
  for (int i = 0; i < kPoints; ++i) {
    auto& p = points_[i];
    if (!MoveCoordinate(p.y, kYThreshold, kYCentreLow, kYCentreHigh, kYBound, shape_.divisor)) {
      Restart(p, random);
      restarted[i] = true;
    }
  }
  for (int i = 0; i < kPoints; ++i) {
    // A point restarted by the vertical pass already has its new place.
    if (restarted[i]) continue;
    auto& p = points_[i];
    if (!MoveCoordinate(p.x, shape_.x_threshold, shape_.x_centre_left, shape_.x_centre_right,
                        shape_.x_bound, shape_.divisor)) {
      Restart(p, random);
    }
  }
  for (auto& p : points_) {
    if (!canvas.IsBlack(p.x, p.y)) {
      p.skipped = true;
      continue;
    }
    canvas.DrawLine(p.x, p.y, true);
    p.skipped = false;
  }
}

}  // namespace mimkelv
