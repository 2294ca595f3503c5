#pragma once

class QWidget;

// Makes a top-level widget a layer over the desktop: see-through (a visual with alpha), frameless,
// above ordinary windows on every workspace, out of the task bar and pager, never focused, and
// with an empty input region, so that the pointer's clicks reach the windows beneath it. Call it
// before the widget is first shown: a window made without alpha keeps its visual.
//
// Returns the depth of the window's visual in bits (32 when it holds alpha), or 0 where this
// cannot be done. On Windows the window is layered and keyed on black, which shows what lies
// beneath, and transparent to the mouse; 32 once it is.
int MakeOverlayWindow(QWidget& window);

// Whether such a window shows through only while a compositing manager runs (X11's windows with
// alpha are opaque without one), rather than on its own (Windows' windows keyed on black, which
// show what is beneath with or without DWM, under Wine too).
bool OverlayNeedsCompositor();

// The least time between two presents of such a window, in ms. On X11 every present has the
// compositing manager compose what lies beneath the changed boxes again, work the X server does
// for picom: 25 presents a second (40 ms) cost half of 60. Under Wine the black key becomes the
// X window's shape, made again from every pixel of the window at each present.
int OverlayPresentIntervalMs();
