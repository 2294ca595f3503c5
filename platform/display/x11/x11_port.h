#pragma once

#include <QWidget>
#include <memory>

#include "platform/display/direct_path.h"

// Shows pictures in a window of an X11 display straight from their own memory: a picture the port
// makes lives in memory shared with the display server (MIT-SHM), so a changed rectangle costs
// one small request and no copying on our side. Where the server cannot share memory (a display
// on another machine), the rectangles' pixels travel in the requests instead.
//
// The port for a native window of the program (as "x11-direct"). Null when the program does not
// run on X11 or when the window is not a 24-bit one that takes 32-bit pixels as
// QImage::Format_RGB32 holds them (then Qt's own window buffer has to do the work). Such a window
// shows no alpha: the top byte of each pixel does not matter.
std::unique_ptr<DirectPath::Port> MakeX11Port(QWidget& window);
