#include "platform/display/x11/x11_present_path.h"

#include "platform/display/surface_view.h"
#include "platform/display/x11/x11_presentation.h"
#include "platform/surface/surface.h"

std::unique_ptr<PresentPath> X11PresentPath::Create(Surface& surface, QWidget& window,
                                                    QWidget* cover, Host& host) {
    std::unique_ptr<X11PresentPath> path(new X11PresentPath(surface));
    X11PresentPath* self = path.get();
    path->view_ = new SurfaceView(window, cover, host, [self](const QRegion& region) {
        if (self->x11_ != nullptr) {
            self->x11_->Show(self->surface_.image(), region, self->view_->geometry());
        }
    });
    path->x11_ = X11Presentation::Create(path->view_);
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

X11PresentPath::X11PresentPath(Surface& surface) : surface_(surface) {}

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
    if (view_->isVisible()) {
        x11_->Present(surface_.image(), changed_, view_->geometry());
    }
    return changed & view_->Uncovered();
}
