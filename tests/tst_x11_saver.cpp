// The screensaver as an xscreensaver hack on an X server: two at once, each drawing into a window
// the test made (one named with -window-id, one through -root and $XSCREENSAVER_WINDOW), show the
// scene without the menu bar and cover the window's own background; they add no window of their
// own to the screen, and SIGTERM ends both at once.
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>
#include <set>

#include "support/program_harness.h"

// After Qt's headers, whose names Xlib's macros would take.
#include <X11/Xlib.h>

namespace {
constexpr QRgb kWhite = 0xffffffu;
constexpr QRgb kGreen = 0x00ff00u;
constexpr QRgb kMagenta = 0xff00ffu;
const QRgb kPaleYellow = qRgb(244, 250, 188) & 0xffffffu;

// A plain window of the test's own, in magenta, where the hack is to draw.
class TestWindow {
  public:
    TestWindow(Display* display, QRect rect) : display_(display) {
        XSetWindowAttributes attributes = {};
        attributes.background_pixel = kMagenta;
        attributes.override_redirect = True;
        window_ =
            XCreateWindow(display, DefaultRootWindow(display), rect.x(), rect.y(),
                          static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()),
                          0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixel | CWOverrideRedirect, &attributes);
        XMapWindow(display, window_);
        XSync(display, False);
    }
    ~TestWindow() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    Window Id() const { return window_; }

  private:
    Display* display_;
    Window window_;
};

// The windows that are children of the root window, and which of them are mapped.
std::set<Window> TopLevels(Display* display, bool mappedOnly) {
    std::set<Window> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!mappedOnly || (XGetWindowAttributes(display, children[i], &attributes) &&
                                attributes.map_state != IsUnmapped)) {
                found.insert(children[i]);
            }
        }
        XFree(children);
    }
    return found;
}

// What a hack shows in its window: the greeting in green in the middle, the ground picture (the
// template's pale yellow) along the bottom, nothing of the window's magenta, and no menu bar: the
// top rows hold nothing but the black sky and snow.
QString SceneProblem(const QImage& screen, QRect window) {
    const QImage part = screen.copy(window);
    const QRect all(QPoint(), window.size());
    if (const int magenta = ProgramUnderTest::CountColor(part, all, kMagenta)) {
        return QStringLiteral("%1 pixels of the window's background left").arg(magenta);
    }
    const QRect greeting = ProgramUnderTest::ColorBounds(part, all, kGreen);
    if (ProgramUnderTest::CountColor(part, all, kGreen) < 300 ||
        std::abs(greeting.center().x() - window.width() / 2) > 8 ||
        std::abs(greeting.center().y() - window.height() / 2) > 40) {
        return QStringLiteral("no greeting in the middle (green at %1,%2 %3x%4)")
            .arg(greeting.x())
            .arg(greeting.y())
            .arg(greeting.width())
            .arg(greeting.height());
    }
    if (ProgramUnderTest::CountColor(part, QRect(0, window.height() - 60, window.width(), 60),
                                     kPaleYellow) < 200) {
        return QStringLiteral("no ground picture along the bottom");
    }
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const QRgb pixel = part.pixel(x, y) & 0xffffffu;
            if (pixel != 0 && pixel != kWhite) {
                return QStringLiteral("a menu bar or other drawing at the top (%1,%2)")
                    .arg(x)
                    .arg(y);
            }
        }
    }
    return {};
}

// Whether snow moves in the window: two looks a moment apart differ in their white pixels.
bool SnowMoves(QRect window) {
    const QImage before = ProgramUnderTest::GrabScreen().copy(window);
    QTest::qWait(300);
    const QImage after = ProgramUnderTest::GrabScreen().copy(window);
    return ProgramUnderTest::Differences(before, after, QRect(QPoint(), window.size())) > 20 &&
           ProgramUnderTest::CountColor(after, QRect(0, 0, window.width(), window.height() / 3),
                                        kWhite) > 5;
}
}  // namespace

class TstX11Saver : public QObject {
    Q_OBJECT
  private slots:
    void twoHacksInGivenWindows();
    void endsCleanly();
    void rubbishArgumentsEndWithAMessage_data();
    void rubbishArgumentsEndWithAMessage();
};

void TstX11Saver::twoHacksInGivenWindows() {
    Evidence evidence;
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display != nullptr);
    // Large enough that the greeting lies above the ground picture, as on a screen.
    const QRect left(10, 20, 780, 640);
    const QRect right(810, 100, 760, 600);
    QList<QRect> rects{left, right};
    {
        TestWindow first(display, left);
        TestWindow second(display, right);
        const std::set<Window> before = TopLevels(display, false);

        ProgramUnderTest folder;
        const QString saver = folder.FilePath(QStringLiteral("driftmere-saver"));
        QVERIFY(QFile::copy(QStringLiteral(DRIFTMERE_APP_DIR "/driftmere-saver"), saver));
        QStringList env = QProcess::systemEnvironment();
        // The time to end is the program's: the leak check that a sanitized build runs at its
        // end (half a second of a busy machine) is left to endsCleanly.
        env << QStringLiteral("DRIFTMERE_REPORT_PRESENTATION=1")
            << QStringLiteral("ASAN_OPTIONS=detect_leaks=0");
        QProcess byId;
        byId.setEnvironment(env);
        byId.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        byId.start(saver,
                   {QStringLiteral("-window-id"), QStringLiteral("0x%1").arg(first.Id(), 0, 16)});
        QProcess byRoot;
        // As xscreensaver names its window: in decimal.
        byRoot.setEnvironment(env << QStringLiteral("XSCREENSAVER_WINDOW=%1").arg(second.Id()));
        byRoot.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        byRoot.start(saver, {QStringLiteral("-root")});
        QVERIFY(byId.waitForStarted(10000));
        QVERIFY(byRoot.waitForStarted(10000));

        QString problem;
        const bool shown = ProgramUnderTest::ScreenBecomes(
            [&](const QImage& screen) {
                problem.clear();
                for (const QRect& rect : rects) {
                    if (QString p = SceneProblem(screen, rect); !p.isEmpty()) {
                        problem += p + u' ';
                    }
                }
                return problem.isEmpty();
            },
            20000);
        const QImage screen = ProgramUnderTest::GrabScreen();
        QVERIFY2(shown, qPrintable(problem + evidence.Keep(screen, QStringLiteral("scene"))));
        QVERIFY2(SnowMoves(left), qPrintable(evidence.Keep(screen, QStringLiteral("left"))));
        QVERIFY2(SnowMoves(right), qPrintable(evidence.Keep(screen, QStringLiteral("right"))));
        // Outside the two windows the screen keeps the root window's black.
        QCOMPARE(ProgramUnderTest::CountColor(screen, QRect(0, 720, 1600, 180), kWhite), 0);

        // Nothing new on the screen: the hacks' windows lie inside the given ones.
        const std::set<Window> mappedBefore = TopLevels(display, true);
        QCOMPARE(TopLevels(display, true).size(), size_t{2});
        QVERIFY(mappedBefore.count(first.Id()) == 1 && mappedBefore.count(second.Id()) == 1);
        // The only windows of theirs on the root window are the two that Qt's X11 support makes
        // for every program and never maps (its selection owner and its client leader), a few
        // pixels each.
        for (const Window added : TopLevels(display, false)) {
            XWindowAttributes attributes;
            if (before.count(added) == 0 && XGetWindowAttributes(display, added, &attributes)) {
                QVERIFY2(attributes.map_state == IsUnmapped && attributes.width <= 3 &&
                             attributes.height <= 3,
                         qPrintable(QStringLiteral("window 0x%1, %2x%3")
                                        .arg(added, 0, 16)
                                        .arg(attributes.width)
                                        .arg(attributes.height)));
            }
        }

        // Both report the show's way to the screen.
        const QByteArray idErrors = byId.readAllStandardError();
        const QByteArray rootErrors = byRoot.readAllStandardError();
        QVERIFY2(idErrors.contains("driftmere: presentation: x11-direct"), idErrors.constData());
        QVERIFY2(rootErrors.contains("driftmere: presentation: x11-direct"),
                 rootErrors.constData());

        // SIGTERM, as xscreensaver sends it, ends both within a second.
        QElapsedTimer clock;
        clock.start();
        byId.terminate();
        byRoot.terminate();
        QVERIFY(byId.waitForFinished(1000));
        QVERIFY(byRoot.waitForFinished(qMax(1, 1000 - static_cast<int>(clock.elapsed()))));
        QVERIFY2(clock.elapsed() <= 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(byId.exitStatus(), QProcess::NormalExit);
        QCOMPARE(byRoot.exitStatus(), QProcess::NormalExit);
        QCOMPARE(byId.exitCode(), 0);
        QCOMPARE(byRoot.exitCode(), 0);
    }
    XCloseDisplay(display);
}

// A hack in a window of its own (-window) shows the scene too, and SIGTERM ends it with status 0,
// leaving nothing behind that a sanitized build would report.
void TstX11Saver::endsCleanly() {
    Evidence evidence;
    ProgramUnderTest folder;
    const QString saver = folder.FilePath(QStringLiteral("driftmere-saver"));
    QVERIFY(QFile::copy(QStringLiteral(DRIFTMERE_APP_DIR "/driftmere-saver"), saver));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(saver, {QStringLiteral("-window")});
    QVERIFY(process.waitForStarted(10000));
    QVERIFY(ProgramUnderTest::WaitForWindow(QStringLiteral("Snow"), 20000));
    const QRect window = ProgramUnderTest::WindowGeometry(QStringLiteral("Snow"));
    QCOMPARE(window.size(), QSize(800, 600));
    QString problem;
    QVERIFY2(ProgramUnderTest::ScreenBecomes(
                 [&](const QImage& screen) {
                     problem = SceneProblem(screen, window);
                     return problem.isEmpty();
                 },
                 20000),
             qPrintable(problem +
                        evidence.Keep(ProgramUnderTest::GrabScreen(), QStringLiteral("window"))));
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TstX11Saver::rubbishArgumentsEndWithAMessage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << QStringList{} << QString() << QStringLiteral("没有给出要绘制的窗口");
    QTest::newRow("unknown") << QStringList{QStringLiteral("-fullscreen")} << QString()
                             << QStringLiteral("无法识别的参数：-fullscreen");
    QTest::newRow("id not a number")
        << QStringList{QStringLiteral("-window-id"), QStringLiteral("snow")} << QString()
        << QStringLiteral("不是窗口号：snow");
    QTest::newRow("no such window")
        << QStringList{QStringLiteral("-window-id"), QStringLiteral("0x7ffffff")} << QString()
        << QStringLiteral("找不到窗口 0x7ffffff");
    QTest::newRow("bad XSCREENSAVER_WINDOW")
        << QStringList{QStringLiteral("-root")} << QStringLiteral("XSCREENSAVER_WINDOW=root")
        << QStringLiteral("XSCREENSAVER_WINDOW 不是窗口号：root");
}

// Arguments it cannot follow end it at once with a line on standard error that says why, and
// nothing is drawn.
void TstX11Saver::rubbishArgumentsEndWithAMessage() {
    QFETCH(QStringList, args);
    QFETCH(QString, environment);
    QFETCH(QString, message);
    QProcess saver;
    QStringList env = QProcess::systemEnvironment();
    if (!environment.isEmpty()) {
        env << environment;
    }
    saver.setEnvironment(env);
    const QImage before = ProgramUnderTest::GrabScreen();
    saver.start(QStringLiteral(DRIFTMERE_APP_DIR "/driftmere-saver"), args);
    QVERIFY(saver.waitForFinished(10000));
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(saver.readAllStandardError());
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QCOMPARE(ProgramUnderTest::GrabScreen(), before);
}

QTEST_MAIN(TstX11Saver)
#include "tst_x11_saver.moc"
