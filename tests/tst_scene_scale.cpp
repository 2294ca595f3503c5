// How the surface's pixels lie on a window of a scaled desktop (SceneScale): the surface has the
// window's device pixels, however Qt rounds the window's logical size, and a pointer on any device
// pixel lands on the surface's pixel that shows it, up to the last column and row.
#include <QMouseEvent>
#include <QTest>

#include "platform/display/scene_scale.h"

class TstSceneScale : public QObject {
    Q_OBJECT
  private slots:
    void theSurfaceHasTheWindowsDevicePixels_data();
    void theSurfaceHasTheWindowsDevicePixels();
    void aPointerLandsOnThePixelItIsOn_data();
    void aPointerLandsOnThePixelItIsOn();
    void eachRatioHasItsBlockAndBackends_data();
    void eachRatioHasItsBlockAndBackends();
};

void TstSceneScale::theSurfaceHasTheWindowsDevicePixels_data() {
    QTest::addColumn<QSize>("screen");  // in device pixels
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("window");  // the native window's device pixels
    QTest::addColumn<QSize>("surface");
    const QSize hd(1920, 1080);
    QTest::newRow("1920x1080 at 100%") << hd << 1.0 << hd << hd;
    QTest::newRow("1920x1080 at 125%") << hd << 1.25 << hd << hd;
    QTest::newRow("1920x1080 at 150%") << hd << 1.5 << hd << hd;
    QTest::newRow("1920x1080 at 175%") << hd << 1.75 << hd << hd;
    QTest::newRow("1366x768 at 125%")
        << QSize(1366, 768) << 1.25 << QSize(1366, 768) << QSize(1366, 768);
    QTest::newRow("1280x800 at 150%")
        << QSize(1280, 800) << 1.5 << QSize(1280, 800) << QSize(1280, 800);
    QTest::newRow("1600x900 at 175%")
        << QSize(1600, 900) << 1.75 << QSize(1600, 900) << QSize(1600, 900);
    QTest::newRow("1920x1080 at 200%") << hd << 2.0 << hd << QSize(960, 540);
    // Blocks of 2; Qt's window is a column narrower than the screen itself (546 x 2.5), and its
    // last column no whole block.
    QTest::newRow("1366x768 at 250%")
        << QSize(1366, 768) << 2.5 << QSize(1365, 768) << QSize(682, 384);
}

// The window covers the screen, whose logical size Qt rounds to the nearest pixel.
void TstSceneScale::theSurfaceHasTheWindowsDevicePixels() {
    QFETCH(QSize, screen);
    QFETCH(double, ratio);
    QFETCH(QSize, window);
    QFETCH(QSize, surface);
    const QSize logical(qRound(screen.width() / ratio), qRound(screen.height() / ratio));
    const SceneScale scale = SceneScale::For(ratio);
    QCOMPARE(scale.DeviceSize(logical), window);
    QCOMPARE(scale.SurfaceSize(logical), surface);
}

void TstSceneScale::aPointerLandsOnThePixelItIsOn_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("device");  // the pointer's device pixel in the window
    QTest::addColumn<QPoint>("child");   // where the native window it came to lies in the window
    QTest::addColumn<QPoint>("pixel");   // the surface's pixel under it
    for (const QPoint child : {QPoint(0, 0), QPoint(0, 27)}) {
        const QString in = child.isNull() ? QStringLiteral("window") : QStringLiteral("view");
        QTest::addRow("%s, 125%%, last column", qPrintable(in))
            << 1.25 << QPoint(1919, 1079) << child << QPoint(1919, 1079);
        QTest::addRow("%s, 150%%, last column", qPrintable(in))
            << 1.5 << QPoint(1919, 1079) << child << QPoint(1919, 1079);
        QTest::addRow("%s, 175%%, last column", qPrintable(in))
            << 1.75 << QPoint(1919, 1079) << child << QPoint(1919, 1079);
        QTest::addRow("%s, 175%%, a pixel Qt rounds up", qPrintable(in))
            << 1.75 << QPoint(1001, 601) << child << QPoint(1001, 601);
        QTest::addRow("%s, 200%%, last column, half a window pixel", qPrintable(in))
            << 2.0 << QPoint(1919, 1079) << child << QPoint(959, 539);
        QTest::addRow("%s, 200%%, first pixel of a block", qPrintable(in))
            << 2.0 << QPoint(1000, 600) << child << QPoint(500, 300);
        QTest::addRow("%s, 250%%", qPrintable(in))
            << 2.5 << QPoint(1919, 1079) << child << QPoint(959, 539);
    }
}

// A mouse event as Qt gives it to the window: its scene position unrounded, relative to the native
// window the event came to; its position rounded to the window's own pixels.
void TstSceneScale::aPointerLandsOnThePixelItIsOn() {
    QFETCH(double, ratio);
    QFETCH(QPoint, device);
    QFETCH(QPoint, child);
    QFETCH(QPoint, pixel);
    const QPointF inChild = QPointF(device) / ratio - QPointF(child);
    const QPoint position = inChild.toPoint() + child;
    const QMouseEvent event(QEvent::MouseMove, QPointF(position), inChild, QPointF(position),
                            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(SceneScale::For(ratio).SurfacePixel(UnroundedPosition(event)), pixel);
}

void TstSceneScale::eachRatioHasItsBlockAndBackends_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("block");
    QTest::addColumn<bool>("deviceBuffers");  // Wayland's buffers of the window's device size
    QTest::addColumn<bool>("childWindow");    // X11's and GDI's child window
    QTest::newRow("100%") << 1.0 << 1 << true << true;
    QTest::newRow("125%") << 1.25 << 1 << false << true;
    QTest::newRow("175%") << 1.75 << 1 << false << true;
    QTest::newRow("just under 200%") << 1.9999999 << 2 << true << true;
    QTest::newRow("200%") << 2.0 << 2 << true << true;
    QTest::newRow("250%") << 2.5 << 2 << false << false;
    QTest::newRow("300%") << 3.0 << 3 << true << true;
    QTest::newRow("1000%, the largest block") << 10.0 << 8 << false << false;
    QTest::newRow("no ratio yet") << 0.0 << 1 << true << true;
}

// Which whole block the scene takes at a device pixel ratio, and which backends can show it.
void TstSceneScale::eachRatioHasItsBlockAndBackends() {
    QFETCH(double, ratio);
    QFETCH(int, block);
    QFETCH(bool, deviceBuffers);
    QFETCH(bool, childWindow);
    const SceneScale scale = SceneScale::For(ratio);
    QCOMPARE(scale.block, block);
    QCOMPARE(scale.FitsDeviceBuffers(), deviceBuffers);
    QCOMPARE(scale.FitsChildWindow(), childWindow);
}

QTEST_MAIN(TstSceneScale)
#include "tst_scene_scale.moc"
