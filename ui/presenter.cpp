#include "ui/presenter.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/surface.h"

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

Presenter::Presenter(Surface& surface, QWidget& window, const QWidget* cover)
    : surface_(surface), window_(window), cover_(cover) {
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Presenter::PresentNow);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double refresh = screen != nullptr ? screen->refreshRate() : 60.0;
    interval_ = static_cast<int>(std::ceil(1000.0 / (refresh > 1.0 ? refresh : 60.0)));
}

void Presenter::Request() {
    if (timer_.isActive()) {
        return;
    }
    const qint64 since = clock_.elapsed() - lastPresent_;
    if (since >= interval_) {
        PresentNow();
    } else {
        timer_.start(static_cast<int>(interval_ - since));
    }
}

void Presenter::PresentNow() {
    lastPresent_ = clock_.elapsed();
    QRegion changed = surface_.Changes().Take();
    if (cover_ != nullptr) {
        changed -= QRegion(cover_->geometry());
    }
    if (!changed.isEmpty()) {
        window_.update(changed);
    }
}

void Presenter::Paint(QPaintEvent* event) {
    if (!firstPaintDone_) {
        firstPaintDone_ = true;
        ReportFirstFrame();
    }
    QPainter painter(&window_);
    const QImage& source = surface_.image();
    if (CopyRows(painter, source, event->region())) {
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : event->region()) {
        painter.drawImage(r, source, r);
    }
}
