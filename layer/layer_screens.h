#pragma once

#include "ui/qt_screens.h"

class LayerSurfaces;

// The desktop's screens for the layer over the desktop: a layer window on each.
class LayerScreens final : public QtScreens {
    Q_OBJECT
  public:
    std::unique_ptr<SceneWindow> MakeWindow(QObject* screen, GroundPictures& grounds,
                                            RandomSource& random) override;
    // Whether the windows made from now on paint the ground picture.
    void SetGroundShown(bool shown) { groundShown_ = shown; }
    // The surfaces of the program's own the windows show through, where the desktop needs them;
    // null where the windows show themselves.
    void SetSurfaces(LayerSurfaces* surfaces) { surfaces_ = surfaces; }

  private:
    bool groundShown_ = false;
    LayerSurfaces* surfaces_ = nullptr;
};
