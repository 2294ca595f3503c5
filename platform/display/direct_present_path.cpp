#include "platform/display/x11/x11_present_path.h"

#include "platform/display/scene_scale.h"
#include "platform/display/surface_view.h"
#include "platform/display/x11/x11_presentation.h"
#include "platform/surface/surface.h"

std::unique_ptr<PresentPath> X11PresentPath::Create(Surface& surface, QWidget& window,
                                                    QWidget* cover, Host& host) {
    // Each of the surface's pixels is a block of whole device pixels. At a scale that is no
    // whole number the surface has the screen's own pixels; above 2 (250 %) the view's place on
    // the screen need not fall on whole blocks, and Qt's window buffer shows the surface.
    const SceneScale scale = SceneScale::Of(window);
    if (!scale.Whole() && scale.block != 1) {
        return nullptr;
    }
    std::unique_ptr<X11PresentPath> path(new X11PresentPath(surface, window));
    X11PresentPath* self = path.get();
    path->view_ = new SurfaceView(window, cover, host, [self](const QRegion& region) {
        if (self->x11_ != nullptr) {
            self->x11_->Show(self->surface_.image(), self->scale_.ToSurface(region), self->Part());
        }
    });
    path->x11_ = X11Presentation::Create(path->view_, scale.block);
    if (path->x11_ == nullptr) {
        return nullptr;
    }
    // At a scale of 1 the surface's own pixels are shown: they live where the display server
    // reads them. On a scaled screen the presentation enlarges the changed parts into a
    // device-sized picture of its own, and the surface stays as it is.
    if (path->x11_->Scale() == 1) {
        X11Presentation* x11 = path->x11_.get();
        surface.SetImageMaker([x11](QSize size) { return x11->NewImage(size); });
        path->madeImages_ = true;
    }
    return path;
}

X11PresentPath::X11PresentPath(Surface& surface, const QWidget& window)
    : surface_(surface), window_(window), scale_(SceneScale::Of(window)) {}

QRect X11PresentPath::Part() {
    // The view shows the surface from its own top-left corner on: at whole scales its place in
    // the window; else its place on the screen, as the X server has it, which is in the
    // surface's pixels.
    scale_ = SceneScale::Of(window_);
    const QRect place = view_->geometry();
    if (scale_.Whole()) {
        return place;
    }
    if (place != placeAsked_) {
        placeAsked_ = place;
        part_ = x11_->DeviceGeometry();
    }
    return part_;
}

X11PresentPath::~X11PresentPath() {
    // The surface outlives the path: should it change size later, its pixels go to ordinary
    // memory.
    if (madeImages_) {
        surface_.SetImageMaker(nullptr);
    }
    delete view_;
}

QRegion X11PresentPath::Present() {
    // Only the boxes of the changed pixels are shown; on a scaled screen only those pixels are
    // enlarged, and every record of them has to keep the enlarged picture up to date, whether or
    // not the view is shown now.
    const QRegion changed = surface_.Changes().Take(&changed_);
    x11_->Follow(surface_.image(), changed_);
    if (changed.isEmpty()) {
        return {};
    }
    // Nothing reaches an unmapped window; its first exposure shows it all.
    const QRect part = Part();
    if (view_->isVisible()) {
        x11_->Present(surface_.image(), changed_, part);
    }
    return scale_.ToWindow(changed) & view_->Uncovered();
}
