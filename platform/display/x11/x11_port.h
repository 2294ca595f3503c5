#pragma once

#include <QWidget>
#include <memory>

#include "platform/display/direct_path.h"

// DirectPath's X11 port ("x11-direct"): images in MIT-SHM segments, so a damaged rectangle is one
// small request and no copy; a server that cannot share memory (a remote display) gets the pixels
// in the requests. Null off X11, or for a window other than 24-bit TrueColor with 32-bit pixels in
// QImage::Format_RGB32 order.
std::unique_ptr<DirectPath::Port> MakeX11Port(QWidget& window);
