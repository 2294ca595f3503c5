#pragma once

#include <QImage>
#include <QRect>

#include "platform/surface/changed_tiles.h"

// Pixels enlarged by a whole factor for a screen of that many device pixels to each of the
// picture's: each pixel becomes a block of scale x scale device pixels of exactly its colour, with
// no smoothing.

// Writes the rectangle of the picture (its own coordinates, inside it), enlarged, into the
// device picture at the rectangle's place less the origin, times the scale: the device picture
// shows the picture from the origin on. Both are 32-bit pictures; a rectangle that does not fit
// into the device picture is left out.
void EnlargeInto(const QImage& picture, const QRect& rect, int scale, QImage& device,
                 QPoint origin = QPoint());

// Writes the rectangle of the picture (inside it), enlarged, to `out`: its rectangle.width() *
// scale device pixels a row, one row after another.
void EnlargeRectTo(const QImage& picture, const QRect& rect, int scale, uint32_t* out);

// Writes the changed pixels the record names, enlarged, into a device picture of the picture's
// size times the scale, and nothing else: in each changed tile, in each changed row, the runs of
// changed columns. All of the picture when the record says everything changed. The device
// picture reads nothing back, so it follows the picture only if every change since it last held
// the whole picture enlarged came through here. Pixels inside keepOut (of the picture), which
// something else covers on the device picture, are left as they are.
void EnlargeChanges(const QImage& picture, const ChangedTiles::Pixels& changes, int scale,
                    QImage& device, const QRect& keepOut = QRect());
