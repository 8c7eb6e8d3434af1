// A black surface with the moving points of a StarField behind its child controls.
// The points skip every pixel that a visible child paints (the black-pixel test).
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <random>

#include "app/star_field.h"

namespace mimkelv {

class StarPanel : public QWidget, private StarCanvas {
  Q_OBJECT

 public:
  StarPanel(const StarFieldShape& shape, int interval_ms, QWidget* parent = nullptr);

  void SetRunning(bool running);
  bool Running() const { return timer_.isActive(); }
  void Scatter();
  // One tick of the animation, as the timer runs it.
  void Step();

  const StarField& field() const { return field_; }
  // The colour at a place in twips, as the black-pixel test reads it.
  QColor ColourAt(int x, int y) const;
  // Whether a visible child control paints the pixel at a place in twips.
  bool ChildPaintsAt(int x, int y) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool IsBlack(int x, int y) const override;
  void DrawLine(int x, int y, bool white) override;
  void RefreshChildMask();
  // The star surface follows the panel's size (a hidden panel gets no resize events).
  void FitSurface();
  double Random();

  StarField field_;
  QTimer timer_;
  QImage stars_;
  QImage children_;
  int ticks_since_mask_ = 0;
  std::mt19937 rng_{std::random_device{}()};
};

}  // namespace mimkelv
