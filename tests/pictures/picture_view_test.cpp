/*
 * Puts a PictureView through zooming, fitting, scrolling, stretching and flipping, and checks the
 * size and bars that come out. Display sizes, bar values and offsets are in pixels, while window
 * metrics, the area size and the outer size are in units of 15 to a pixel. The area reaches the
 * view through LayoutPictureWindow, so the tests of fitting, bars and stretching call it first.
 * Tests of zoom and flips alone leave it out.
 */
#include "pictures/picture_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace mimkelv {
namespace {

// A window whose picture area is w x h pixels, with bars 17 pixels thick.
PictureWindowMetrics Area(int w, int h) { return {w * 15, h * 15, 17 * 15, 17 * 15, 15, 15}; }

TEST(PictureViewTest, ZoomCaptionsAndFactors) {
  // Asserted, not expected, because the loop below indexes up to entry 19, and a shorter table
  // would be read past its end.
  ASSERT_EQ(ZoomFactors.size(), 19u);
  const struct {
    int entry;
    const char* caption;
    int width;  // of a 1000 x 500 picture
  } cases[] = {{1, "20% (1 to 5)", 200},      {3, "33% (1 to 3)", 330},
               {4, "50% (1 to 5)", 500},      {7, "100% (1 to 1)", 1000},
               {8, "120% (1.5 to 1)", 1200},  {11, "166% (1.66 to 1)", 1660},
               {15, "200% (3 to 1)", 3000},   {19, "500% (5 to 1)", 5000}};
  for (const auto& c : cases) {
    PictureView v(1000, 500);
    v.ZoomToLevel(c.entry);
    // Menu entries count from 1 and the table from 0, so entry 7 is ZoomFactors[6].
    EXPECT_EQ(std::string(ZoomFactors[c.entry - 1].caption), c.caption);
    EXPECT_EQ(v.display_width(), c.width) << c.caption;
    EXPECT_EQ(v.display_height(), c.width / 2) << c.caption;
  }
  PictureView v(1000, 500);
  // Entries 0 and 20 lie just outside the menu's 1 to 19 and leave the size as it was.
  v.ZoomToLevel(0);
  v.ZoomToLevel(20);
  EXPECT_EQ(v.display_width(), 1000);
}

TEST(PictureViewTest, ZoomStepsCompoundFromTheShownSize) {
  PictureView v(100, 100);
  // Ten steps of 1.1 give 2.5937, hence 259. The fraction has to survive between steps: cutting
  // each one to whole pixels would end at 256.
  for (int i = 0; i < 10; ++i) v.ZoomIn();
  EXPECT_EQ(v.display_width(), 259);  // about 2.59 times
  v.ZoomOut();
  // Zooming out takes a tenth off what is shown, 259.37 * 0.9 = 233.4, so it does not undo a zoom
  // in, which would give back about 235.8.
  EXPECT_EQ(v.display_width(), 233);
  PictureView tiny(1, 1);
  for (int i = 0; i < 5; ++i) tiny.ZoomOut();
  EXPECT_EQ(tiny.display_width(), 1);  // never below a pixel
}

// The wheel with Ctrl goes through the menu's zoom levels from the size shown now.
TEST(PictureViewTest, ZoomStepsGoToTheNextMenuLevel) {
  const struct {
    const char* what;
    int start_level;  // 0: the natural size after ten "Zoom in"s
    int steps;
    int width;  // of a 1000 x 500 picture
  } cases[] = {
      {"up from 100%", 7, 1, 1200},       {"down from 100%", 7, -1, 750},
      {"two up from 100%", 7, 2, 1250},   {"down at the bottom stays", 1, -1, 200},
      {"up at the top stays", 19, 1, 5000}, {"up from between levels", 0, 1, 3000},
      {"down from between levels", 0, -1, 2500},
  };
  for (const auto& c : cases) {
    PictureView v(1000, 500);
    if (c.start_level) {
      v.ZoomToLevel(c.start_level);
    } else {
      for (int i = 0; i < 10; ++i) v.ZoomIn();  // about 2.59 times
    }
    // Each step starts from the size the last one reached, so two up from 1000 go through 1200 to
    // 1250. From about 2593, between two levels, a step lands on the nearest level that way: 3000
    // or 2500.
    for (int i = 0; i < std::abs(c.steps); ++i) v.ZoomStep(c.steps > 0 ? 1 : -1);
    EXPECT_EQ(v.display_width(), c.width) << c.what;
    EXPECT_EQ(v.display_height(), c.width / 2) << c.what;
  }
}

// Fit keeps the picture's shape: the longer side, as the area sees it, fills the area.
TEST(PictureViewTest, FitToTheWindowKeepsTheShape) {
  const struct {
    int w, h, area_w, area_h;
    int fit_w, fit_h;
  } cases[] = {
      {4000, 3000, 800, 800, 800, 600},  // wide in a square: the width fills
      {3000, 4000, 800, 800, 600, 800},  // tall in a square: the height fills
      {40, 30, 800, 600, 800, 600},      // small pictures grow to fill
      {1000, 10, 500, 500, 500, 5},
  };
  for (const auto& c : cases) {
    PictureView v(c.w, c.h);
    // The fit is worked out from this area. The smaller of the two ratios wins: for 4000 x 3000 in
    // 800 x 800 that is 0.2 for the width against 0.27, giving 800 x 600.
    v.LayoutPictureWindow(Area(c.area_w, c.area_h));
    v.FitToWindow();
    EXPECT_EQ(v.display_width(), c.fit_w) << c.w << "x" << c.h;
    EXPECT_EQ(v.display_height(), c.fit_h) << c.w << "x" << c.h;
    // Neither side exceeds the area after a fit, so no bar may appear and take 17 pixels from it.
    EXPECT_FALSE(v.horizontal_bar().visible);
    EXPECT_FALSE(v.vertical_bar().visible);
  }
}

// One bar can call for the other. A 600 x 1000 picture in 600 x 400 needs the vertical bar, which
// leaves 583 columns, so a horizontal bar with maximum 17 follows; that one leaves 383 rows and a
// vertical maximum of 617.
TEST(PictureViewTest, ScrollBarsStartAtZeroAndReachTheLastColumnsAndRows) {
  const struct {
    const char* what;
    int pic_w, pic_h, area_w, area_h;
    bool h, v;
    int h_max, v_max;
  } cases[] = {
      {"1000 wide in 600", 1000, 300, 600, 400, true, false, 400, 0},
      {"tall only", 300, 1000, 600, 400, false, true, 0, 600 + 0},
      {"both bars count each other", 1000, 1000, 600, 400, true, true, 400 + 17, 600 + 17},
      {"as wide as the area, the vertical bar narrows it", 600, 1000, 600, 400, true, true, 17,
       600 + 17},
      {"fits", 600, 400, 600, 400, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    PictureView view(c.pic_w, c.pic_h);
    view.LayoutPictureWindow(Area(c.area_w, c.area_h));
    const auto& hb = view.horizontal_bar();
    const auto& vb = view.vertical_bar();
    EXPECT_EQ(hb.visible, c.h) << c.what;
    EXPECT_EQ(vb.visible, c.v) << c.what;
    if (c.h) {
      EXPECT_EQ(hb.minimum, 0) << c.what;
      EXPECT_EQ(hb.value, 0) << c.what;
      EXPECT_EQ(hb.maximum, c.h_max) << c.what;
      EXPECT_EQ(hb.large_change, 20) << c.what;
      EXPECT_EQ(hb.small_change, 1) << c.what;
      // At the maximum the last column is the area's last visible column.
      EXPECT_EQ(hb.maximum + view.area_width() / 15, c.pic_w) << c.what;
    }
    if (c.v) {
      EXPECT_EQ(vb.maximum, c.v_max) << c.what;
      EXPECT_EQ(vb.maximum + view.area_height() / 15, c.pic_h) << c.what;
    }
  }
}

TEST(PictureViewTest, ScrollingMovesTheOffsetWithinTheBar) {
  PictureView v(1000, 300);
  v.LayoutPictureWindow(Area(600, 400));
  v.ScrollHorizontally(150);
  EXPECT_EQ(v.offset_left(), -150);
  v.ScrollHorizontally(5000);
  // The offset is the bar's value negated, and the value stops at the maximum, here 1000 - 600 =
  // 400.
  EXPECT_EQ(v.offset_left(), -400);
  v.ScrollVertically(10);  // no vertical bar
  EXPECT_EQ(v.offset_top(), 0);
}

TEST(PictureViewTest, ScrollBarsSwitchedOffLeaveThePictureClipped) {
  PictureView v(1000, 1000);
  v.LayoutPictureWindow(Area(600, 400));
  v.ToggleScrollBars();
  EXPECT_FALSE(v.scroll_bars_on());
  EXPECT_FALSE(v.horizontal_bar().visible);
  EXPECT_FALSE(v.vertical_bar().visible);
  EXPECT_EQ(v.display_width(), 1000);
  // Switching the bars on again brings them back at once, without another layout.
  v.ToggleScrollBars();
  EXPECT_TRUE(v.horizontal_bar().visible);
}

TEST(PictureViewTest, StretchModeFillsTheAreaAndIgnoresZoom) {
  PictureView v(1000, 500);
  v.LayoutPictureWindow(Area(600, 400));
  // Entering stretch mode gives no outer size, as the window stays and the picture adapts. The
  // shape is not kept: 1000 x 500 becomes 600 x 400.
  EXPECT_FALSE(v.ToggleStretchMode());
  EXPECT_TRUE(v.stretch());
  EXPECT_EQ(v.display_width(), 600);
  EXPECT_EQ(v.display_height(), 400);
  EXPECT_FALSE(v.horizontal_bar().visible);
  v.LayoutPictureWindow(Area(300, 200));  // a resize refits
  EXPECT_EQ(v.display_width(), 300);
  for (int k : {1, 19}) {
    v.ZoomToLevel(k);
    EXPECT_EQ(v.display_width(), 300);
  }
  v.ZoomIn();
  v.ZoomOut();
  EXPECT_EQ(v.display_height(), 200);
}

TEST(PictureViewTest, LeavingStretchModeGivesTheNaturalSizeWithoutAScreenLimit) {
  PictureView v(5000, 4000);
  v.LayoutPictureWindow(Area(600, 400));
  v.ToggleStretchMode();
  const auto outer = v.ToggleStretchMode();
  // Leaving the mode does return an outer size, asserted here before it is dereferenced. It is the
  // natural size at 15 units a pixel plus 120 and 500 for the frame, 75120 x 60500, however large
  // that is.
  ASSERT_TRUE(outer);
  EXPECT_FALSE(v.stretch());
  EXPECT_EQ(outer->width, 5000 * 15 + 120);
  EXPECT_EQ(outer->height, 4000 * 15 + 500);
  EXPECT_EQ(v.display_width(), 5000);
}

// Each axis has its own mirror state, which a flip toggles without touching the other and which a
// zoom leaves alone.
TEST(PictureViewTest, FlipsMirrorAndTwoFlipsRestore) {
  PictureView v(100, 50);
  v.FlipPicture(PictureView::Flip::kHorizontal);
  EXPECT_TRUE(v.mirrored_horizontally());
  EXPECT_FALSE(v.mirrored_vertically());
  v.ZoomToLevel(13);  // sized from the reference; the mirror stays
  EXPECT_EQ(v.display_width(), 200);
  EXPECT_TRUE(v.mirrored_horizontally());
  v.FlipPicture(PictureView::Flip::kHorizontal);
  EXPECT_FALSE(v.mirrored_horizontally());
  v.FlipPicture(PictureView::Flip::kVertical);
  EXPECT_TRUE(v.mirrored_vertically());
}

}  // namespace
}  // namespace mimkelv
