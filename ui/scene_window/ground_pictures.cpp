/*
 * Fills three boxes, laid out in twips, with the built-in pictures and lends out pointers that
 * stay valid only as long as this object.
 */
#include "ui/scene_window/ground_pictures.h"

#include "ui/assets/assets.h"
#include "ui/scene_window/twips.h"

GroundPictures::GroundPictures() {
    boxes_[2] = PictureBox(twips::Rect(675, 810, 15420, 2115), true);
    boxes_[0] = PictureBox(twips::Rect(390, 3030, 15420, 3045), true);
    boxes_[1] = PictureBox(twips::Rect(390, 6180, 15420, 3045), true);
    for (int i = 0; i < 3; ++i) {
        boxes_[static_cast<size_t>(i)].SetPicture(assets::GroundPicture(i));
    }
}

PictureBox* GroundPictures::Box(int index) {
    // Checked while still signed: cast first, -1 would become a huge index.
    if (index < 0 || index >= static_cast<int>(boxes_.size())) {
        return nullptr;
    }
    return &boxes_[static_cast<size_t>(index)];
}
