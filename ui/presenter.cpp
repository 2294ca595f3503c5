#include "ui/presenter.h"

#include <QBackingStore>
#include <QDateTime>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/surface/pixel_blocks.h"
#include "platform/surface/surface.h"
#if DRIFTMERE_X11_WAYLAND
#include "platform/display/wayland/wayland_presentation.h"
#include "platform/display/x11/x11_presentation.h"
#endif

namespace {
void ReportFirstFrame() {
    if (qEnvironmentVariableIsSet("DRIFTMERE_REPORT_FIRST_FRAME")) {
        std::fprintf(stderr, "driftmere: first frame at %lld ms since the epoch\n",
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stderr);
    }
}

// Says once how frames reach the screen, for tests and measurements: through memory shared
// with the X server or in its requests, through our own Wayland buffers, or through Qt's
// window buffer.
void ReportPresentation(const char* way) {
    static bool reported = false;
    if (!reported && qEnvironmentVariableIsSet("DRIFTMERE_REPORT_PRESENTATION")) {
        reported = true;
        std::fprintf(stderr, "driftmere: presentation: %s\n", way);
        std::fflush(stderr);
    }
}

// Copies the region of the surface straight into the window system's buffer when that is an
// image of 32-bit pixels, as it is almost everywhere, at a whole scale (each pixel a block of
// device pixels). The surface's pixels are opaque, so rows copy across as they are; drawing them
// with the painter instead goes through its clipped, per-span path, several times slower, and on a
// scaled window through its scaling one. Returns false when the buffer is of another kind.
bool CopyRows(QPainter& painter, const QImage& source, const QRegion& region) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    if (device == nullptr || device->devType() != QInternal::Image ||
        toDevice.type() > QTransform::TxScale) {
        return false;
    }
    const int scale = qRound(toDevice.m11());
    if (scale < 1 || toDevice.m11() != scale || toDevice.m22() != scale ||
        toDevice.dx() != std::round(toDevice.dx()) || toDevice.dy() != std::round(toDevice.dy())) {
        return false;
    }
    auto* target = static_cast<QImage*>(device);
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    // The surface's top-left corner in the target; whole blocks only.
    const QPoint offset(qRound(toDevice.dx()), qRound(toDevice.dy()));
    if (offset.x() % scale != 0 || offset.y() % scale != 0) {
        return false;
    }
    const QPoint origin = -offset / scale;
    const QRect inTarget(origin, target->size() / scale);
    for (const QRect& area : region) {
        EnlargeInto(source, area.intersected(inTarget), scale, *target, origin);
    }
    return true;
}
}  // namespace

// The surface's own child window on X11: Qt paints nothing of it and keeps no buffer for it;
// each exposure is shown again from the surface. It lies below the controls along the top edge.
class Presenter::SurfaceView : public QWidget {
  public:
    SurfaceView(Presenter& presenter, QWidget& window) : QWidget(&window), presenter_(presenter) {
        setObjectName(QStringLiteral("surfaceView"));
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        // Pointer events are the window's: unhandled here, they go on to it.
        setMouseTracking(window.hasMouseTracking());
        lower();
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        presenter_.ShowDirectly(event->region().translated(pos()));
    }

  private:
    Presenter& presenter_;
};

Presenter::Presenter(Surface& surface, QWidget& window, QWidget* cover)
    : surface_(surface), window_(window), cover_(cover) {
#if DRIFTMERE_X11_WAYLAND
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        view_ = new SurfaceView(*this, window);
        direct_ = X11Presentation::Create(view_);
        if (direct_ == nullptr) {
            delete view_;
            view_ = nullptr;
        } else {
            // At a scale of 1 the surface's own pixels are shown: they live where the display
            // server reads them. On a scaled screen the presentation enlarges the changed parts
            // into a device-sized picture of its own, and the surface stays as it is.
            X11Presentation* direct = direct_.get();
            if (direct->Scale() == 1) {
                surface_.SetImageMaker([direct](QSize size) { return direct->NewImage(size); });
            }
            window.installEventFilter(this);
            if (cover != nullptr) {
                cover->installEventFilter(this);
            }
            PlaceView();
            ReportPresentation("x11-direct");
        }
    } else if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        waylandExpected_ = true;
        if (cover != nullptr) {
            cover->installEventFilter(this);
        }
    }
#endif
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Presenter::PresentNow);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double refresh = screen != nullptr ? screen->refreshRate() : 60.0;
    interval_ = static_cast<int>(std::ceil(1000.0 / (refresh > 1.0 ? refresh : 60.0)));
}

void Presenter::Request(int nextFrameMs) {
    const qint64 since = clock_.elapsed() - lastPresent_;
    if (since >= interval_) {
        PresentNow();
    } else if (!timer_.isActive()) {
        timer_.start(static_cast<int>(interval_ - since) + std::max(nextFrameMs, 0));
    }
}

Presenter::~Presenter() {
#if DRIFTMERE_X11_WAYLAND
    // The surface outlives the presenter: should it change size later, its pixels go to ordinary
    // memory.
    if (direct_ != nullptr) {
        surface_.SetImageMaker(nullptr);
    }
#endif
}

void Presenter::StartWayland() {
#if DRIFTMERE_X11_WAYLAND
    if (wayland_ != nullptr && !wayland_->StillShows(window_.windowHandle())) {
        wayland_.reset();
        waylandExpected_ = true;
    }
    QWindow* handle = window_.windowHandle();
    if (!waylandExpected_ || handle == nullptr || !handle->isExposed()) {
        return;
    }
    waylandExpected_ = false;
    wayland_ = WaylandPresentation::Create(handle);
    ReportPresentation(wayland_ != nullptr ? "wayland-buffers" : "window-buffer");
    if (wayland_ != nullptr) {
        wayland_->SetPicture(&surface_.image());
        ShowCover();
        if (!firstPaintDone_) {
            firstPaintDone_ = true;
            ReportFirstFrame();
        }
    }
#endif
}

void Presenter::ShowCover() {
#if DRIFTMERE_X11_WAYLAND
    if (wayland_ == nullptr || cover_ == nullptr) {
        return;
    }
    // The part of the cover on the window (the menu bar reaches far past the right edge), drawn
    // as Qt draws it into its own buffer, at the window's scale.
    const QRect place =
        cover_->isVisibleTo(&window_) ? cover_->geometry() & window_.rect() : QRect();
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
    const_cast<QWidget*>(cover_)->render(&image, QPoint(),
                                         QRegion(place.translated(-cover_->pos())));
    drawingCover_ = false;
    wayland_->SetCover(image, place);
#endif
}

void Presenter::PresentNow() {
    timer_.stop();
    lastPresent_ = clock_.elapsed();
    StartWayland();
#if DRIFTMERE_X11_WAYLAND
    // On X11 the presentation shows only the boxes of the changed pixels; on a scaled screen it
    // enlarges only those pixels, and needs every record of them to stay up to date, whether or
    // not the view is shown now. Our buffers on Wayland copy only the changed pixels too.
    QRegion changed = surface_.Changes().Take(
        direct_ != nullptr || wayland_ != nullptr ? &changedPixels_ : nullptr);
    if (direct_ != nullptr) {
        direct_->Follow(surface_.image(), changedPixels_);
    }
    if (cover_ != nullptr && direct_ == nullptr) {
        changed -= QRegion(cover_->geometry());
    }
    if (changed.isEmpty()) {
        return;
    }
    if (wayland_ != nullptr) {
        // Our buffers show all of the window.
        wayland_->Show(changed, &changedPixels_);
        SinceQtPaint().Mark(changedPixels_);
        return;
    }
    if (direct_ != nullptr) {
        // Nothing reaches an unmapped window; its first exposure shows it all.
        if (view_->isVisible()) {
            direct_->Present(surface_.image(), changedPixels_, view_->geometry());
        }
        if (uncovered_.isEmpty()) {
            return;
        }
        changed &= uncovered_;
    }
#else
    QRegion changed = surface_.Changes().Take();
    if (cover_ != nullptr) {
        changed -= QRegion(cover_->geometry());
    }
    if (changed.isEmpty()) {
        return;
    }
#endif
    window_.update(changed);
}

void Presenter::PlaceView() {
    // Below a control that lies along the whole top edge: Qt's buffer holds that band anyway,
    // and the control stays above the surface without a window of its own. Whatever of the
    // window the view leaves free, the window's paint event shows.
    QRect rect = window_.rect();
    if (cover_ != nullptr && cover_->isVisibleTo(&window_) && cover_->y() <= 0) {
        rect.setTop(std::min(cover_->geometry().bottom() + 1, rect.bottom() + 1));
    }
    view_->setGeometry(rect);
    uncovered_ = QRegion(window_.rect()) - rect;
    if (cover_ != nullptr) {
        uncovered_ -= cover_->geometry();
    }
}

void Presenter::ShowDirectly(const QRegion& region) {
    if (!firstPaintDone_) {
        firstPaintDone_ = true;
        ReportFirstFrame();
    }
#if DRIFTMERE_X11_WAYLAND
    direct_->Show(surface_.image(), region, view_->geometry());
#else
    Q_UNUSED(region);
#endif
}

bool Presenter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool placed = type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show ||
                        type == QEvent::Hide;
    if (watched == &window_ && type == QEvent::UpdateRequest) {
        // The window is brought up to date (a repaint before the screen is read, say): so is
        // the surface.
        PresentNow();
    } else if (watched == cover_ && (type == QEvent::Paint || placed) && HasWayland() &&
               !drawingCover_) {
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
    } else if (placed && view_ != nullptr) {
        PlaceView();
    }
    return QObject::eventFilter(watched, event);
}

void Presenter::Paint(QPaintEvent* event) {
    QPainter painter(&window_);
    QRegion region = event->region();
    // On Wayland Qt's buffer goes to the window's surface in place of ours whenever Qt paints:
    // it has to hold all of the surface then, not only the part Qt repaints.
    QBackingStore* store = window_.backingStore();
    const bool toWindow = store != nullptr && painter.paintEngine() != nullptr &&
                          painter.paintEngine()->paintDevice() == store->paintDevice();
    if (toWindow && HasWayland()) {
        region += SinceQtPaint().Take() - (cover_ != nullptr && cover_->isVisibleTo(&window_)
                                               ? QRegion(cover_->geometry())
                                               : QRegion());
    } else if (!firstPaintDone_ && !HasDirect()) {
        firstPaintDone_ = true;
        ReportFirstFrame();
        if (!HasWayland() && !waylandExpected_) {
            ReportPresentation("window-buffer");
        }
    }
    const QImage& source = surface_.image();
    if (CopyRows(painter, source, region)) {
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) {
        painter.drawImage(r, source, r);
    }
}

ChangedTiles& Presenter::SinceQtPaint() {
    const QSize size = surface_.image().size();
    if (size != sinceQtPaintSize_) {
        sinceQtPaint_.Resize(size.width(), size.height());
        sinceQtPaintSize_ = size;
    }
    return sinceQtPaint_;
}

bool Presenter::HasDirect() const {
#if DRIFTMERE_X11_WAYLAND
    return direct_ != nullptr;
#else
    return false;
#endif
}

bool Presenter::HasWayland() const {
#if DRIFTMERE_X11_WAYLAND
    return wayland_ != nullptr;
#else
    return false;
#endif
}
