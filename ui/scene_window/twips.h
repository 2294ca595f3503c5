#pragma once

#include <QRect>

// The windows are designed in twips, 15 to the pixel at the standard resolution. Every length of
// both designs goes through this one conversion, to the nearest whole pixel.
namespace twips {
inline constexpr int kPerPixel = 15;

constexpr int ToPixels(int twips) {
    return twips >= 0 ? (twips + kPerPixel / 2) / kPerPixel
                      : -((-twips + kPerPixel / 2) / kPerPixel);
}
constexpr int FromPixels(int pixels) {
    return pixels * kPerPixel;
}
// A rectangle of a design: left, top, width, height in twips.
constexpr QRect Rect(int left, int top, int width, int height) {
    return QRect(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
}
}  // namespace twips
