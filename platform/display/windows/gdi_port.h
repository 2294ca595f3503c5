#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/display/direct_path.h"

// On Windows: shows pictures in a window straight from DIB sections, pictures in memory that GDI
// reads directly, each selected into a memory DC of its own: each changed rectangle is one BitBlt
// to the window's DC, and a frame ends with one GdiFlush. No paint event, no copy into Qt's window
// buffer, no bounding box of everything that changed.
//
// The port for a native window of the program (as "gdi-direct"). Null when GDI cannot serve the
// window: it has no device context (a remote session that refuses one) or no DIB section can be
// made; then Qt's own window buffer has to do the work.
std::unique_ptr<DirectPath::Port> MakeGdiPort(QWidget& window);

// How a picture in ordinary memory is handed to GDI to show `rect` of it: the rows the rectangle
// spans, whole, from the start of the first (`rows` of `stride` pixels from `first`), and the
// rectangle's column in them. GDI is told of no pixel outside the picture, however near its end
// the rectangle lies.
struct GdiRows {
    const uint32_t* first = nullptr;
    int stride = 0;
    int rows = 0;
    int column = 0;
};
GdiRows GdiRowsOf(const QImage& picture, const QRect& rect);
