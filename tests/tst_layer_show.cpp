// The layer over the desktop without a display: its owner over screens of the test's own, with
// real layer windows, and the tray's menu: the ground picture off by default and remembered under
// a key of its own, "切换画面", "清除屏幕", starting with the desktop and "退出"; screens that
// stand still under a full-screen program or without a compositing manager.
#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "layer/layer_show.h"
#include "layer/layer_tray.h"
#include "layer/layer_window.h"
#include "platform/desktop/message_box.h"
#include "settings/cini_file.h"
#include "settings/config_keys.h"
#include "support/fake_screens.h"
#include "ui/scene_window/frame_loop.h"

namespace {
// White as a 24-bit number, with all three 8-bit channels at 255, so it reads the same whichever
// end red sits at.
constexpr int32_t kWhite = 16777215;

// The layer over two screens, started on a files folder whose config.ini holds the given text;
// message boxes are noted instead of shown.
struct Layer {
    // A null config leaves config.ini as it is, while an empty but non-null one would write an
    // empty file. With `in` naming an earlier layer's folder, a null config therefore starts a
    // second layer on what the first one saved.
    explicit Layer(const QByteArray& config, const QString& in = {}) {
        // The hook captures this object, so the destructor puts the previous hook back before
        // `messages` is destroyed.
        previous = SetMessageHook([this](const QString& text) { messages << text; });
        if (!in.isEmpty()) {
            folderPath = in;
        }
        // The file is local to this block, so it is closed and its bytes are written out before
        // the layer is built on the folder.
        if (!config.isNull()) {
            QFile file(Config());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(config);
        }
        screens.filesFolder = folderPath;
        screens.makeWindow = [](const SceneWindow::Options& options, GroundPictures& grounds,
                                RandomSource& random) {
            return std::make_unique<LayerWindow>(options, grounds, random);
        };
        // The screens lie side by side and differ in size. The second starts at x = 400, so a test
        // can tell desktop coordinates from a window's own.
        screens.Add(QRect(0, 0, 400, 300));
        screens.Add(QRect(400, 0, 300, 200));
        layer = std::make_unique<LayerShow>(random, folderPath, &screens);
        LayerTray::StartList list;
        list.has = [this] { return startsWithDesktop; };
        // Stands in for the desktop's start list. A refused change leaves `startsWithDesktop`
        // alone and hands back a reason, which startWithTheDesktop expects to find in the message
        // shown.
        list.set = [this](bool on, QString* failure) {
            if (!startListWritable) {
                *failure = QStringLiteral("权限不够");
                return false;
            }
            startsWithDesktop = on;
            return true;
        };
        layer->Start(list);
    }
    ~Layer() { SetMessageHook(previous); }
    QString Config() const { return folderPath + QStringLiteral("/config.ini"); }
    // Reads through a new CINIFile on each call, so the tests see what was saved in config.ini and
    // not what the layer holds in memory.
    QString Key(const QString& key) const {
        CINIFile ini;
        ini.setINIFileName(Config());
        return ini.GetIniKey(config::kSection, key);
    }
    // The text must be that of an entry in the tray's menu, since the pointer found is
    // dereferenced at once.
    QAction& Action(const QString& text) const { return *layer->Tray()->Action(text); }

    QTemporaryDir folder;
    // Initialised from `folder`, which therefore has to be declared above it.
    QString folderPath = folder.path();
    QStringList messages;
    MessageHook previous;
    FakeScreens screens;
    ClockRandom random{7};
    bool startsWithDesktop = false;
    bool startListWritable = true;
    // Declared last so that it is destroyed first, while the screens and the random source it was
    // given still exist.
    std::unique_ptr<LayerShow> layer;
};

// A null area means the whole surface. QRect's bottom() and right() are the last row and column
// inside it, hence the <= in both loops: a height of 100 from row 0 covers rows 0 to 99.
int CountColor(const Surface& surface, int32_t color, QRect area = {}) {
    if (area.isNull()) {
        area = QRect(0, 0, int(surface.ScaleWidth()), int(surface.ScaleHeight()));
    }
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += surface.Point(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// Whether the bottom of the window holds more than a few pixels that are not black: the ground
// picture.
bool ShowsGround(LayerWindow& window) {
    // On the 400-pixel window the strip holds 400 * 60 = 24000 pixels, and the ground counts as
    // shown when fewer than 23900 are black. The margin of 100 keeps a few flakes near the bottom
    // from passing for a picture.
    Surface& s = window.surface();
    const QRect bottom(0, int(s.ScaleHeight()) - 60, int(s.ScaleWidth()), 60);
    return CountColor(s, 0, bottom) < bottom.width() * bottom.height() - 100;
}
}  // namespace

class TstLayerShow : public QObject {
    Q_OBJECT
  private slots:
    void groundIsOffUnlessTheKeySaysOn_data();
    void groundIsOffUnlessTheKeySaysOn();
    void groundSwitchIsRememberedApartFromTheShow();
    void clearTakesTheSnowAndKeepsTheGround();
    void switchReachesEveryScreen();
    void startWithTheDesktop();
    void quitEndsTheLayer();
    void screenStandsStill_data();
    void screenStandsStill();
    void windowTopsBecomeLedges();
    void cannotShowWithoutSeeThroughWindows();
};

void TstLayerShow::groundIsOffUnlessTheKeySaysOn_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1") << QByteArray("desktopground=1") << true;
    QTest::newRow("blanks around 1") << QByteArray("desktopground=  1") << true;
    QTest::newRow("0") << QByteArray("desktopground=0") << false;
    QTest::newRow("yes") << QByteArray("desktopground=yes") << false;
    QTest::newRow("empty") << QByteArray("desktopground=") << false;
    // The line is empty here, so the config has no desktopground key at all, unlike the row above,
    // where the key stands without a value.
    QTest::newRow("missing") << QByteArray() << false;
}

void TstLayerShow::groundIsOffUnlessTheKeySaysOn() {
    QFETCH(QByteArray, line);
    QFETCH(bool, shown);
    // A picture is chosen in every row, so a chosen picture alone must not bring the ground up.
    Layer l("[information]\r\npicdefault=1\r\n" + line + "\r\n");
    QCOMPARE(l.layer->GroundShown(), shown);
    // Checked first because the loop below would pass without testing anything if there were no
    // windows.
    QCOMPARE(l.layer->Windows().size(), 2);
    for (LayerWindow* window : l.layer->Windows()) {
        QCOMPARE(ShowsGround(*window), shown);
    }
    QCOMPARE(l.Action(LayerTray::kGround).isChecked(), shown);
    QCOMPARE(l.Action(LayerTray::kSwitch).isEnabled(), shown);
}

void TstLayerShow::groundSwitchIsRememberedApartFromTheShow() {
    QString kept;
    {
        Layer l("[information]\r\ntext1=Merry\r\ntext2=Snow\r\npicdefault=1\r\n");
        kept = l.folderPath;
        // The folder must outlive this layer for the second one to start on it; the test removes
        // it itself at the end.
        l.folder.setAutoRemove(false);
        l.Action(LayerTray::kGround).trigger();
        QVERIFY(l.layer->GroundShown());
        QVERIFY(ShowsGround(*l.layer->Windows()[1]));
        QCOMPARE(l.Key(config::kDesktopGround), QStringLiteral("1"));
        // The show's own keys are untouched.
        QCOMPARE(l.Key(config::kText1), QStringLiteral("Merry"));
        QCOMPARE(l.Key(config::kText2), QStringLiteral("Snow"));
        QCOMPARE(l.Key(config::kPicDefault), QStringLiteral("1"));
    }
    {
        Layer again(QByteArray(), kept);
        QVERIFY(again.layer->GroundShown());
        // The entry toggles, so this second trigger turns the ground off. That is saved as "0",
        // not by dropping the key.
        again.Action(LayerTray::kGround).trigger();
        QVERIFY(!again.layer->GroundShown());
        QVERIFY(!ShowsGround(*again.layer->Windows()[0]));
        QCOMPARE(again.Key(config::kDesktopGround), QStringLiteral("0"));
    }
    QDir(kept).removeRecursively();
}

void TstLayerShow::clearTakesTheSnowAndKeepsTheGround() {
    Layer l("[information]\r\npicdefault=1\r\ndesktopground=1\r\n");
    for (LayerWindow* window : l.layer->Windows()) {
        // The test lays its own snow, 50 white pixels in a row, so it need not wait for flakes to
        // fall.
        for (int x = 10; x < 60; ++x) {
            window->surface().PSet(x, 50, kWhite);
        }
    }
    l.Action(LayerTray::kClear).trigger();
    for (LayerWindow* window : l.layer->Windows()) {
        // This area fits inside both windows and stays clear of the strip ShowsGround reads, which
        // begins at row 140 on the smaller one.
        QCOMPARE(CountColor(window->surface(), kWhite, QRect(0, 0, 300, 100)), 0);
        QVERIFY(ShowsGround(*window));
    }
}

void TstLayerShow::switchReachesEveryScreen() {
    Layer l("[information]\r\npicdefault=0\r\ndesktopground=1\r\n");
    l.Action(LayerTray::kSwitch).trigger();
    for (LayerWindow* window : l.layer->Windows()) {
        QCOMPARE(window->Scene().GroundIndex(), 1);
    }
    QCOMPARE(l.Key(config::kPicDefault), QStringLiteral("1"));
}

void TstLayerShow::startWithTheDesktop() {
    Layer l("[information]\r\n");
    QAction& entry = l.Action(LayerTray::kAutostart);
    QVERIFY(!entry.isChecked());
    entry.trigger();
    QVERIFY(l.startsWithDesktop);
    QVERIFY(entry.isChecked());
    // A start list that cannot be written says why, and the entry shows what is so.
    l.startListWritable = false;
    // Triggering a checkable action flips its tick before the handler runs, so after the refusal
    // the tick has to be set back to match the start list.
    entry.trigger();
    QCOMPARE(l.messages, QStringList{QStringLiteral("错误：权限不够")});

    QVERIFY(l.startsWithDesktop);
    QVERIFY(entry.isChecked());
}

void TstLayerShow::quitEndsTheLayer() {
    Layer l("[information]\r\n");
    // The spy counts from the moment it is attached, so it comes before the trigger.
    QSignalSpy ended(l.layer.get(), &LayerShow::Ended);
    l.Action(LayerTray::kQuit).trigger();
    QCOMPARE(ended.count(), 1);
    for (LayerWindow* window : l.layer->Windows()) {
        QVERIFY(!window->isVisible());
    }
}

void TstLayerShow::screenStandsStill_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("compositor");
    QTest::addColumn<bool>("secondStill");
    QTest::newRow("a full-screen program on the first screen") << true << true << false;
    QTest::newRow("no compositing manager") << false << false << true;
}

void TstLayerShow::screenStandsStill() {
    QFETCH(bool, fullScreen);
    QFETCH(bool, compositor);
    QFETCH(bool, secondStill);
    Layer l("[information]\r\n");
    const QList<LayerWindow*> windows = l.layer->Windows();
    ScreenTops tops;
    tops.screen = QRect(0, 0, 400, 300);
    tops.fullScreen = fullScreen;
    // Only the first window hears of the full-screen program, so the second must keep running in
    // that row. The compositor's state goes to both.
    windows[0]->FollowTops(tops);
    for (LayerWindow* window : windows) {
        window->SetShownThrough(compositor);
    }
    QVERIFY(windows[0]->Paused());
    QVERIFY(!windows[0]->isVisible());
    QCOMPARE(windows[1]->Paused(), secondStill);
    // A still screen's snow does not move.
    const QImage before = windows[0]->surface().image().copy();
    // Time is fed in by hand, five frames' worth. `before` is a deep copy, so anything drawn here
    // would show as a difference.
    for (int i = 0; i < 5; ++i) {
        windows[0]->Frame(FrameLoop::kFrameMs);
    }
    QCOMPARE(windows[0]->surface().image(), before);
    // It goes on once the program ends, or the compositing manager is back.
    tops.fullScreen = false;
    // Each data row had one of the two causes in force; lifting both covers either row.
    windows[0]->FollowTops(tops);
    for (LayerWindow* window : windows) {
        window->SetShownThrough(true);
    }
    QVERIFY(!windows[0]->Paused());
    QVERIFY(windows[0]->isVisible());
    QVERIFY(!windows[1]->Paused());
}

void TstLayerShow::windowTopsBecomeLedges() {
    Layer l("[information]\r\n");
    LayerWindow& second = *l.layer->Windows()[1];
    ScreenTops tops;
    tops.screen = QRect(400, 0, 300, 200);
    tops.spans = {{120, 450, 550}};
    second.FollowTops(tops);
    // Spans arrive in desktop coordinates and are laid in the window's own: 450 - 400 = 50 and 550
    // - 400 = 150, with row 120 unchanged because the screen's top is 0.
    QCOMPARE(second.WindowLedges().Laid(), (std::vector<TopSpan>{{120, 50, 150}}));
    QCOMPARE(second.surface().Point(60, 120), Surface::kHiddenSolid);
    // Snow resting on it melts when the window goes.
    second.surface().PSet(60, 119, kWhite);
    tops.spans.clear();
    second.FollowTops(tops);
    // Row 119 held the snow and row 120 the ledge. Both must read 0, so neither a floating flake
    // nor an invisible solid stays behind.
    QCOMPARE(second.surface().Point(60, 119), 0);
    QCOMPARE(second.surface().Point(60, 120), 0);
}

void TstLayerShow::cannotShowWithoutSeeThroughWindows() {
    // The offscreen platform cannot lay a window over a desktop.
    Layer l("[information]\r\n");
    QVERIFY(!l.layer->Windows()[0]->SeeThrough());
    // The layer has started and made its windows even so; CannotShow gives the reason as text, of
    // which just the word for "transparent" is matched.
    QVERIFY(l.layer->CannotShow().contains(QStringLiteral("透明")));
}

QTEST_MAIN(TstLayerShow)
#include "tst_layer_show.moc"
