// The layer over the desktop on a headless sway: a layer surface over each output that shows
// through where the image is transparent and lets the pointer through everywhere. The layer runs
// in a client program of its own (this test program, started again with --layer or --window as
// the desktop's user), which reports on standard output what the layer told it. sway's own
// account of where the windows are, through its IPC socket, gives the windows' tops.
#include <wayland-server.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/overlay/wayland/sway_windows.h"
#include "platform/overlay/wayland/wayland_layer.h"
#include "support/runnable_copy.h"
#include "support/wayland_session.h"

// The layer shell's interface, which the layer's own code defines.
extern "C" const wl_interface zwlr_layer_shell_v1_interface;

namespace {
const QSize kOutput(640, 480);
constexpr QRgb kWallpaper = 0x204080u;
constexpr QRgb kWindowColour = 0xc06020u;
constexpr QRgb kWhite = 0xffffffu;
const QString kWindowTitle = QStringLiteral("under-the-layer");
// The white the layer shows, in device pixels of its output: a few lone pixels and a rectangle,
// which moves on "move".
const QList<QPoint> kDots{{5, 5}, {17, 40}, {101, 3}};
const QRect kBox(200, 60, 120, 80);
const QRect kMovedBox(40, 300, 120, 80);
// Where the plain window goes, away from the white (logical pixels of the first output).
const QRect kWindowPlace(360, 200, 200, 150);

// How many pixels of the area have that colour.
int CountColour(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += (image.pixel(x, y) & 0xffffffu) == colour ? 1 : 0;
        }
    }
    return count;
}

QImage LayerImage(QSize size, const QRect& box) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0u);  // transparent black
    for (const QPoint& dot : kDots) {
        image.setPixel(dot, 0xffffffffu);
    }
    QPainter(&image).fillRect(box, QColor(255, 255, 255));
    return image;
}

void Say(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// The layer's side: presents LayerImage on every output it configures and says so; "move" on
// standard input moves the box, damaging only its two places.
int RunLayer(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    WaylandLayer layer;
    if (!layer.available()) {
        Say(QStringLiteral("unavailable ") + layer.unavailableReason());
        return 3;
    }
    QRect box = kBox;
    const auto nameOf = [&layer](quint32 id) {
        const WaylandLayer::Output* output = layer.output(id);
        return output != nullptr ? output->name : QString::number(id);
    };
    const auto show = [&](quint32 id, const QRegion& damage) {
        const WaylandLayer::Output* output = layer.output(id);
        if (output == nullptr || output->surfaceSize.isEmpty()) {
            return;
        }
        const bool shown = layer.present(id, LayerImage(output->surfaceSize, box), damage);
        Say(QStringLiteral("%1 %2 %3x%4 scale %5")
                .arg(shown ? QStringLiteral("presented") : QStringLiteral("refused"), nameOf(id))
                .arg(output->surfaceSize.width())
                .arg(output->surfaceSize.height())
                .arg(output->scale));
    };
    QObject::connect(&layer, &WaylandLayer::configured, &app,
                     [&](quint32 id, QSize size) { show(id, QRect(QPoint(0, 0), size)); });
    QObject::connect(&layer, &WaylandLayer::closed, &app,
                     [&](quint32 id) { Say(QStringLiteral("closed ") + nameOf(id)); });
    QObject::connect(&layer, &WaylandLayer::connectionLost, &app, [&app] { app.exit(4); });
    for (const WaylandLayer::Output& output : layer.outputs()) {
        show(output.id, QRect(QPoint(0, 0), output.surfaceSize));
    }
    QSocketNotifier input(0, QSocketNotifier::Read);
    QFile in;
    in.open(0, QIODevice::ReadOnly);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        const QByteArray line = in.readLine().trimmed();
        if (line.isEmpty()) {
            app.quit();
        } else if (line == "move") {
            const QRegion damage = QRegion(box) + kMovedBox;
            box = kMovedBox;
            for (const WaylandLayer::Output& output : layer.outputs()) {
                show(output.id, damage);
            }
        }
    });
    return app.exec();
}

// A plain window of one colour that reports the clicks it gets.
class PlainWindow : public QRasterWindow {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), QColor::fromRgb(kWindowColour));
    }
    void mousePressEvent(QMouseEvent* event) override {
        Say(QStringLiteral("click %1 %2")
                .arg(event->position().toPoint().x())
                .arg(event->position().toPoint().y()));
    }
};

int RunWindow(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    PlainWindow window;
    window.setTitle(kWindowTitle);
    window.resize(kWindowPlace.size());
    window.show();
    return app.exec();
}

// A Wayland compositor of the test's own, serving its socket on a thread of its own: wl_shm,
// wl_compositor of that version and, if asked, the layer shell and one output, which describes
// itself as soon as it is bound. It answers no request: a client that makes a surface fails.
class BareCompositor {
  public:
    BareCompositor(const QString& runtime, int compositorVersion, bool layerShell) {
        display_ = wl_display_create();
        wl_global_create(display_, &wl_compositor_interface, compositorVersion, nullptr,
                         [](wl_client* client, void*, uint32_t version, uint32_t id) {
                             wl_resource_create(client, &wl_compositor_interface, int(version), id);
                         });
        if (layerShell) {
            wl_global_create(display_, &zwlr_layer_shell_v1_interface, 1, nullptr,
                             [](wl_client* client, void*, uint32_t version, uint32_t id) {
                                 wl_resource_create(client, &zwlr_layer_shell_v1_interface,
                                                    int(version), id);
                             });
            wl_global_create(display_, &wl_output_interface, 2, nullptr,
                             [](wl_client* client, void*, uint32_t version, uint32_t id) {
                                 wl_resource* output = wl_resource_create(
                                     client, &wl_output_interface, int(version), id);
                                 wl_output_send_scale(output, 1);
                                 wl_output_send_done(output);
                             });
        }
        wl_display_init_shm(display_);
        socket_ = runtime + QStringLiteral("/bare-wayland");
        ok_ = wl_display_add_socket(display_, qPrintable(socket_)) == 0;
        thread_ = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(display_);
            while (!stop_) {
                wl_event_loop_dispatch(loop, 50);
                wl_display_flush_clients(display_);
            }
        });
    }
    ~BareCompositor() {
        stop_ = true;
        thread_.join();
        wl_display_destroy(display_);
    }
    bool ok() const { return ok_; }
    QString socket() const { return socket_; }

  private:
    wl_display* display_ = nullptr;
    QString socket_;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
}  // namespace

class TstWaylandLayer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void transparentWhereBlackWhiteWhereWhite();
    void windowBeneathKeepsItsColourAndGetsTheClick();
    void damageMovesTheBox();
    void swayTellsTheWindowsTops();
    void addedOutputGetsItsOwnSurface();
    void unpluggedOutputClosesItsSurface();
    void unavailable_data();
    void unavailable();
    void cleanupTestCase();

  private:
    // Starts this program again as the desktop's user, with that argument.
    bool StartClient(QProcess& process, const QString& mode);
    // Whether the layer client said a line starting so; its output so far in *said.
    bool LayerSaid(const QString& start, QString* said = nullptr);
    QImage Shot(const QString& output, const QString& name, QString* note);

    std::unique_ptr<WaylandSession> session_;
    QProcess wallpaper_;
    QProcess layer_;
    QProcess window_;
    QString layerOutput_;
    QString first_;  // the output the session starts with
    QString added_;  // the output added while the layer runs
    QString windowOutput_;
    QTemporaryDir shots_{QDir::tempPath() + QStringLiteral("/tst_wayland_layer-XXXXXX")};
};

bool TstWaylandLayer::StartClient(QProcess& process, const QString& mode) {
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardOutput);
    if (mode == u"swaybg") {
        return session_->StartClient(
            process, {QStringLiteral("swaybg"), QStringLiteral("-c"),
                      QStringLiteral("#%1").arg(kWallpaper, 6, 16, QLatin1Char('0'))});
    }
    return session_->StartClient(process, {RunnableCopyOfSelf(), mode});
}

bool TstWaylandLayer::LayerSaid(const QString& start, QString* said) {
    layerOutput_ += QString::fromUtf8(layer_.readAllStandardOutput());
    if (said != nullptr) {
        *said = layerOutput_ + QString::fromUtf8(layer_.readAllStandardError());
    }
    const QStringList lines = layerOutput_.split(u'\n');
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return line.startsWith(start); });
}

QImage TstWaylandLayer::Shot(const QString& output, const QString& name, QString* note) {
    const QImage shot = session_->Screenshot(output);
    const QString path = shots_.filePath(name + QStringLiteral(".png"));
    shot.save(path);
    *note = QStringLiteral(" (screenshot: ") + path + u')';
    return shot;
}

void TstWaylandLayer::initTestCase() {
    shots_.setAutoRemove(false);
    // Nested, so that an output can be unplugged again.
    session_ = std::make_unique<WaylandSession>(kOutput, 1, WaylandSession::Kind::Unpluggable);
    QVERIFY2(session_->Start(20000), qPrintable(session_->Error()));
    QVERIFY(!RunnableCopyOfSelf().isEmpty());
    QVERIFY(StartClient(wallpaper_, QStringLiteral("swaybg")));
    QString note;
    QTRY_VERIFY2_WITH_TIMEOUT(
        Shot({}, QStringLiteral("wallpaper"), &note).pixel(320, 240) == (0xff000000u | kWallpaper),
        qPrintable(QStringLiteral("no wallpaper") + note), 10000);

    // The plain window, floating where the layer's image is transparent.
    QVERIFY(StartClient(window_, QStringLiteral("--window")));
    QTRY_VERIFY2_WITH_TIMEOUT(session_->FindView(kWindowTitle).pid > 0,
                              qPrintable(QString::fromUtf8(window_.readAllStandardError())), 15000);
    QVERIFY2(session_->Float(kWindowTitle, kWindowPlace, 10000), qPrintable(session_->Error()));

    QVERIFY(StartClient(layer_, QStringLiteral("--layer")));
    QString said;
    QVERIFY(!session_->Outputs().isEmpty());
    first_ = session_->Outputs().constFirst().name;
    QTRY_VERIFY2_WITH_TIMEOUT(
        LayerSaid(QStringLiteral("presented %1 640x480 scale 1").arg(first_), &said),
        qPrintable(said), 15000);
}

void TstWaylandLayer::cleanupTestCase() {
    for (QProcess* process : {&layer_, &window_, &wallpaper_}) {
        process->kill();
        process->waitForFinished(3000);
    }
    session_.reset();
}

void TstWaylandLayer::transparentWhereBlackWhiteWhereWhite() {
    QString note;
    QImage shot;
    // The layer shows once the compositor has its first buffer.
    QTRY_VERIFY2_WITH_TIMEOUT((shot = Shot({}, QStringLiteral("layer"), &note),
                               (shot.pixel(kBox.center()) & 0xffffffu) == kWhite),
                              qPrintable(QStringLiteral("no white box") + note), 10000);
    QCOMPARE(shot.size(), kOutput);
    for (const QPoint& dot : kDots) {
        QVERIFY2((shot.pixel(dot) & 0xffffffu) == kWhite, qPrintable(note));
        // Its neighbours are transparent: the wallpaper shows.
        QVERIFY2((shot.pixel(dot + QPoint(1, 0)) & 0xffffffu) == kWallpaper, qPrintable(note));
    }
    QCOMPARE(CountColour(shot, kBox, kWhite), kBox.width() * kBox.height());
    // Outside the white and the window, the wallpaper alone.
    QImage masked = shot;
    {
        QPainter painter(&masked);
        painter.fillRect(kBox, QColor::fromRgb(kWallpaper));
        painter.fillRect(kWindowPlace, QColor::fromRgb(kWallpaper));
        for (const QPoint& dot : kDots) {
            painter.fillRect(QRect(dot, QSize(1, 1)), QColor::fromRgb(kWallpaper));
        }
    }
    QCOMPARE(CountColour(masked, masked.rect(), kWallpaper), kOutput.width() * kOutput.height());
}

void TstWaylandLayer::windowBeneathKeepsItsColourAndGetsTheClick() {
    QString note;
    const QImage shot = Shot({}, QStringLiteral("window"), &note);
    QCOMPARE(CountColour(shot, kWindowPlace, kWindowColour),
             kWindowPlace.width() * kWindowPlace.height());
    // A click on the layer, over the window, reaches the window.
    const QPoint at = kWindowPlace.topLeft() + QPoint(50, 40);
    QVERIFY2(session_->Input().Click(at), qPrintable(session_->Input().Error()));
    QTRY_VERIFY2_WITH_TIMEOUT((windowOutput_ += QString::fromUtf8(window_.readAllStandardOutput()),
                               windowOutput_.contains(QStringLiteral("click 50 40"))),
                              qPrintable(QStringLiteral("the window said: ") + windowOutput_),
                              10000);
}

void TstWaylandLayer::damageMovesTheBox() {
    layer_.write("move\n");
    QString note;
    QImage shot;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (shot = Shot({}, QStringLiteral("moved"), &note),
         CountColour(shot, kMovedBox, kWhite) == kMovedBox.width() * kMovedBox.height()),
        qPrintable(QStringLiteral("the box did not come") + note), 10000);
    // Where it was, the wallpaper shows again; the dots outside the damage stay.
    QCOMPARE(CountColour(shot, kBox, kWallpaper), kBox.width() * kBox.height());
    for (const QPoint& dot : kDots) {
        QVERIFY2((shot.pixel(dot) & 0xffffffu) == kWhite, qPrintable(note));
    }
}

void TstWaylandLayer::swayTellsTheWindowsTops() {
    const QByteArray oldSocket = qgetenv("SWAYSOCK");
    qputenv("SWAYSOCK", QFile::encodeName(session_->IpcSocket()));
    SwayWindows windows;
    qputenv("SWAYSOCK", oldSocket);
    QVERIFY(windows.active());
    const auto tops = [&windows] {
        return windows.tops().size() == 1 ? windows.tops()[0] : ScreenTops{};
    };
    const QRect screen(QPoint(0, 0), kOutput);
    QTRY_COMPARE_WITH_TIMEOUT(tops(),
                              (ScreenTops{screen,
                                          false,
                                          {{kWindowPlace.top(), kWindowPlace.left(),
                                            kWindowPlace.left() + kWindowPlace.width()}}}),
                              5000);
    QCOMPARE(windows.outputNames(), std::vector<QString>{first_});

    // The window moves: the tops follow.
    QSignalSpy changed(&windows, &SwayWindows::topsChanged);
    QVERIFY2(session_->Command({QStringLiteral("[title=\"%1\"]").arg(kWindowTitle),
                                QStringLiteral("move position 100 250")}),
             qPrintable(session_->Error()));
    QTRY_COMPARE_WITH_TIMEOUT(tops(), (ScreenTops{screen, false, {{250, 100, 300}}}), 5000);
    QVERIFY(changed.count() >= 1);
    // Full screen, it covers the output: no tops there.
    QVERIFY(session_->Command(
        {QStringLiteral("[title=\"%1\"]").arg(kWindowTitle), QStringLiteral("fullscreen enable")}));
    QTRY_COMPARE_WITH_TIMEOUT(tops(), (ScreenTops{screen, true, {}}), 5000);
    QVERIFY(session_->Command({QStringLiteral("[title=\"%1\"]").arg(kWindowTitle),
                               QStringLiteral("fullscreen disable")}));
    QTRY_COMPARE_WITH_TIMEOUT(tops(), (ScreenTops{screen, false, {{250, 100, 300}}}), 5000);
}

void TstWaylandLayer::addedOutputGetsItsOwnSurface() {
    // At a scale of 2: the surface's buffers are in the output's device pixels.
    const QString added = session_->AddOutput(QSize(640, 480), QPoint(640, 0), 2, 10000);
    QVERIFY2(!added.isEmpty(), qPrintable(session_->Error()));
    QString said;
    QTRY_VERIFY2_WITH_TIMEOUT(
        LayerSaid(QStringLiteral("presented %1 640x480 scale 2").arg(added), &said),
        qPrintable(said), 10000);
    QString note;
    QImage shot;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (shot = Shot(added, QStringLiteral("added"), &note),
         CountColour(shot, kMovedBox, kWhite) == kMovedBox.width() * kMovedBox.height()),
        qPrintable(QStringLiteral("no box on the new output") + note), 10000);
    QCOMPARE(shot.size(), QSize(640, 480));
    for (const QPoint& dot : kDots) {
        QVERIFY2((shot.pixel(dot) & 0xffffffu) == kWhite, qPrintable(note));
        QVERIFY2((shot.pixel(dot + QPoint(0, 1)) & 0xffffffu) == kWallpaper, qPrintable(note));
    }
    // The first output's layer stays as it was.
    const QImage first = Shot(first_, QStringLiteral("first"), &note);
    QCOMPARE(CountColour(first, kMovedBox, kWhite), kMovedBox.width() * kMovedBox.height());
    added_ = added;
}

void TstWaylandLayer::unpluggedOutputClosesItsSurface() {
    QVERIFY(!added_.isEmpty());
    QVERIFY2(session_->RemoveOutput(added_, 10000), qPrintable(session_->Error()));
    QString said;
    QTRY_VERIFY2_WITH_TIMEOUT(LayerSaid(QStringLiteral("closed ") + added_, &said),
                              qPrintable(said), 10000);
    // The other output's layer lives on.
    QVERIFY(!LayerSaid(QStringLiteral("closed ") + first_));
    QCOMPARE(layer_.state(), QProcess::Running);
}

void TstWaylandLayer::unavailable_data() {
    // The version of wl_compositor the compositor has, or 0 for no compositor at all.
    QTest::addColumn<int>("compositor");
    QTest::addColumn<bool>("layerShell");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no compositor") << 0 << false << QStringLiteral("no Wayland compositor");
    QTest::newRow("no layer shell") << 4 << false << QStringLiteral("no layer shell");
    QTest::newRow("wl_compositor 3") << 3 << true << QStringLiteral("wl_compositor version 4");
}

void TstWaylandLayer::unavailable() {
    QFETCH(int, compositor);
    QFETCH(bool, layerShell);
    QFETCH(QString, reason);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldDisplay = qgetenv("WAYLAND_DISPLAY");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    std::unique_ptr<BareCompositor> bare;
    if (compositor > 0) {
        bare = std::make_unique<BareCompositor>(runtime.path(), compositor, layerShell);
        QVERIFY(bare->ok());
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(bare->socket()));
    } else {
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(runtime.filePath(QStringLiteral("none"))));
    }
    {
        WaylandLayer layer;
        QVERIFY(!layer.available());
        QVERIFY2(layer.unavailableReason().contains(reason), qPrintable(layer.unavailableReason()));
        QVERIFY(!layer.present(0, QImage(8, 8, QImage::Format_ARGB32_Premultiplied), QRect()));
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("WAYLAND_DISPLAY", oldDisplay);
}

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--layer") == 0) {
        return RunLayer(argc, argv);
    }
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0) {
        return RunWindow(argc, argv);
    }
    QCoreApplication app(argc, argv);
    TstWaylandLayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland_layer.moc"
