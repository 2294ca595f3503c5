#include "layer/layer_surfaces.h"

// Windows lets the layer's own windows lie over the others: no surfaces of its own are needed.
class LayerSurfaces::Impl {};

std::unique_ptr<LayerSurfaces> LayerSurfaces::ForThisDesktop() {
    return nullptr;
}

LayerSurfaces::LayerSurfaces() = default;
LayerSurfaces::~LayerSurfaces() = default;

QString LayerSurfaces::CannotRun() const {
    return {};
}

Presenter::PathMaker LayerSurfaces::PathFor(QScreen*) {
    return {};
}

bool LayerSurfaces::TopsKnown() const {
    return false;
}

ScreenTops LayerSurfaces::TopsFor(const QScreen*) const {
    return {};
}
