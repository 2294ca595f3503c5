#include "platform/display/direct_present_path.h"

#include "platform/display/scene_scale.h"
#include "platform/display/surface_view.h"
#include "platform/surface/surface.h"

std::unique_ptr<PresentPath> DirectPresentPath::Create(Surface& surface, QWidget& window,
                                                       QWidget* cover, Host& host, const char* name,
                                                       const Presentation& presentation) {
    // Each of the surface's pixels is a block of whole device pixels. At a scale that is no
    // whole number the surface has the screen's own pixels; above 2 (250 %) the view's place on
    // the screen need not fall on whole blocks, and Qt's window buffer shows the surface.
    const SceneScale scale = SceneScale::Of(window);
    if (!scale.Whole() && scale.block != 1) {
        return nullptr;
    }
    std::unique_ptr<DirectPresentPath> path(new DirectPresentPath(surface, window, name));
    DirectPresentPath* self = path.get();
    path->view_ = new SurfaceView(window, cover, host, [self](const QRegion& region) {
        if (self->presentation_ != nullptr) {
            self->presentation_->Show(self->surface_.image(), self->scale_.ToSurface(region),
                                      self->Part());
        }
    });
    path->presentation_ = presentation(path->view_, scale.block);
    if (path->presentation_ == nullptr) {
        return nullptr;
    }
    // At a scale of 1 the surface's own pixels are shown: they live where the display system
    // reads them. On a scaled screen the presentation enlarges the changed parts into a
    // device-sized picture of its own, and the surface stays as it is.
    if (path->presentation_->Scale() == 1) {
        DirectPresentation* shown = path->presentation_.get();
        surface.SetImageMaker([shown](QSize size) { return shown->NewImage(size); });
        path->madeImages_ = true;
    }
    return path;
}

DirectPresentPath::DirectPresentPath(Surface& surface, const QWidget& window, const char* name)
    : surface_(surface), window_(window), name_(name), scale_(SceneScale::Of(window)) {}

QRect DirectPresentPath::Part() {
    // The view shows the surface from its own top-left corner on: at whole scales its place in
    // the window; else its place in the window in device pixels, as the display system has it
    // (Qt's own rounding of it is not guessed), which are the surface's pixels.
    scale_ = SceneScale::Of(window_);
    const QRect place = view_->geometry();
    if (scale_.Whole()) {
        return place;
    }
    if (place != placeAsked_) {
        placeAsked_ = place;
        part_ = presentation_->DeviceGeometry();
    }
    return part_;
}

DirectPresentPath::~DirectPresentPath() {
    // The surface outlives the path: should it change size later, its pixels go to ordinary
    // memory.
    if (madeImages_) {
        surface_.SetImageMaker(nullptr);
    }
    delete view_;
}

QRegion DirectPresentPath::Present() {
    // Only the boxes of the changed pixels are shown; on a scaled screen only those pixels are
    // enlarged, and every record of them has to keep the enlarged picture up to date, whether or
    // not the view is shown now.
    const QRegion changed = surface_.Changes().Take(&changed_);
    presentation_->Follow(surface_.image(), changed_);
    if (changed.isEmpty()) {
        return {};
    }
    // Nothing reaches an unmapped window; its first exposure shows it all.
    const QRect part = Part();
    if (view_->isVisible()) {
        presentation_->Present(surface_.image(), changed_, part);
    }
    return scale_.ToWindow(changed) & view_->Uncovered();
}
