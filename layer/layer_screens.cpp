#include "layer/layer_screens.h"

#include "layer/layer_window.h"

std::unique_ptr<SceneWindow> LayerScreens::MakeWindow(QObject* screen, GroundPictures& grounds,
                                                      RandomSource& random) {
    SceneWindow::Options options = OptionsFor(screen);
    options.ground = groundShown_;
    return std::make_unique<LayerWindow>(options, grounds, random);
}
