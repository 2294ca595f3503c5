#pragma once

#include <QWidget>
#include <memory>

#include "platform/display/direct_presentation.h"

// Shows a picture in a window of an X11 display straight from the picture's own memory: the
// picture's pixels live in memory shared with the display server (MIT-SHM), so a changed
// rectangle costs one small request and no copying on our side. Where the server cannot share
// memory (a display on another machine), the rectangles' pixels travel in the requests instead.
class X11Presentation final : public DirectPresentation {
  public:
    // For a native window of the program, where each of the picture's pixels is a block of
    // `scale` device pixels across (1 to 8). Null when the program does not run on X11 or when the
    // window is not a 24-bit one that takes 32-bit pixels as QImage::Format_RGB32 holds them (then
    // Qt's own window buffer has to do the work). Such a window shows no alpha: the top byte of
    // each pixel does not matter.
    static std::unique_ptr<X11Presentation> Create(QWidget* window, int scale);
    // As above, at the scale the scene takes on that window (SceneScale).
    static std::unique_ptr<X11Presentation> Create(QWidget* window);

    // Whether NewImage gives shared memory.
    bool SharesMemory() const;

  private:
    X11Presentation(std::unique_ptr<DirectPresentation::Port> port, int scale);
};
