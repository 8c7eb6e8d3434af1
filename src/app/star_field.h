// The moving points behind the option panel and the about box. The arithmetic lives here, apart
// from drawing, so that it can be checked with fixed random numbers.
#pragma once

#include <array>
#include <functional>

namespace mimkelv {

struct StarPoint {
  int x = 0;
  int y = 0;
  bool skipped = false;
};

// The shape of one field: the step divisor and the horizontal thresholds (all in twips).
struct StarFieldShape {
  int divisor;
  int x_threshold;     // below it a point moves left
  int x_centre_left;   // x − Int((x_centre_left − x) / divisor)
  int x_centre_right;  // x + Int((x − x_centre_right) / divisor)
  int x_bound;         // beyond it a point restarts
  int x_span;          // a restart gives x = Int(x_span × r + 1)
};

inline constexpr StarFieldShape kMainStarField{30, 1801, 1802, 1800, 3610, 3600};
inline constexpr StarFieldShape kAboutStarField{40, 2951, 2952, 2950, 5900, 5900};

// What a tick draws on: one-pixel lines from (x, y) to (x, y + 15) twips.
class StarCanvas {
 public:
  virtual ~StarCanvas() = default;
  virtual bool IsBlack(int x, int y) const = 0;  // false outside the surface
  virtual void DrawLine(int x, int y, bool white) = 0;
};

class StarField {
 public:
  static constexpr int kPoints = 30;
  using Random = std::function<double()>;  // uniform in [0, 1)

  explicit StarField(const StarFieldShape& shape) : shape_(shape) {}

  // Gives every point a random place (the about box does this when it loads).
  void Scatter(const Random& random);
  // One tick: erase, vertical move, horizontal move, draw.
  void Tick(const Random& random, StarCanvas& canvas);

  const std::array<StarPoint, kPoints>& points() const { return points_; }
  std::array<StarPoint, kPoints>& points() { return points_; }

  // Moves one coordinate one step; false when the point must restart instead.
  static bool MoveCoordinate(int& v, int threshold, int centre_low, int centre_high, int bound,
                             int divisor);

 private:
  void Restart(StarPoint& p, const Random& random) const;

  StarFieldShape shape_;
  std::array<StarPoint, kPoints> points_{};
};

}  // namespace mimkelv
