#include "ui/scene_window/presenter.h"

#include <QBackingStore>
#include <QDateTime>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/display/scene_scale.h"
#include "platform/surface/pixel_blocks.h"
#include "platform/surface/surface.h"

namespace {
void ReportFirstFrame() {
    if (qEnvironmentVariableIsSet("DRIFTMERE_REPORT_FIRST_FRAME")) {
        std::fprintf(stderr, "driftmere: first frame at %lld ms since the epoch\n",
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stderr);
    }
}

// Says once how frames reach the screen, for tests and measurements, in the words of the way they
// take (PresentPath::Name).
void ReportPresentation(const char* way) {
    static bool reported = false;
    if (!reported && qEnvironmentVariableIsSet("DRIFTMERE_REPORT_PRESENTATION")) {
        reported = true;
        std::fprintf(stderr, "driftmere: presentation: %s\n", way);
        std::fflush(stderr);
    }
}

// Copies the region of the surface (in its own pixels) straight into the window system's buffer
// when that is an image of 32-bit pixels, as it is almost everywhere, each pixel a block of
// whole device pixels as the scene's scale has it. The surface's pixels are opaque, so rows copy
// across as they are; drawing them with the painter instead goes through its clipped, per-span
// path, several times slower, and on a scaled window through its scaling one. Returns false when
// the buffer is of another kind.
bool CopyRows(QPainter& painter, const QImage& source, const QRegion& region,
              const SceneScale& sceneScale) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    if (device == nullptr || device->devType() != QInternal::Image ||
        toDevice.type() > QTransform::TxScale || toDevice.m11() != toDevice.m22() ||
        std::abs(toDevice.m11() - sceneScale.block * sceneScale.perWindowPixel) > 1e-9 ||
        toDevice.dx() != std::round(toDevice.dx()) || toDevice.dy() != std::round(toDevice.dy())) {
        return false;
    }
    const int scale = sceneScale.block;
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

Presenter::Presenter(Surface& surface, QWidget& window, QWidget* cover, int intervalMs,
                     const PathMaker& makePath)
    : surface_(surface),
      window_(window),
      path_(makePath ? makePath(surface, window, cover, *this)
                     : ChoosePresentPath(surface, window, cover, *this)) {
    ReportPath();
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { PresentNow(); });
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double refresh = screen != nullptr ? screen->refreshRate() : 60.0;
    interval_ = std::max(static_cast<int>(std::ceil(1000.0 / (refresh > 1.0 ? refresh : 60.0))),
                         intervalMs);
}

Presenter::~Presenter() = default;

void Presenter::Request(int nextFrameMs) {
    const qint64 since = clock_.elapsed() - lastPresent_;
    if (since >= interval_) {
        PresentNow();
    } else if (!timer_.isActive()) {
        timer_.start(static_cast<int>(interval_ - since) + std::max(nextFrameMs, 0));
    }
}

void Presenter::PresentNow() {
    timer_.stop();
    lastPresent_ = clock_.elapsed();
    const QRegion forQt = path_->Present();
    ReportPath();
    if (!forQt.isEmpty()) {
        window_.update(forQt);
    }
}

void Presenter::FrameShown() {
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        ReportPath();
        ReportFirstFrame();
    }
}

void Presenter::ReportPath() {
    if (pathReported_) {
        return;
    }
    if (const char* name = path_->Name()) {
        pathReported_ = true;
        ReportPresentation(name);
    }
}

void Presenter::Paint(QPaintEvent* event) {
    QPainter painter(&window_);
    QBackingStore* store = window_.backingStore();
    const bool intoWindowBuffer = store != nullptr && painter.paintEngine() != nullptr &&
                                  painter.paintEngine()->paintDevice() == store->paintDevice();
    // Each of the surface's pixels is a block of whole device pixels, which at a scale that is no
    // whole number covers less than one of the window's own pixels.
    const SceneScale scale = SceneScale::Of(window_);
    const QRegion region = scale.ToSurface(path_->BeforeQtPaint(event->region(), intoWindowBuffer));
    const QImage& source = surface_.image();
    if (CopyRows(painter, source, region, scale)) {
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.scale(1.0 / scale.perWindowPixel, 1.0 / scale.perWindowPixel);
    for (const QRect& r : region) {
        painter.drawImage(r, source, r);
    }
}
