// Twips to device-independent pixels: 15 twips make one pixel.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace mimkelv {

inline constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel, alike on both sides of zero: 22 twips give 1, 23 give 2 and -23
// give -2. Plain division would cut 23 to 1.
constexpr int Px(int twips) {
  return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                    : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
constexpr int Twips(int px) { return px * kTwipsPerPixel; }

inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace mimkelv
