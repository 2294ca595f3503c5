#pragma once

#include <QImage>
#include <QRect>

// Pixels enlarged by a whole factor for a screen of that many device pixels to each of the
// picture's: each pixel becomes a block of scale x scale device pixels of exactly its colour, with
// no smoothing.

// Writes the rectangle of the picture (its own coordinates, inside it), enlarged, into the
// device picture at the rectangle's place times the scale. Both are 32-bit pictures; the device
// picture is at least the picture's size times the scale.
void EnlargeInto(const QImage& picture, const QRect& rect, int scale, QImage& device);
