#pragma once

// Checks DirectPath must pass with every window system's port, on a real display: the window shows
// exactly what was put and nothing else, each picture pixel a crisp block of device pixels. The
// tests of each system (tst_x11_presentation, tst_gdi_presentation) run them with their own port;
// `grab` reads back what the window shows, in device pixels.
#include <QImage>
#include <QRandomGenerator>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/display/direct_path.h"
#include "platform/surface/changed_tiles.h"
#include "platform/surface/surface.h"

// What of DirectPath only the checks reach: the port's images and the steps a present takes, for
// pictures of the checks' own.
class DirectPathProbe {
  public:
    explicit DirectPathProbe(DirectPath& path) : path_(path) {}

    QImage NewImage(QSize size) { return path_.port_->NewImage(size); }
    bool Owns(const QImage& picture) const { return path_.port_->Owns(picture); }
    // Device pixels to each of the picture's pixels across.
    int Scale() const { return path_.block_; }
    void Show(const QImage& picture, const QRegion& region, const QRect& part) {
        path_.Show(picture, region, part);
    }
    void Follow(const QImage& picture, const ChangedTiles::Pixels& changes) {
        path_.Follow(picture, changes);
    }
    void ShowChanges(const QImage& picture, const ChangedTiles::Pixels& changes,
                     const QRect& part) {
        path_.ShowChanges(picture, changes, part);
    }

  private:
    DirectPath& path_;
};

namespace direct_checks {

using Grab = std::function<QImage(const QWidget&)>;

// A window whose pixels only the direct way draws.
class Bare : public QWidget {
  public:
    Bare() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(0, 0, 200, 100);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

  protected:
    void paintEvent(QPaintEvent*) override {}
};

// A bare window with a DirectPath through a system's port, as the program makes it (here without
// a cover), over a surface of the window's size that stays black: the checks put pictures of their
// own.
class Stage : private PresentPath::Host {
  public:
    explicit Stage(DirectPath::MakePort makePort) : surface_(window_.width(), window_.height()) {
        path_ = DirectPath::Create(surface_, window_, nullptr, *this, makePort);
    }
    // Null when the port cannot serve the window.
    DirectPath* path() { return path_.get(); }
    // Only while path() is not null.
    DirectPathProbe probe() { return DirectPathProbe(*path_); }
    void DropPath() { path_.reset(); }
    Surface& surface() { return surface_; }
    // The path's child window that shows the surface.
    QWidget* view() { return window_.findChild<QWidget*>(QStringLiteral("surfaceView")); }
    const QWidget& window() const { return window_; }

    // Shows the window and waits until it and its view are on the screen, with their first
    // exposure painted, so that nothing paints later over what a check shows.
    bool ShowUp() {
        window_.show();
        if (!QTest::qWaitForWindowExposed(&window_) || view() == nullptr ||
            !QTest::qWaitForWindowExposed(view()->windowHandle())) {
            return false;
        }
        QCoreApplication::processEvents();
        return true;
    }

  private:
    void PresentNow() override {}
    void FrameShown() override {}

    Bare window_;
    Surface surface_;
    std::unique_ptr<DirectPath> path_;
};

// Show, of a picture from the port (ownImage) or in ordinary memory, whose point `origin` lies at
// the window's top-left corner.
inline void ShowsExactlyTheRegion(DirectPathProbe path, const QWidget& window, bool ownImage,
                                  QPoint origin, const Grab& grab) {
    const int scale = path.Scale();
    QCOMPARE(qreal(scale), window.devicePixelRatioF());
    const QRect part(origin, window.size());
    const QSize size = window.size() + QSize(origin.x(), origin.y());
    QImage picture = ownImage ? path.NewImage(size) : QImage(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QCOMPARE(path.Owns(picture), ownImage);
    path.Show(picture, QRegion(picture.rect()), part);
    // The display system may read the pixels a little later: wait for it before changing them.
    grab(window);
    const QRgb colour = qRgb(0x33, 0x66, 0x99);
    picture.fill(colour);
    // Two rectangles; the second reaches past the picture's right edge.
    const QRegion region = QRegion(10, 30, 30, 20) + QRegion(100, 50, 150, 20);
    path.Show(picture, region, part);

    // Every screen pixel has the colour of the picture's pixel it lies in: no smoothing, and
    // nothing outside the region.
    const QImage shown = grab(window);
    QCOMPARE(shown.size(), window.size() * scale);
    int inside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const bool in = region.contains(QPoint(x / scale, y / scale) + origin);
            inside += in ? 1 : 0;
            QCOMPARE(shown.pixel(x, y) & 0xffffffu, (in ? colour : qRgb(0, 0, 0)) & 0xffffffu);
        }
    }
    QCOMPARE(inside, (30 * 20 + 100 * 20) * scale * scale);  // the part past the edge is not shown

    // A later change of single pixels shows them, and their blocks alone.
    picture.setPixel(12, 31, qRgb(255, 255, 255));
    picture.setPixel(13, 31, qRgb(0, 255, 0));
    path.Show(picture, QRegion(12, 31, 2, 1), part);
    const QImage again = grab(window);
    for (int y = 0; y < again.height(); ++y) {
        for (int x = 0; x < again.width(); ++x) {
            const QPoint at = QPoint(x / scale, y / scale) + origin;
            QCOMPARE(again.pixel(x, y) & 0xffffffu,
                     (region.contains(at) ? picture.pixel(at) : qRgb(0, 0, 0)) & 0xffffffu);
        }
    }
}

// A picture that changes pixel by pixel, each change recorded, handed over with Follow and shown
// with Present as the show does: after every present the window shows exactly the picture, each
// pixel a crisp block. Some rounds are followed but not shown (the window hidden); the next one
// shows the whole picture, as the window's exposure does, and nothing of it may be stale. Present
// shows only the boxes of the changed tiles: a pixel changed without a record stays unshown.
inline void FollowedChangesShowTheWholePicture(DirectPathProbe path, const QWidget& window,
                                               QPoint origin, const Grab& grab) {
    const int scale = path.Scale();
    const QRect part(origin, window.size());
    const QSize size = window.size() + QSize(origin.x(), origin.y());
    // At a block of 1 the program draws in the port's images; above, in ordinary memory.
    QImage picture = scale == 1 ? path.NewImage(size) : QImage(size, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0x80, 0));
    ChangedTiles changes;
    changes.Resize(size.width(), size.height());
    ChangedTiles::Pixels record;
    QRandomGenerator random(7);
    for (int round = 0; round < 12; ++round) {
        const bool hidden = round % 4 == 2;
        for (int i = 0; i < 60; ++i) {
            const int x = random.bounded(size.width());
            const int y = random.bounded(size.height());
            picture.setPixel(x, y, random.bounded(2) == 0 ? qRgb(0, 0, 0) : random.generate());
            changes.Mark(x, y);
        }
        changes.Take(&record);
        path.Follow(picture, record);
        if (hidden) {
            continue;
        }
        const bool exposed = round > 0 && (round - 1) % 4 == 2;
        if (exposed) {
            ChangedTiles::Pixels everything;
            everything.all = true;
            path.ShowChanges(picture, everything, part);
        } else {
            path.ShowChanges(picture, record, part);
        }
        const QImage shown = grab(window);
        QCOMPARE(shown.size(), window.size() * scale);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QPoint at = QPoint(x / scale, y / scale) + origin;
                QCOMPARE(shown.pixel(x, y) & 0xffffffu, picture.pixel(at) & 0xffffffu);
            }
        }
    }
    // An unrecorded change in a tile that nothing else changes is not shown.
    const QPoint hidden(size.width() - 3, size.height() - 3);
    const QRgb before = picture.pixel(hidden);
    picture.setPixel(hidden, ~before | 0xff000000u);
    ChangedTiles::Pixels one;
    one.tiles.push_back({0, 0, 1, 1});  // the first pixel, unchanged
    path.Follow(picture, one);
    path.ShowChanges(picture, one, part);
    const QImage last = grab(window);
    const QPoint at = (hidden - origin) * scale;
    QCOMPARE(last.pixel(at) & 0xffffffu, before & 0xffffffu);
}
}  // namespace direct_checks
