#pragma once

#include <array>

#include "platform/surface/picture_box.h"

// The three ground pictures in their hidden boxes, as the designs size them (box 0 takes the
// user's snowtemp.bmp at start-up). One set serves every window of a program, so a picture loaded
// once shows on every screen.
class GroundPictures {
  public:
    // The built-in pictures in their boxes.
    GroundPictures();
    // Box 0..2; nullptr for any other index.
    PictureBox* Box(int index);

  private:
    std::array<PictureBox, 3> boxes_;
};
