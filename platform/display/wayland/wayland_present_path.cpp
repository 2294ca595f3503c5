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
    // Rendered at the buffers' scale, as Qt paints it into its own buffer.
    const QRect place = CoverRect(window_, cover_);
    if (place.isEmpty()) {
        wayland_->SetCover(QImage(), QRect());
        return;
    }
    const int scale = wayland_->Scale();
    QImage image(place.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    // render() sends the cover paint events: not Qt painting its window buffer, so the event
    // filter must not queue another render.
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
    // Our buffers take the damage outside the cover and present the whole window.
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
    // Qt's buffer replaces ours on the wl_surface: it must hold all the damage since Qt last
    // painted, not only the region Qt repaints.
    return region + WithoutCover(SinceQtPaint().Take(), window_, cover_);
}

bool WaylandPresentPath::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == cover_ && wayland_ != nullptr && !drawingCover_ &&
        (type == QEvent::Paint || type == QEvent::Resize || type == QEvent::Move ||
         type == QEvent::Show || type == QEvent::Hide)) {
        // Qt repainted or moved the cover: render it for our buffers after Qt is done.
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
