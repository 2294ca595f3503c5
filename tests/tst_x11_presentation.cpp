// Showing pictures on X11 straight from their memory, on a real X server; at a scale of 1, and at
// the scale QT_SCALE_FACTOR gives, where every pixel of the picture is a block of screen pixels.
#include <QFile>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "platform/display/x11/x11_presentation.h"
#include "support/direct_presentation_checks.h"

namespace {
using direct_checks::Bare;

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
    Bare window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto presentation = X11Presentation::Create(&window);
    QVERIFY(presentation != nullptr);
    QVERIFY(presentation->SharesMemory());  // Xvfb shares memory
    direct_checks::ShowsExactlyTheRegion(*presentation, window, shared, origin, WindowPixels);
}

void TstX11Presentation::sharedMemoryGoesWithTheImage() {
    Bare window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto presentation = X11Presentation::Create(&window);
    QVERIFY(presentation != nullptr);
    const QSize size(123, 45);  // a size no other segment has
    const qsizetype bytes = qsizetype{size.width()} * size.height() * 4;
    const int before = SegmentsOfSize(bytes);
    QVERIFY(before >= 0);
    {
        QImage picture = presentation->NewImage(size);
        QCOMPARE(picture.size(), size);
        QCOMPARE(SegmentsOfSize(bytes), before + 1);
        const QImage copy = picture;  // copies share the pixels until the last one goes
        picture = QImage();
        QCOMPARE(SegmentsOfSize(bytes), before + 1);
    }
    // The server lets go once it has read the detach request; a read-back waits for that.
    WindowPixels(window);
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
    Bare window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto presentation = X11Presentation::Create(&window);
    QVERIFY(presentation != nullptr);
    direct_checks::FollowedChangesShowTheWholePicture(*presentation, window, origin, WindowPixels);
}

QTEST_MAIN(TstX11Presentation)
#include "tst_x11_presentation.moc"
