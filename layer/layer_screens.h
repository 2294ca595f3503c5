#pragma once

#include "ui/qt_screens.h"

// The desktop's screens for the layer over the desktop: a layer window on each.
class LayerScreens final : public QtScreens {
    Q_OBJECT
  public:
    std::unique_ptr<SceneWindow> MakeWindow(QObject* screen, GroundPictures& grounds,
                                            RandomSource& random) override;
    // Whether the windows made from now on paint the ground picture.
    void SetGroundShown(bool shown) { groundShown_ = shown; }

  private:
    bool groundShown_ = false;
};
