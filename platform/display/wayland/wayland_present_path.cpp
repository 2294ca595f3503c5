#include "platform/display/wayland/wayland_present_path.h"

#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include "platform/display/cover.h"
#include "platform/display/wayland/wayland_presentation.h"
#include "platform/surface/surface.h"

WaylandPresentPath::WaylandPresentPath(Surface& surface, QWidget& window, QWidget* cover,
                                       Host& host)
    : surface_(surface),
      window_(window),
      cover_(cover),
      host_(host),
      windowBuffer_(surface, window, cover, host) {
    if (cover != nullptr) {
        cover->installEventFilter(this);
    }
}

WaylandPresentPath::~WaylandPresentPath() = default;

const char* WaylandPresentPath::Name() const {
    if (wayland_ != nullptr) {
        return "wayland-buffers";
    }
    return waiting_ ? nullptr : windowBuffer_.Name();
}

void WaylandPresentPath::Start() {
    QWindow* handle = window_.windowHandle();
    if (wayland_ != nullptr && !wayland_->StillShows(handle)) {
        wayland_.reset();
        waiting_ = true;
    }
    if (!waiting_ || handle == nullptr || !handle->isExposed()) {
        return;
    }
    waiting_ = false;
    wayland_ = WaylandPresentation::Create(handle);
    if (wayland_ != nullptr) {
        wayland_->SetPicture(&surface_.image());
        ShowCover();
        host_.FrameShown();
    }
}

void WaylandPresentPath::ShowCover() {
    if (wayland_ == nullptr || cover_ == nullptr) {
        return;
    }
    // The part of the cover on the window (the menu bar reaches far past the right edge), drawn
    // as Qt draws it into its own buffer, at the window's scale.
    const QRect place = CoverRect(window_, cover_);
    if (place.isEmpty()) {
        wayland_->SetCover(QImage(), QRect());
        return;
    }
    const int scale = wayland_->Scale();
    QImage image(place.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    // Drawing it paints it, which is not Qt painting its buffer.
    drawingCover_ = true;
    cover_->render(&image, QPoint(), QRegion(place.translated(-cover_->pos())));
    drawingCover_ = false;
    wayland_->SetCover(image, place);
}

QRegion WaylandPresentPath::Present() {
    Start();
    if (wayland_ == nullptr) {
        return windowBuffer_.Present();
    }
    // Our buffers copy only the changed pixels, and show all of the window.
    const QRegion changed = WithoutCover(surface_.Changes().Take(&changed_), window_, cover_);
    if (changed.isEmpty()) {
        return {};
    }
    wayland_->Show(changed, &changed_);
    SinceQtPaint().Mark(changed_);
    return {};
}

QRegion WaylandPresentPath::BeforeQtPaint(const QRegion& region, bool intoWindowBuffer) {
    if (wayland_ == nullptr || !intoWindowBuffer) {
        return windowBuffer_.BeforeQtPaint(region, intoWindowBuffer);
    }
    // Qt's buffer goes to the window's surface in place of ours whenever Qt paints: it has to
    // hold all of the surface then, not only the part Qt repaints.
    return region + WithoutCover(SinceQtPaint().Take(), window_, cover_);
}

bool WaylandPresentPath::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == cover_ && wayland_ != nullptr && !drawingCover_ &&
        (type == QEvent::Paint || type == QEvent::Resize || type == QEvent::Move ||
         type == QEvent::Show || type == QEvent::Hide)) {
        // Qt paints the cover, or a control on it, into its own buffer, or the cover moves: ours
        // follow once that is done.
        if (!coverDue_) {
            coverDue_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    coverDue_ = false;
                    ShowCover();
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

ChangedTiles& WaylandPresentPath::SinceQtPaint() {
    const QSize size = surface_.image().size();
    if (size != sinceQtPaintSize_) {
        sinceQtPaint_.Resize(size.width(), size.height());
        sinceQtPaintSize_ = size;
    }
    return sinceQtPaint_;
}
