/*
 * Makes a screen's layer window from that screen's options, adjusted by what the setters last
 * stored.
 */
#include "layer/layer_screens.h"

#include <QScreen>

#include "layer/layer_surfaces.h"
#include "layer/layer_window.h"

std::unique_ptr<SceneWindow> LayerScreens::MakeWindow(QObject* screen, GroundPictures& grounds,
                                                      RandomSource& random) {
    SceneWindow::Options options = OptionsFor(screen);
    options.ground = groundShown_;
    // With no surfaces set, the present interval and path stay as OptionsFor gave them.
    if (surfaces_ != nullptr) {
        options.presentIntervalMs = LayerSurfaces::kPresentIntervalMs;
        options.presentPath = surfaces_->PathFor(qobject_cast<QScreen*>(screen));
    }
    return std::make_unique<LayerWindow>(options, grounds, random);
}
