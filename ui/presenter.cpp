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

#include "platform/surface.h"
#if DRIFTMERE_X11_WAYLAND
#include "platform/wayland_presentation.h"
#include "platform/x11_presentation.h"
#endif

namespace {
void ReportFirstFrame() {
    if (qEnvironmentVariableIsSet("DRIFTMERE_REPORT_FIRST_FRAME")) {
        std::fprintf(stderr, "driftmere: first frame at %lld ms since the epoch\n",
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stderr);
    }
}

// Copies the region of the surface straight into the window system's buffer when that is an
// image of 32-bit pixels, as it is almost everywhere. The surface's pixels are opaque, so rows
// copy across as they are; drawing them with the painter instead goes through its clipped,
// per-span path, several times slower. Returns false when the buffer is of another kind.
bool CopyRows(QPainter& painter, const QImage& source, const QRegion& region) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    if (device == nullptr || device->devType() != QInternal::Image ||
        toDevice.type() > QTransform::TxTranslate) {
        return false;
    }
    auto* target = static_cast<QImage*>(device);
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QPoint offset(qRound(toDevice.dx()), qRound(toDevice.dy()));
    uchar* targetBits = target->bits();
    const qsizetype targetStride = target->bytesPerLine();
    for (const QRect& area : region) {
        const QRect to =
            area.intersected(source.rect()).translated(offset).intersected(target->rect());
        const QRect from = to.translated(-offset);
        for (int row = 0; row < to.height(); ++row) {
            std::memcpy(targetBits + (to.y() + row) * targetStride + to.x() * 4,
                        source.constScanLine(from.y() + row) + from.x() * 4,
                        static_cast<size_t>(to.width()) * 4);
        }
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
        }
    } else if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        // The subsurface takes the program's own work down a long way, but sway (headless, pixman
        // renderer) then spends more than it saves: its work grows with the screen, as if it
        // redrew about all of it each frame. Until that is mended the subsurface is asked for
        // with DRIFTMERE_WAYLAND_SUBSURFACE=1, and Qt's window buffer shows the surface otherwise.
        waylandExpected_ = qEnvironmentVariable("DRIFTMERE_WAYLAND_SUBSURFACE") == u"1";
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
    // The subsurface lies below a control along the whole top edge, which Qt goes on painting.
    int band = 0;
    if (cover_ != nullptr && cover_->isVisibleTo(&window_) && cover_->y() <= 0) {
        band = std::min(cover_->geometry().bottom() + 1, window_.height());
    }
    wayland_ = WaylandPresentation::Create(handle, band);
    if (wayland_ != nullptr) {
        wayland_->SetPicture(&surface_.image());
        // The subsurface's place takes effect with the window's next commit.
        window_.update(QRect(0, 0, window_.width(), band));
        if (!firstPaintDone_) {
            firstPaintDone_ = true;
            ReportFirstFrame();
        }
    } else {
        // Qt's buffer shows it all after all.
        window_.update();
    }
#endif
}

void Presenter::PresentNow() {
    timer_.stop();
    lastPresent_ = clock_.elapsed();
    StartWayland();
#if DRIFTMERE_X11_WAYLAND
    // On X11 the presentation shows only the boxes of the changed pixels; on a scaled screen it
    // enlarges only those pixels, and needs every record of them to stay up to date, whether or
    // not the view is shown now.
    QRegion changed = surface_.Changes().Take(direct_ != nullptr ? &changedPixels_ : nullptr);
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
        wayland_->Show(changed);
        changed -= wayland_->Part();
        if (changed.isEmpty()) {
            return;
        }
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
    if (cover_ != nullptr) {
        changed -= QRegion(cover_->geometry());
    }
    QRegion changed = surface_.Changes().Take();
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
    if (watched == &window_ && type == QEvent::UpdateRequest) {
        // The window is brought up to date (a repaint before the screen is read, say): so is
        // the surface.
        PresentNow();
    } else if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show ||
               type == QEvent::Hide) {
        PlaceView();
    }
    return QObject::eventFilter(watched, event);
}

void Presenter::Paint(QPaintEvent* event) {
    QPainter painter(&window_);
    QRegion region = event->region();
    // On Wayland the subsurface shows the part below the cover (or will, once it is made): Qt's
    // buffer leaves it alone. A picture of the window (a snapshot) still gets everything.
    QBackingStore* store = window_.backingStore();
    const bool toWindow = store != nullptr && painter.paintEngine() != nullptr &&
                          painter.paintEngine()->paintDevice() == store->paintDevice();
    if (toWindow && cover_ != nullptr && (waylandExpected_ || HasWayland())) {
        region -= QRect(0, cover_->geometry().bottom() + 1, window_.width(), window_.height());
    } else if (!firstPaintDone_ && !HasDirect()) {
        firstPaintDone_ = true;
        ReportFirstFrame();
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
