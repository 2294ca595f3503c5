#include "platform/display/direct_presentation.h"

#include <span>

#include "platform/surface/pixel_blocks.h"

DirectPresentation::DirectPresentation(std::unique_ptr<Port> port, int scale)
    : port_(std::move(port)), scale_(scale) {}

DirectPresentation::~DirectPresentation() = default;

bool DirectPresentation::Prepare(const QImage& picture) {
    if (picture.isNull() || picture.format() != QImage::Format_RGB32) {
        return false;
    }
    if (scale_ > 1) {
        const QSize deviceSize = picture.size() * scale_;
        if (device_.size() != deviceSize) {
            // A new size shows everything again, so the old pixels need not come along. The new
            // picture holds all of the picture from the start: Follow only ever writes changes.
            device_ = QImage();
            device_ = port_->NewImage(deviceSize);
            EnlargeInto(picture, picture.rect(), scale_, device_);
            behind_.Resize(picture.width(), picture.height());
            behind_.Take();
        }
    }
    return true;
}

void DirectPresentation::Show(const QImage& picture, const QRegion& region, const QRect& part) {
    ShowRects(picture, region.begin(), region.end(), part, true);
}

void DirectPresentation::Follow(const QImage& picture, const ChangedTiles::Pixels& changes) {
    if (scale_ > 1 && Prepare(picture)) {
        behind_.Mark(changes);
    }
}

void DirectPresentation::CatchUp(const QImage& picture) {
    if (scale_ > 1 && Prepare(picture)) {
        behind_.Take(&catchUp_);
        EnlargeChanges(picture, catchUp_, scale_, device_);
    }
}

void DirectPresentation::Present(const QImage& picture, const ChangedTiles::Pixels& changes,
                                 const QRect& part) {
    if (changes.all) {
        const QRect all = picture.rect();
        ShowRects(picture, &all, &all + 1, part, false);
        return;
    }
    // Each changed tile's box of changed rows and columns: the pixels that changed, give or take,
    // rather than whole tiles.
    // A box that meets the one before it in the same rows (a rectangle painted across tiles)
    // joins it: one request for a stroke's or a picture's row of tiles, no pixel more.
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
    if (scale_ == 1) {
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
        const int width = rect.width() * scale_;
        block_.resize(size_t(width) * size_t(rect.height()) * size_t(scale_));
        EnlargeRectTo(picture, rect, scale_, block_.data());
        port_->PutBlock(block_.data(), width, rect.height() * scale_,
                        (rect.topLeft() - part.topLeft()) * scale_);
    }
    port_->Flush();
}

void DirectPresentation::ShowRects(const QImage& picture, const QRect* begin, const QRect* end,
                                   const QRect& part, bool enlarge) {
    if (!Prepare(picture)) {
        return;
    }
    if (!enlarge) {
        // What is shown comes from the device-sized picture as it stands.
        CatchUp(picture);
    }
    const QImage& shown = scale_ > 1 ? device_ : picture;
    const QRect bounds = picture.rect().intersected(part);
    for (const QRect& r : std::span(begin, end)) {
        QRect rect = r.intersected(bounds);
        if (rect.isEmpty()) {
            continue;
        }
        QPoint to = rect.topLeft() - part.topLeft();
        if (scale_ > 1) {
            if (enlarge) {
                EnlargeInto(picture, rect, scale_, device_);
            }
            rect = QRect(rect.topLeft() * scale_, rect.size() * scale_);
            to *= scale_;
        }
        port_->Put(shown, rect, to);
    }
    port_->Flush();
}
