#include "app/star_field.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace mimkelv {
namespace {

// A black surface of the option panel's size in twips; pixels are 15 twips square.
class GridCanvas : public StarCanvas {
 public:
  bool IsBlack(int x, int y) const override {
    if (x < 0 || y < 0 || x >= 3615 || y >= 2174) return false;
    return !white.count({x / 15, y / 15}) && !picture.count({x / 15, y / 15});
  }
  void DrawLine(int x, int y, bool w) override {
    ops.push_back({w, {x, y}});
    if (w) {
      white.insert({x / 15, y / 15});
    } else {
      white.erase({x / 15, y / 15});
    }
  }
  std::set<std::pair<int, int>> white, picture;
  std::vector<std::pair<bool, std::pair<int, int>>> ops;
};

StarField::Random Sequence(std::deque<double> values) {
  return [values]() mutable {
    const double v = values.empty() ? 0.5 : values.front();
    if (!values.empty()) values.pop_front();
    return v;
  };
}

TEST(StarFieldTest, CoordinateMoves) {
  struct Case {
    int v, threshold, low, high, bound, divisor;
    bool moves;
    int after;
  } cases[] = {
      // vertical, main and about alike
      {0, 1251, 1252, 1250, 2600, 30, true, -41},
      {1222, 1251, 1252, 1250, 2600, 30, true, 1221},
      {1223, 1251, 1252, 1250, 2600, 30, false, 1223},  // stalls near the centre
      {1251, 1251, 1252, 1250, 2600, 30, false, 1251},
      {1280, 1251, 1252, 1250, 2600, 30, true, 1281},
      {2600, 1251, 1252, 1250, 2600, 30, true, 2645},
      {2601, 1251, 1252, 1250, 2600, 30, false, 2601},
      {-1, 1251, 1252, 1250, 2600, 30, false, -1},
      // horizontal, main window
      {0, 1801, 1802, 1800, 3610, 30, true, -60},
      {1801, 1801, 1802, 1800, 3610, 30, false, 1801},
      {3610, 1801, 1802, 1800, 3610, 30, true, 3670},
      {3611, 1801, 1802, 1800, 3610, 30, false, 3611},
      // horizontal, about box
      {100, 2951, 2952, 2950, 5900, 40, true, 29},
      {2950, 2951, 2952, 2950, 5900, 40, false, 2950},
      {5900, 2951, 2952, 2950, 5900, 40, true, 5973},
      {5901, 2951, 2952, 2950, 5900, 40, false, 5901},
  };
  for (const auto& c : cases) {
    int v = c.v;
    EXPECT_EQ(StarField::MoveCoordinate(v, c.threshold, c.low, c.high, c.bound, c.divisor), c.moves)
        << c.v;
    EXPECT_EQ(v, c.after) << c.v;
  }
}

TEST(StarFieldTest, FirstTicksFromTheStart) {
  StarField field(kMainStarField);
  GridCanvas canvas;
  std::deque<double> r;
  for (int i = 0; i < 60; ++i) r.push_back(i / 60.0);
  const auto random = Sequence(r);

  field.Tick(random, canvas);
  // Every point erased at 0,0, moved off the panel, and skipped there.
  ASSERT_EQ(canvas.ops.size(), 30u);
  for (const auto& op : canvas.ops)
    EXPECT_EQ(op, (std::pair<bool, std::pair<int, int>>{false, {0, 0}}));
  for (const auto& p : field.points()) {
    EXPECT_EQ(p.y, -41);
    EXPECT_EQ(p.x, -60);
    EXPECT_TRUE(p.skipped);
  }

  canvas.ops.clear();
  field.Tick(random, canvas);
  // Skipped points are not erased; each restarts from two random numbers, y first, and is
  // not moved again in the same tick. Restarts below the panel's bottom (2174) are skipped.
  std::size_t drawn = 0;
  for (int i = 0; i < 30; ++i) {
    const auto& p = field.points()[i];
    EXPECT_EQ(p.y, static_cast<int>(2600 * ((2 * i) / 60.0) + 1)) << i;
    EXPECT_EQ(p.x, static_cast<int>(3600 * ((2 * i + 1) / 60.0) + 1)) << i;
    EXPECT_EQ(p.skipped, p.y >= 2174) << i;
    if (!p.skipped) {
      ASSERT_LT(drawn, canvas.ops.size());
      EXPECT_EQ(canvas.ops[drawn++], (std::pair<bool, std::pair<int, int>>{true, {p.x, p.y}}));
    }
  }
  EXPECT_EQ(drawn, 26u);
  EXPECT_EQ(canvas.ops.size(), 26u);
}

TEST(StarFieldTest, VerticalRestartsDrawRandomNumbersBeforeHorizontalOnes) {
  StarField field(kMainStarField);
  auto& pts = field.points();
  for (auto& p : pts) p = {1000, 2000, true};  // move on quietly
  pts[0] = {3700, 500, true};                  // beyond the right bound: horizontal restart
  pts[1] = {1000, -5, true};                   // above the top: vertical restart
  GridCanvas canvas;
  field.Tick(Sequence({0.1, 0.2, 0.3, 0.4}), canvas);
  EXPECT_EQ(pts[1].y, 261);
  EXPECT_EQ(pts[1].x, 721);
  EXPECT_EQ(pts[0].y, 781);
  EXPECT_EQ(pts[0].x, 1441);
  EXPECT_EQ(pts[2].y, 2000 + 25);
  EXPECT_EQ(pts[2].x, 1000 - 26);
}

TEST(StarFieldTest, NonBlackPixelsAreSkippedAndNotErasedLater) {
  StarField field(kMainStarField);
  auto& pts = field.points();
  for (auto& p : pts) p = {1000, 2000, false};  // all land on one pixel
  GridCanvas canvas;
  canvas.picture.insert({974 / 15, 2025 / 15 + 1});  // a picture pixel elsewhere
  field.Tick(Sequence({}), canvas);
  // 30 erases, then the first point draws and the other 29 find its white pixel.
  ASSERT_EQ(canvas.ops.size(), 31u);
  EXPECT_FALSE(pts[0].skipped);
  for (int i = 1; i < 30; ++i) EXPECT_TRUE(pts[i].skipped) << i;

  canvas.ops.clear();
  pts[0].y = 2040;  // will move to 2066, a black pixel
  field.Tick(Sequence({}), canvas);
  EXPECT_EQ(canvas.ops.front(), (std::pair<bool, std::pair<int, int>>{false, {974, 2040}}));
  EXPECT_EQ(std::count_if(canvas.ops.begin(), canvas.ops.end(), [](auto& o) { return !o.first; }),
            1);
}

TEST(StarFieldTest, AboutBoxScattersOverItsWidth) {
  StarField field(kAboutStarField);
  field.Scatter(Sequence({0.0, 0.999999, 0.5, 0.5}));
  EXPECT_EQ(field.points()[0].y, 1);
  EXPECT_EQ(field.points()[0].x, 5900);
  EXPECT_EQ(field.points()[1].y, 1301);
  EXPECT_EQ(field.points()[1].x, 2951);
}

}  // namespace
}  // namespace mimkelv
