// Showing pictures on X11 straight from their memory, on a real X server; at a scale of 1, and at
// the scale QT_SCALE_FACTOR gives, where every pixel of the picture is a block of screen pixels.
#include <QFile>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "platform/display/x11/x11_port.h"
#include "support/direct_path_checks.h"

namespace {
using direct_checks::Stage;

QImage WindowPixels(const QWidget& window) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Shared memory segments of exactly that size, as the kernel lists them.
int SegmentsOfSize(qsizetype bytes) {
    QFile list(QStringLiteral("/proc/sysvipc/shm"));
    if (!list.open(QIODevice::ReadOnly)) {
        return -1;
    }
    int count = 0;
    list.readLine();  // the heading
    while (!list.atEnd()) {
        const QList<QByteArray> fields = list.readLine().simplified().split(' ');
        if (fields.size() > 3 && fields[3].toLongLong() == bytes) {
            ++count;
        }
    }
    return count;
}
}  // namespace

class TstX11Presentation : public QObject {
    Q_OBJECT
  private slots:
    void showsExactlyTheRegion_data();
    void showsExactlyTheRegion();
    void sharedMemoryGoesWithTheImage();
    void followedChangesShowTheWholePicture_data();
    void followedChangesShowTheWholePicture();
};

void TstX11Presentation::showsExactlyTheRegion_data() {
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QPoint>("origin");  // the picture's point at the window's top-left corner
    QTest::newRow("picture in shared memory") << true << QPoint();
    QTest::newRow("picture in ordinary memory") << false << QPoint();
    QTest::newRow("shared, window below a band") << true << QPoint(0, 27);
    QTest::newRow("ordinary, window below a band") << false << QPoint(0, 27);
}

void TstX11Presentation::showsExactlyTheRegion() {
    QFETCH(bool, shared);
    QFETCH(QPoint, origin);
    Stage stage(MakeX11Port);
    QVERIFY(stage.path() != nullptr);
    QVERIFY(stage.ShowUp());
    QCOMPARE(stage.path()->Name(), "x11-direct");
    // At a scale of 1 the surface itself lives in memory the server shares (Xvfb does).
    QCOMPARE(stage.probe().Owns(stage.surface().image()), stage.probe().Scale() == 1);
    direct_checks::ShowsExactlyTheRegion(stage.probe(), stage.window(), shared, origin,
                                         WindowPixels);
}

void TstX11Presentation::sharedMemoryGoesWithTheImage() {
    Stage stage(MakeX11Port);
    QVERIFY(stage.path() != nullptr);
    QVERIFY(stage.ShowUp());
    const QSize size(123, 45);  // a size no other segment has
    const qsizetype bytes = qsizetype{size.width()} * size.height() * 4;
    const int before = SegmentsOfSize(bytes);
    QVERIFY(before >= 0);
    {
        QImage picture = stage.probe().NewImage(size);
        QCOMPARE(picture.size(), size);
        QCOMPARE(SegmentsOfSize(bytes), before + 1);
        const QImage copy = picture;  // copies share the pixels until the last one goes
        picture = QImage();
        QCOMPARE(SegmentsOfSize(bytes), before + 1);
        QVERIFY(stage.probe().Owns(copy));
    }
    // The server lets go once it has read the detach request; a read-back waits for that.
    WindowPixels(stage.window());
    QCOMPARE(SegmentsOfSize(bytes), before);

    // A picture outlives the way that made it (the surface outlives its way to the screen): it
    // keeps its memory until it goes.
    QImage kept = stage.probe().NewImage(size);
    stage.DropPath();
    kept.fill(qRgb(1, 2, 3));
    QCOMPARE(kept.pixel(122, 44), qRgb(1, 2, 3));
    QCOMPARE(SegmentsOfSize(bytes), before + 1);
    kept = QImage();
    WindowPixels(stage.window());
    QCOMPARE(SegmentsOfSize(bytes), before);
}

// A picture that changes pixel by pixel, handed over with Follow and shown with Present as the
// show does (see direct_checks).
void TstX11Presentation::followedChangesShowTheWholePicture_data() {
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("whole picture") << QPoint();
    QTest::newRow("window below a band") << QPoint(0, 27);
}

void TstX11Presentation::followedChangesShowTheWholePicture() {
    QFETCH(QPoint, origin);
    Stage stage(MakeX11Port);
    QVERIFY(stage.path() != nullptr);
    QVERIFY(stage.ShowUp());
    direct_checks::FollowedChangesShowTheWholePicture(stage.probe(), stage.window(), origin,
                                                      WindowPixels);
}

QTEST_MAIN(TstX11Presentation)
#include "tst_x11_presentation.moc"
