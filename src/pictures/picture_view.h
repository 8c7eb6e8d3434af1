// The view inside a picture window: display size, zoom levels and steps, scroll bars, the
// stretch-to-fit mode and the flips. Sizes of the window are in twips, of the picture in pixels.
#pragma once

#include <array>
#include <optional>

namespace mimkelv {

struct ZoomLevel {
  const char* caption;
  double factor;
};

// The 19 entries of the "Zoom Level" menu, in menu order. The captions are the program's own;
// the factor is what an entry does.
inline constexpr std::array<ZoomLevel, 19> ZoomFactors = {{
    {"20% (1 to 5)", 0.2},        {"25% (1 to 4)", 0.25},      {"33% (1 to 3)", 0.33},
    {"50% (1 to 5)", 0.5},        {"66% (2 to 3)", 0.66},      {"75% (3 to 4)", 0.75},
    {"100% (1 to 1)", 1},         {"120% (1.5 to 1)", 1.2},    {"125% (1.25 to 1)", 1.25},
    {"150% (1.5 to 1)", 1.5},     {"166% (1.66 to 1)", 1.66},  {"175% (1.75 to 1)", 1.75},
    {"200% (2 to 1)", 2},         {"250% (2.5 to 1)", 2.5},    {"200% (3 to 1)", 3},
    {"350% (3.5 to 1)", 3.5},     {"400% (4 to 1)", 4},        {"450% (4.5 to 1)", 4.5},
    {"500% (5 to 1)", 5},
}};

struct ScrollBarState {
  bool visible = false;
  int value = 0;
  int minimum = 0;
  int maximum = 0;
  int small_change = 1;
  int large_change = 20;
  int position = 0;  // twips: the horizontal bar's top, the vertical bar's left
  int length = 0;    // twips
};

// What the window measures: its picture area as the window frame leaves it, in twips, and the
// thickness of its scroll bars.
struct PictureWindowMetrics {
  int area_width = 0;   // twips (the outer width - 120)
  int area_height = 0;  // twips (the outer height - 500)
  int bar_height = 255;  // twips, the horizontal bar
  int bar_width = 255;   // twips, the vertical bar
  int twips_per_pixel_x = 15;
  int twips_per_pixel_y = 15;
};

// The twips that the window adds around its picture area.
inline constexpr int kFrameWidthTwips = 120;
inline constexpr int kFrameHeightTwips = 500;

class PictureView {
 public:
  // A freshly opened window: display size = natural size, normal mode, scroll bars on.
  PictureView(int natural_width, int natural_height);

  void LayoutPictureWindow(const PictureWindowMetrics& metrics);
  void ZoomToLevel(int k);  // 1 to 19; others are ignored
  void ZoomIn();
  void ZoomOut();
  // The next zoom level above (steps > 0) or below the size shown now; at either end it stays.
  void ZoomStep(int steps);
  // The largest size of the picture's own shape that the window's area holds whole.
  void FitToWindow();
  // Returns the outer size (twips) the window takes when it leaves stretch mode.
  struct OuterSize {
    int width, height;
  };
  std::optional<OuterSize> ToggleStretchMode();
  void ToggleScrollBars();
  enum class Flip { kHorizontal, kVertical };
  void FlipPicture(Flip direction);
  void ScrollHorizontally(int value);
  void ScrollVertically(int value);

  int reference_width() const { return ref_w_; }
  int reference_height() const { return ref_h_; }
  // Whole pixels of the exact size, which zoom steps compound on.
  int display_width() const;
  int display_height() const;
  int offset_left() const { return off_x_; }
  int offset_top() const { return off_y_; }
  bool stretch() const { return stretch_; }
  bool scroll_bars_on() const { return bars_on_; }
  bool mirrored_horizontally() const { return flip_h_; }
  bool mirrored_vertically() const { return flip_v_; }
  const ScrollBarState& horizontal_bar() const { return hbar_; }
  const ScrollBarState& vertical_bar() const { return vbar_; }
  // The picture area after the bars took their room (twips).
  int area_width() const { return area_w_; }
  int area_height() const { return area_h_; }

 private:
  void Relayout();

  int ref_w_, ref_h_;
  double disp_w_, disp_h_;
  int off_x_ = 0, off_y_ = 0;
  bool stretch_ = false;
  bool bars_on_ = true;
  bool flip_h_ = false, flip_v_ = false;
  ScrollBarState hbar_, vbar_;
  int area_w_ = 0, area_h_ = 0;
  std::optional<PictureWindowMetrics> metrics_;
};

}  // namespace mimkelv
