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

namespace {
// A window whose pixels only the presentation draws.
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
    const int scale = presentation->Scale();
    QCOMPARE(qreal(scale), window.devicePixelRatioF());

    const QSize size = window.size() + QSize(origin.x(), origin.y());
    QImage picture = shared ? presentation->NewImage(size) : QImage(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    presentation->Show(picture, QRegion(picture.rect()), QRect(origin, window.size()));
    // The server reads shared pixels when it handles the request: wait for it before changing
    // them.
    WindowPixels(window);
    const QRgb colour = qRgb(0x33, 0x66, 0x99);
    picture.fill(colour);
    // Two rectangles; the second reaches past the picture's right edge.
    const QRegion region = QRegion(10, 30, 30, 20) + QRegion(100, 50, 150, 20);
    presentation->Show(picture, region, QRect(origin, window.size()));

    // Every screen pixel has the colour of the picture's pixel it lies in: no smoothing, and
    // nothing outside the region.
    const QImage shown = WindowPixels(window);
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
    presentation->Show(picture, QRegion(12, 31, 2, 1), QRect(origin, window.size()));
    const QImage again = WindowPixels(window);
    for (int y = 0; y < again.height(); ++y) {
        for (int x = 0; x < again.width(); ++x) {
            const QPoint at = QPoint(x / scale, y / scale) + origin;
            QCOMPARE(again.pixel(x, y) & 0xffffffu,
                     (region.contains(at) ? picture.pixel(at) : qRgb(0, 0, 0)) & 0xffffffu);
        }
    }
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

// A picture that changes pixel by pixel, each change recorded, handed over with Follow and shown
// with Present as the show does: after every present the window shows exactly the picture, each
// pixel a crisp block. Some rounds are followed but not shown (the window hidden); the next one
// shows the whole picture, as the window's exposure does, and nothing of it may be stale.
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
    const int scale = presentation->Scale();
    const QRect part(origin, window.size());
    const QSize size = window.size() + QSize(origin.x(), origin.y());
    // At a scale of 1 the show draws in the presentation's own images; scaled, in ordinary
    // memory.
    QImage picture = scale == 1 ? presentation->NewImage(size) : QImage(size, QImage::Format_RGB32);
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
        presentation->Follow(picture, record);
        if (hidden) {
            continue;
        }
        const bool exposed = round > 0 && (round - 1) % 4 == 2;
        if (exposed) {
            ChangedTiles::Pixels everything;
            everything.all = true;
            presentation->Present(picture, everything, part);
        } else {
            presentation->Present(picture, record, part);
        }
        const QImage shown = WindowPixels(window);
        QCOMPARE(shown.size(), window.size() * scale);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QPoint at = QPoint(x / scale, y / scale) + origin;
                QCOMPARE(shown.pixel(x, y) & 0xffffffu, picture.pixel(at) & 0xffffffu);
            }
        }
    }
}

QTEST_MAIN(TstX11Presentation)
#include "tst_x11_presentation.moc"
