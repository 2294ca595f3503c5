#include "platform/display/direct_path.h"

#include <span>

#include "platform/display/surface_view.h"
#include "platform/surface/pixel_blocks.h"
#include "platform/surface/surface.h"

std::unique_ptr<DirectPath> DirectPath::Create(Surface& surface, QWidget& window, QWidget* cover,
                                               Host& host, MakePort makePort) {
    const SceneScale scale = SceneScale::Of(window);
    if (!scale.FitsChildWindow()) {
        return nullptr;
    }
    std::unique_ptr<DirectPath> path(new DirectPath(surface, window, scale));
    DirectPath* self = path.get();
    path->view_ = new SurfaceView(window, cover, host, [self](const QRegion& region) {
        if (self->port_ != nullptr) {
            self->Show(self->surface_.image(), self->scale_.ToSurface(region), self->Part());
        }
    });
    path->port_ = makePort(*path->view_);
    if (path->port_ == nullptr) {
        return nullptr;
    }
    // At a block of 1 the surface itself lives in memory the window system reads; above, the
    // damage is enlarged into a device-sized image of the path's own.
    if (path->block_ == 1) {
        Port* port = path->port_.get();
        surface.SetImageMaker([port](QSize size) { return port->NewImage(size); });
        path->madeImages_ = true;
    }
    return path;
}

DirectPath::DirectPath(Surface& surface, const QWidget& window, const SceneScale& scale)
    : surface_(surface), window_(window), scale_(scale), block_(scale.block) {}

QRect DirectPath::Part() {
    // The view's geometry in surface pixels: its logical geometry at a whole ratio; at a
    // fractional one (block 1) its device geometry, read from the window system rather than
    // guessing Qt's rounding.
    scale_ = SceneScale::Of(window_);
    const QRect place = view_->geometry();
    if (scale_.Whole()) {
        return place;
    }
    if (place != placeAsked_) {
        placeAsked_ = place;
        part_ = port_->DeviceGeometry();
    }
    return part_;
}

DirectPath::~DirectPath() {
    // The surface outlives the path: its next image goes to ordinary memory.
    if (madeImages_) {
        surface_.SetImageMaker(nullptr);
    }
    delete view_;
}

QRegion DirectPath::Present() {
    // Every record of damage goes to Follow, so the device-sized image stays up to date even
    // while the view is hidden.
    const QRegion changed = surface_.Changes().Take(&changed_);
    Follow(surface_.image(), changed_);
    if (changed.isEmpty()) {
        return {};
    }
    // Nothing reaches an unmapped window; its first expose shows it all. The damage outside the
    // view and the cover is Qt's to repaint.
    const QRect part = Part();
    if (view_->isVisible()) {
        ShowChanges(surface_.image(), changed_, part);
    }
    return scale_.ToWindow(changed) & view_->Uncovered();
}

bool DirectPath::Prepare(const QImage& picture) {
    if (picture.isNull() || picture.format() != QImage::Format_RGB32) {
        return false;
    }
    if (block_ > 1) {
        const QSize deviceSize = picture.size() * block_;
        if (device_.size() != deviceSize) {
            // A new size is exposed whole: drop the old image first. The new one starts with
            // all of the picture, since Follow only records damage.
            device_ = QImage();
            device_ = port_->NewImage(deviceSize);
            EnlargeInto(picture, picture.rect(), block_, device_);
            behind_.Resize(picture.width(), picture.height());
            behind_.Take();
        }
    }
    return true;
}

void DirectPath::Show(const QImage& picture, const QRegion& region, const QRect& part) {
    ShowRects(picture, region.begin(), region.end(), part, true);
}

void DirectPath::Follow(const QImage& picture, const ChangedTiles::Pixels& changes) {
    if (block_ > 1 && Prepare(picture)) {
        behind_.Mark(changes);
    }
}

void DirectPath::CatchUp(const QImage& picture) {
    if (block_ > 1 && Prepare(picture)) {
        behind_.Take(&catchUp_);
        EnlargeChanges(picture, catchUp_, block_, device_);
    }
}

void DirectPath::ShowChanges(const QImage& picture, const ChangedTiles::Pixels& changes,
                             const QRect& part) {
    if (changes.all) {
        const QRect all = picture.rect();
        ShowRects(picture, &all, &all + 1, part, false);
        return;
    }
    // The box of each damaged tile's changed rows and columns; a box that continues the one
    // before in the same rows (a rectangle across tiles) joins it, one put for the whole row.
    boxes_.clear();
    for (const ChangedTiles::Tile& tile : changes.tiles) {
        const QRect box = tile.Box();
        if (box.isEmpty()) {
            continue;
        }
        if (!boxes_.empty()) {
            QRect& last = boxes_.back();
            if (last.top() == box.top() && last.bottom() == box.bottom() &&
                last.right() + 1 == box.left()) {
                last.setRight(box.right());
                continue;
            }
        }
        boxes_.push_back(box);
    }
    if (block_ == 1) {
        ShowRects(picture, boxes_.data(), boxes_.data() + boxes_.size(), part, false);
        return;
    }
    if (!Prepare(picture)) {
        return;
    }
    const QRect bounds = picture.rect().intersected(part);
    for (const QRect& box : boxes_) {
        const QRect rect = box.intersected(bounds);
        if (rect.isEmpty()) {
            continue;
        }
        const int width = rect.width() * block_;
        enlarged_.resize(size_t(width) * size_t(rect.height()) * size_t(block_));
        EnlargeRectTo(picture, rect, block_, enlarged_.data());
        port_->PutBlock(enlarged_.data(), width, rect.height() * block_,
                        (rect.topLeft() - part.topLeft()) * block_);
    }
    port_->Flush();
}

void DirectPath::ShowRects(const QImage& picture, const QRect* begin, const QRect* end,
                           const QRect& part, bool enlarge) {
    if (!Prepare(picture)) {
        return;
    }
    if (!enlarge) {
        // Put from the device-sized image, so bring it up to date first.
        CatchUp(picture);
    }
    const QImage& shown = block_ > 1 ? device_ : picture;
    const QRect bounds = picture.rect().intersected(part);
    for (const QRect& r : std::span(begin, end)) {
        QRect rect = r.intersected(bounds);
        if (rect.isEmpty()) {
            continue;
        }
        QPoint to = rect.topLeft() - part.topLeft();
        if (block_ > 1) {
            if (enlarge) {
                EnlargeInto(picture, rect, block_, device_);
            }
            rect = QRect(rect.topLeft() * block_, rect.size() * block_);
            to *= block_;
        }
        port_->Put(shown, rect, to);
    }
    port_->Flush();
}
