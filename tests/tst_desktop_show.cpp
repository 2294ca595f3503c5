// The show across the desktop, without a display: a scene window on every screen a test adds,
// moves and takes away, the menu bar on the primary one's, commands that reach every window; and
// the show's design on one screen: the menu bar's labels, the window, the hidden controls and
// where clicks go.
#include <QtTest>

#include "platform/desktop/app_runtime.h"
#include "platform/desktop/message_box.h"
#include "scene/random_source.h"
#include "settings/config_keys.h"
#include "support/fake_screens.h"
#include "ui/click_label.h"
#include "ui/desktop_show.h"
#include "ui/menu_bar.h"
#include "ui/scene_window/ground_pictures.h"
#include "ui/scene_window/scene_window.h"

namespace {
// 65280 is 0x00FF00 and 16777215 is 0xFFFFFF. Both read the same with red and blue swapped, so
// checks on them do not depend on the channel order. Green is what the tests look for in the
// greeting and in a pen stroke, white is their own marker.
constexpr int32_t kGreen = 65280;
constexpr int32_t kWhite = 16777215;

// The show over screens at the given places, the first one primary, started, on a files folder
// whose config.ini has two greeting lines; message boxes are noted instead of shown.
struct Show {
    // The order matters: the hook, the closed config file, the files folder and the screens must
    // all be in place before Start, which the tests expect to leave the windows and the greeting
    // ready. The hook holds this, so a Show must stay where it was built.
    explicit Show(const QList<QRect>& places) {
        previous = SetMessageHook([this](const QString& text) { messages << text; });
        QFile config(folder.path() + QStringLiteral("/config.ini"));
        if (config.open(QIODevice::WriteOnly)) {
            config.write("[information]\r\ntext1=Merry\r\ntext2=Snow\r\n");
        }
        // Closing flushes the buffered lines to disk before Start runs; an open file could still
        // look empty to a reader.
        config.close();
        screens.filesFolder = folder.path();
        for (const QRect& place : places) {
            // Keeps the handles in the order of the places, so added[i] stands for places[i] and
            // added[0] is the primary screen at the start.
            added.append(screens.Add(place));
        }
        show.Start();
    }
    // The body runs before the members go, so the earlier hook is back before messages is
    // destroyed and nothing can write into a dead list.
    ~Show() { SetMessageHook(previous); }
    // The window that covers a screen, by its place.
    SceneWindow* WindowOn(QObject* screen) const {
        // The match is by geometry alone. After a screen is added, moved or removed, the answer is
        // right only once the show has followed the change, and two screens at one place would
        // both give the first window. Null means that no window covers the screen.
        for (QWidget* window : show.Windows()) {
            if (window->geometry() == screens.Place(screen)) {
                return static_cast<SceneWindow*>(window);
            }
        }
        return nullptr;
    }
    // This and Menu() dereference without a check, so they may be used only while there is a
    // primary window and a menu bar. A test that expects none must ask show itself for the
    // pointer.
    SceneWindow& Primary() const { return *show.PrimaryWindow(); }
    MenuBar& Menu() const { return *show.Menu(); }

    // Members are built in this order and destroyed in reverse. The show takes screens and random
    // in its initializer, so it must stay below them; it is then also destroyed first, while both
    // still exist.
    QTemporaryDir folder;
    QStringList messages;
    MessageHook previous;
    FakeScreens screens;
    QList<QObject*> added;
    ClockRandom random{7};
    DesktopShow show{screens, random};
};

// Counts exact matches only, pixel by pixel: 307200 Point calls for a 640 by 480 surface.
int CountColor(const Surface& surface, int32_t color) {
    int count = 0;
    for (int y = 0; y < surface.ScaleHeight(); ++y) {
        for (int x = 0; x < surface.ScaleWidth(); ++x) {
            count += surface.Point(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// One green pixel is enough. A pen stroke is green too, so the answer means something only on a
// surface nobody has drawn on.
bool HasGreeting(SceneWindow& window) {
    return CountColor(window.surface(), kGreen) > 0;
}

// Whether a ground picture lies along the bottom edge: anything but black in the bottom 60 rows.
bool HasGround(SceneWindow& window) {
    const Surface& surface = window.surface();
    const int height = static_cast<int>(surface.ScaleHeight());
    // A 480 high surface is searched in rows 420 to 479, a 100 high one in rows 40 to 99. The
    // surface must be at least 60 rows high, or the search would start above it.
    for (int y = height - 60; y < height; ++y) {
        for (int x = 0; x < static_cast<int>(surface.ScaleWidth()); ++x) {
            if (surface.Point(x, y) != 0) {
                return true;
            }
        }
    }
    return false;
}
}  // namespace

// Each test builds its own show, so no windows or settings pass from one to the next. Qt Test
// pairs a slot with the _data slot of the same name and runs it once per row, so the two must be
// renamed together.
class TstDesktopShow : public QObject {
    Q_OBJECT
  private slots:
    // The show across screens.
    void aWindowOverEveryScreen();
    void screensComeAndGo();
    void primaryChangeMovesTheMenuBarAndGreeting_data();
    void primaryChangeMovesTheMenuBarAndGreeting();
    void menuBarWithoutItsWindowMovesToThePrimaryOne();
    void movedScreenTakesItsWindowAlong();
    void clearReachesEveryWindow();
    void switchReachesEveryWindowAndIsRememberedOnce();
    void closeRequestOnAnyWindowEndsTheShow_data();
    void closeRequestOnAnyWindowEndsTheShow();
    void oneLoopFramesEveryWindow();
    // The show's design on one screen.
    void labels_data();
    void labels();
    void rightLabelsFollowTheScreenWidth_data();
    void rightLabelsFollowTheScreenWidth();
    void windowAndHiddenControls();
    void clickOnLabelRunsItsHandler();
    void pressOnBarOrLabelStartsNoStroke();
    void penOnTheSurfaceDraws();
    void firstTickWaitsForStartUpToReturn();
    void withoutThePenTheFirstPictureTakesTheInvitationsPlace_data();
    void withoutThePenTheFirstPictureTakesTheInvitationsPlace();
};

void TstDesktopShow::aWindowOverEveryScreen() {
    Show s({QRect(0, 0, 640, 480), QRect(640, 0, 320, 240)});
    QCOMPARE(s.show.Windows().size(), 2);
    SceneWindow* first = s.WindowOn(s.added[0]);
    SceneWindow* second = s.WindowOn(s.added[1]);
    QVERIFY(first != nullptr && second != nullptr && first != second);
    // Pins the order of the list: the primary screen's window comes first. The close test relies
    // on this when it picks windows by index.
    QCOMPARE(s.show.Windows().front(), first);
    QCOMPARE(second->surface().image().size(), QSize(320, 240));
    // One menu bar, on the primary screen's window; the greeting there alone.
    QCOMPARE(&s.Menu().OnWindow(), first);
    QCOMPARE(s.Menu().Bar()->parentWidget(), first);
    // findChild searches the whole tree below the window, so null rules out a label at any depth.
    QVERIFY(second->findChild<ClickLabel*>() == nullptr);
    QVERIFY(HasGreeting(*first));
    QVERIFY(!HasGreeting(*second));
    // Every window starts with the same ground picture along its bottom edge.
    QCOMPARE(second->Scene().GroundIndex(), first->Scene().GroundIndex());
    QVERIFY(HasGround(*second));
}

void TstDesktopShow::screensComeAndGo() {
    Show s({QRect(0, 0, 640, 480), QRect(640, 0, 320, 240)});
    QObject* third = s.screens.Add(QRect(960, 0, 400, 300));
    s.show.Follow();
    QCOMPARE(s.show.Windows().size(), 3);
    SceneWindow* added = s.WindowOn(third);
    QVERIFY(added != nullptr);
    QVERIFY(added->isVisible());
    QCOMPARE(added->surface().image().size(), QSize(400, 300));
    QVERIFY(!HasGreeting(*added));

    SceneWindow* primary = s.WindowOn(s.added[0]);
    s.screens.Remove(s.added[1]);
    s.show.Follow();
    QCOMPARE(s.show.Windows().size(), 2);
    QCOMPARE(s.show.Windows().front(), primary);
    // Removing the middle screen leaves the other two windows in their order and as the same
    // objects, which the pointers taken earlier prove.
    QCOMPARE(s.show.Windows().back(), added);
    QCOMPARE(&s.Menu().OnWindow(), primary);

    // Screens told of one after the other are followed once the changes are all in.
    QObject* fourth = s.screens.Add(QRect(0, 480, 200, 200));
    s.show.FollowSoon();
    // FollowSoon must return with the windows unchanged; the third appears only when the event
    // loop runs, which QTRY_COMPARE does while it retries.
    QCOMPARE(s.show.Windows().size(), 2);
    QTRY_COMPARE(s.show.Windows().size(), 3);
    QVERIFY(s.WindowOn(fourth) != nullptr);
}

void TstDesktopShow::primaryChangeMovesTheMenuBarAndGreeting_data() {
    QTest::addColumn<bool>("removeOldPrimary");
    QTest::newRow("another screen made primary") << false;
    QTest::newRow("primary screen unplugged") << true;
}

void TstDesktopShow::primaryChangeMovesTheMenuBarAndGreeting() {
    QFETCH(bool, removeOldPrimary);
    Show s({QRect(0, 0, 640, 480), QRect(640, 0, 800, 600)});
    // Taken before the change, so that the later comparisons tell a window that moved from a new
    // one built at the same place.
    SceneWindow* carrier = s.show.PrimaryWindow();
    if (removeOldPrimary) {
        // No primary is named in this branch: the remaining screen is expected to count as primary
        // once the old one is gone.
        s.screens.Remove(s.added[0]);
    } else {
        s.screens.SetPrimary(s.added[1]);
    }
    s.show.Follow();
    // The window with the menu bar and the greeting moved to the new primary screen, in place of
    // the one that was there; the screen it left, where there still is one, got a new window.
    QCOMPARE(s.show.Windows().size(), removeOldPrimary ? 1 : 2);
    QCOMPARE(s.show.PrimaryWindow(), carrier);
    QCOMPARE(carrier->geometry(), QRect(640, 0, 800, 600));
    QCOMPARE(&s.Menu().OnWindow(), carrier);
    QCOMPARE(s.Menu().Bar()->parentWidget(), carrier);
    QVERIFY(HasGreeting(*carrier));
    if (!removeOldPrimary) {
        SceneWindow* left = s.WindowOn(s.added[0]);
        QVERIFY(left != nullptr && left != carrier);
        QVERIFY(left->isVisible());
        QVERIFY(left->findChild<ClickLabel*>() == nullptr);
        QVERIFY(!HasGreeting(*left));
    }
    QVERIFY(s.Menu().ClockTimer().isActive());
}

void TstDesktopShow::menuBarWithoutItsWindowMovesToThePrimaryOne() {
    Show s({QRect(0, 0, 640, 480), QRect(640, 0, 800, 600)});
    SceneWindow* second = s.WindowOn(s.added[1]);
    // The primary screen gone with no screen named primary yet: the bar's window goes, and the
    // bar comes back on the window of the screen that is named primary next.
    s.screens.Remove(s.added[0]);
    s.screens.SetPrimary(nullptr);
    s.show.Follow();
    QCOMPARE(s.show.Windows().size(), 1);
    // Asks the show directly, because the helper Menu() would dereference this null.
    QVERIFY(s.show.Menu() == nullptr);
    s.screens.SetPrimary(s.added[1]);
    s.show.Follow();
    QCOMPARE(&s.Menu().OnWindow(), second);
    QCOMPARE(s.Menu().Bar()->parentWidget(), second);
    QVERIFY(HasGreeting(*second));
    // QRect::right() is x + width - 1, so 1 is added to get the edge: the new bar is laid out for
    // the 800 pixel window, not for the 640 pixel one it was on before.
    QCOMPARE(s.Menu().Label(QStringLiteral("lblInfo"))->geometry().right() + 1, 800);
    // A bare caption would mean that the clock is still waiting for its first one-second tick. No
    // event loop runs in this test between Follow and here, so the time must be filled in when the
    // bar comes back.
    QVERIFY(s.Menu().Label(QStringLiteral("lblTime"))->text() != QStringLiteral("时间："));
}

void TstDesktopShow::movedScreenTakesItsWindowAlong() {
    Show s({QRect(0, 0, 640, 480), QRect(640, 0, 320, 240)});
    SceneWindow* second = s.WindowOn(s.added[1]);
    s.screens.Move(s.added[1], QRect(0, 480, 320, 240));
    s.show.Follow();
    QCOMPARE(s.show.Windows().size(), 2);
    // The pointer dates from before the move, so this also shows that the window was moved and not
    // replaced.
    QCOMPARE(second->geometry(), QRect(0, 480, 320, 240));
}

void TstDesktopShow::clearReachesEveryWindow() {
    Show s({QRect(0, 0, 640, 480), QRect(640, 0, 320, 240), QRect(960, 0, 200, 100)});
    for (QWidget* window : s.show.Windows()) {
        // The dot at (50, 50) fits even the 200 by 100 window. The windows off the primary screen
        // have no greeting to lose, so without the dot a clear that missed them would go
        // unnoticed.
        static_cast<SceneWindow*>(window)->surface().PSet(50, 50, kWhite);
    }
    QTest::mouseClick(s.Menu().Label(QStringLiteral("lblClear")), Qt::LeftButton);
    for (QWidget* window : s.show.Windows()) {
        QCOMPARE(CountColor(static_cast<SceneWindow*>(window)->surface(), kWhite), 0);
        QCOMPARE(CountColor(static_cast<SceneWindow*>(window)->surface(), kGreen), 0);
    }
}

void TstDesktopShow::switchReachesEveryWindowAndIsRememberedOnce() {
    Show s({QRect(0, 0, 640, 480), QRect(640, 0, 320, 240), QRect(960, 0, 200, 100)});
    const int32_t before = s.Primary().Scene().GroundIndex();
    QTest::mouseClick(s.Menu().Label(QStringLiteral("lblChange")), Qt::LeftButton);
    // The three pictures are taken in a circle: 0 leads to 1, 1 to 2 and 2 back to 0.
    const int32_t after = (before + 1) % 3;
    for (QWidget* window : s.show.Windows()) {
        auto* scene = static_cast<SceneWindow*>(window);
        QCOMPARE(scene->Scene().GroundIndex(), after);
        // Cleared, with that picture painted along the bottom edge.
        QCOMPARE(CountColor(scene->surface(), kGreen), 0);
        QVERIFY(HasGround(*scene));
    }
    QFile config(s.folder.path() + QStringLiteral("/config.ini"));
    QVERIFY(config.open(QIODevice::ReadOnly));
    const QByteArray text = config.readAll();
    const QByteArray key = config::kPicDefault.toLatin1() + "=";
    // Three windows switch but the key may stand in the file once. The file is read straight after
    // the click, so the choice must be saved before the click's handler returns.
    QCOMPARE(text.count(key), 1);
    QVERIFY(text.contains(key + QByteArray::number(after)));
}

void TstDesktopShow::closeRequestOnAnyWindowEndsTheShow_data() {
    QTest::addColumn<int>("closed");
    QTest::newRow("primary") << 0;
    QTest::newRow("another") << 1;
}

void TstDesktopShow::closeRequestOnAnyWindowEndsTheShow() {
    QFETCH(int, closed);
    Show s({QRect(0, 0, 640, 480), QRect(640, 0, 320, 240)});
    // Without this the later check that the timer is stopped would also pass for a timer that was
    // never armed.
    QVERIFY(s.show.Loop().StartTimer().isActive());
    s.show.Windows()[closed]->close();
    for (QWidget* window : s.show.Windows()) {
        QVERIFY(!window->isVisible());
    }
    // The snowfall never starts, and screens that come no longer get a window.
    QVERIFY(!s.show.Loop().StartTimer().isActive());
    s.screens.Add(QRect(960, 0, 100, 100));
    s.show.Follow();
    // Closed windows are hidden but stay in the list, so the count remains at the two of before
    // and does not rise to three for the new screen.
    QCOMPARE(s.show.Windows().size(), 2);
}

void TstDesktopShow::oneLoopFramesEveryWindow() {
    Show s({QRect(0, 0, 640, 480), QRect(640, 0, 320, 240)});
    // Holds copies of the flakes as they were before the first frame; the loop changes the
    // originals.
    QList<FlakeTable> before;
    for (QWidget* window : s.show.Windows()) {
        before.append(static_cast<SceneWindow*>(window)->Scene().Flakes());
    }
    // A close request after a few frames ends the loop, which then returns.
    QTimer::singleShot(200, s.show.PrimaryWindow(), [&s] { s.show.PrimaryWindow()->close(); });
    s.show.Loop().Run();
    QVERIFY(s.show.Loop().FramesDrawn() > 0);
    for (int i = 0; i < 2; ++i) {
        auto* window = static_cast<SceneWindow*>(s.show.Windows()[i]);
        int moved = 0;
        for (int j = 0; j < kFlakeCount; ++j) {
            moved += window->Scene().Flakes()[j].Y != before[i][j].Y ? 1 : 0;
        }
        // More than half is asked for, not all, since a flake may by chance end at the height it
        // began at.
        QVERIFY2(moved > kFlakeCount / 2, qPrintable(QString::number(moved)));
    }
}

void TstDesktopShow::labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("rect");  // empty size: sized to its text
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("hand");
    QTest::newRow("lblExit") << "lblExit"
                             << "退出" << QRect(9, 6, 53, 19) << QColor(255, 0, 0) << true;
    QTest::newRow("lblClear") << "lblClear"
                              << "清除屏幕" << QRect(58, 6, 67, 19) << QColor(255, 255, 255)
                              << true;
    QTest::newRow("lblChange") << "lblChange"
                               << "切换画面" << QRect(135, 6, 67, 19) << QColor(255, 255, 255)
                               << true;
    QTest::newRow("lblSave") << "lblSave"
                             << "保存画面" << QRect(218, 6, 67, 19) << QColor(255, 255, 255)
                             << true;
    QTest::newRow("lblSet") << "lblSet"
                            << "参数设置" << QRect(299, 6, 67, 19) << QColor(255, 255, 255) << true;
    QTest::newRow("lblTime") << "lblTime"
                             << "时间：" << QRect(381, 6, 233, 19) << QColor(255, 192, 192)
                             << false;
    // The zero size sends labels() down its text-sized branch, where only y = 3 is compared. The x
    // position depends on the screen width and is checked in rightLabelsFollowTheScreenWidth.
    QTest::newRow("lblVellora") << "lblVellora"
                                << "Vellora浏览器" << QRect(0, 3, 0, 0) << QColor(192, 255, 192)
                                << true;
    QTest::newRow("lblInfo") << "lblInfo"
                             << "Driftmere V2.9" << QRect(0, 3, 0, 0) << QColor(192, 255, 192)
                             << true;
}

void TstDesktopShow::labels() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, rect);
    QFETCH(QColor, color);
    QFETCH(bool, hand);
    Show s({QRect(0, 0, 1024, 768)});
    ClickLabel* label = s.Menu().Label(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->parentWidget(), s.Menu().Bar());
    QCOMPARE(label->text(), caption);
    if (rect.width() > 0) {
        QCOMPARE(label->geometry(), rect);
    } else {
        // Sized to its text.
        const QFontMetrics metrics(label->font());
        // Measured with the label's own font, so the expected size holds even where the system
        // puts another font in place of the one asked for.
        QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(caption), metrics.height()));
        QCOMPARE(label->y(), rect.y());
    }
    QCOMPARE(label->palette().color(QPalette::WindowText), color);
    QVERIFY(!label->autoFillBackground());
    // family() gives the name that was requested, not the font the system found, so this passes on
    // a machine without it.
    QCOMPARE(label->font().family(), QStringLiteral("宋体"));
    QCOMPARE(label->font().pointSize(), 9);
    QVERIFY(label->font().bold());
    QCOMPARE(label->cursor().shape() == Qt::BitmapCursor, hand);
    if (hand) {
        QCOMPARE(label->cursor().hotSpot(), QPoint(12, 9));
    }
    // Only lblVellora has a tooltip: for it the right side is false, so the text must not be
    // empty; for the other labels it must be.
    QCOMPARE(label->toolTip().isEmpty(), name != QStringLiteral("lblVellora"));
    const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    if (rect.width() > 0 && name != QStringLiteral("lblTime")) {
        QCOMPARE(horizontal, Qt::AlignHCenter);
    } else {
        QCOMPARE(horizontal, Qt::AlignLeft);
    }
}

void TstDesktopShow::rightLabelsFollowTheScreenWidth_data() {
    QTest::addColumn<QRect>("screen");
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768);
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080);
}

void TstDesktopShow::rightLabelsFollowTheScreenWidth() {
    QFETCH(QRect, screen);
    Show s({screen});
    QCOMPARE(s.Primary().geometry(), screen);
    QCOMPARE(s.Primary().surface().image().size(), screen.size());
    QCOMPARE(s.Menu().Bar()->pos(), QPoint(0, 0));
    // The bar takes the window's width in twips as its width in pixels: it spans the screen.
    QCOMPARE(s.Menu().Bar()->width(), screen.width() * 15);
    ClickLabel* info = s.Menu().Label(QStringLiteral("lblInfo"));
    ClickLabel* vellora = s.Menu().Label(QStringLiteral("lblVellora"));
    // lblInfo ends at the window's right edge; lblVellora ends 300 twips (20 pixels) before it.
    QCOMPARE(info->geometry().right() + 1, screen.width());
    QCOMPARE(vellora->geometry().right() + 1 + 20, info->x());
}

void TstDesktopShow::windowAndHiddenControls() {
    Show s({QRect(0, 0, 1024, 768)});
    SceneWindow& w = s.Primary();
    QCOMPARE(w.windowTitle(), QStringLiteral("Snow"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!w.windowIcon().isNull());
    QCOMPARE(w.font().family(), QStringLiteral("华文彩云"));
    QCOMPARE(w.font().pointSize(), 42);
    QVERIFY(w.font().bold());
    QCOMPARE(s.Menu().Bar()->height(), 27);
    QCOMPARE(s.Menu().Bar()->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(s.show.Loop().StartTimer().interval(), 500);
    QCOMPARE(s.Menu().ClockTimer().interval(), 1000);
    QVERIFY(s.Menu().ClockTimer().isActive());
    QVERIFY(s.show.Loop().StartTimer().isActive());  // armed by start-up
    const QList<QSize> boxes{{1028, 203}, {1028, 203}, {1028, 141}};
    for (int i = 0; i < 3; ++i) {
        PictureBox* box = w.GroundPicture(i);
        QVERIFY(!box->Visible());
        QVERIFY(box->AutoSize());
        QCOMPARE(QSize(box->Width(), box->Height()), boxes[i]);
    }
    // An index just past either end of 0 to 2 must give null.
    QVERIFY(w.GroundPicture(3) == nullptr);
    QVERIFY(w.GroundPicture(-1) == nullptr);
    QVERIFY(s.Menu().SnapshotBox().Picture().isNull());
    QCOMPARE(QSize(s.Menu().SnapshotBox().Width(), s.Menu().SnapshotBox().Height()),
             QSize(329, 77));
}

void TstDesktopShow::clickOnLabelRunsItsHandler() {
    Show s({QRect(0, 0, 1024, 768)});
    // Stops the 500 ms start timer so that the snowfall cannot begin while events are handled and
    // paint over the pixels checked below.
    s.show.Loop().StartTimer().stop();
    s.Primary().surface().PSet(500, 300, kWhite);
    QTest::mouseClick(s.Menu().Label(QStringLiteral("lblClear")), Qt::LeftButton);
    QCOMPARE(s.Primary().surface().Point(500, 300), 0);
    // A press and release on the clock does nothing.
    s.Primary().surface().PSet(500, 300, kWhite);
    QTest::mouseClick(s.Menu().Label(QStringLiteral("lblTime")), Qt::LeftButton);
    QCOMPARE(s.Primary().surface().Point(500, 300), kWhite);
}

void TstDesktopShow::pressOnBarOrLabelStartsNoStroke() {
    Show s({QRect(0, 0, 1024, 768)});
    s.show.Loop().StartTimer().stop();
    SceneWindow& w = s.Primary();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // x = 700 lies to the right of lblTime, which ends at 381 + 233 = 614, so the press falls on
    // the bare bar. The bar sits at (0, 0), so the same numbers name the surface point checked at
    // the end.
    QTest::mousePress(s.Menu().Bar(), Qt::LeftButton, {}, QPoint(700, 10));
    QVERIFY(!w.Scene().IsDrawing());
    QTest::mouseRelease(s.Menu().Bar(), Qt::LeftButton, {}, QPoint(700, 10));
    QTest::mousePress(s.Menu().Label(QStringLiteral("lblTime")), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!w.Scene().IsDrawing());
    QCOMPARE(w.surface().Point(700, 10), 0);
}

void TstDesktopShow::penOnTheSurfaceDraws() {
    Show s({QRect(0, 0, 1024, 768)});
    s.show.Loop().StartTimer().stop();
    SceneWindow& w = s.Primary();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mousePress(&w, Qt::MiddleButton, {}, QPoint(100, 300));
    QVERIFY(w.Scene().IsDrawing());
    // Describes a move during a drag as Qt reports it: no button changed, and the middle one is
    // still held.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 300), QPointF(200, 300), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::MiddleButton, {}, QPoint(200, 300));
    QVERIFY(!w.Scene().IsDrawing());
    // (150, 300) lies halfway between the press at 100 and the move to 200 and got no event
    // itself, so the stroke must join the points with a line.
    QCOMPARE(w.surface().Point(150, 300), kGreen);
}

void TstDesktopShow::firstTickWaitsForStartUpToReturn() {
    // The test program's folder has no snowtemp.bmp, so start-up reports it and waits for the
    // box to close; the box is kept open here for longer than the first frame's delay.
    FakeScreens screens;
    screens.filesFolder = FilesFolder();
    screens.Add(QRect(0, 0, 640, 480));
    ClockRandom random(3);
    DesktopShow show(screens, random);
    bool tickedInsideBox = false;
    int boxes = 0;
    // The hook refers to locals of this test, so it has to be taken off again before they go out
    // of scope.
    const MessageHook previous = SetMessageHook([&](const QString&) {
        ++boxes;
        // 900 ms is well over the start timer's 500 ms, so a timer armed before the box would have
        // fired by the end of the wait.
        QTest::qWait(900);
        // Two signs are needed: a timer still waiting is active, while one that has fired may be
        // inactive again but leaves frames behind. The result is kept once true, so a later box
        // cannot undo it.
        tickedInsideBox =
            tickedInsideBox || show.Loop().StartTimer().isActive() || show.Loop().FramesDrawn() > 0;
    });
    show.Start();
    SetMessageHook(previous);
    // Guards the next check, which would pass for nothing if no box had come up.
    QCOMPARE(boxes, 1);
    QVERIFY(!tickedInsideBox);
    QVERIFY(show.Loop().StartTimer().isActive());  // armed once start-up has returned
    QCOMPARE(show.Loop().FramesDrawn(), 0);
}

void TstDesktopShow::withoutThePenTheFirstPictureTakesTheInvitationsPlace_data() {
    QTest::addColumn<bool>("pen");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("shown");
    QTest::newRow("pen, invitation") << true << 2 << 2;
    // The one row where the picture differs from the index asked for: without the pen 2 gives 0,
    // while 0 and 1 stay as they are.
    QTest::newRow("no pen, invitation") << false << 2 << 0;
    QTest::newRow("no pen, first") << false << 0 << 0;
    QTest::newRow("no pen, second") << false << 1 << 1;
}

void TstDesktopShow::withoutThePenTheFirstPictureTakesTheInvitationsPlace() {
    QFETCH(bool, pen);
    QFETCH(int, index);
    QFETCH(int, shown);
    GroundPictures grounds;
    ClockRandom random(5);
    SceneWindow::Options options;
    // Wider than the 1028 pixel boxes and taller than the highest, 203, so a whole picture fits
    // along the bottom edge.
    options.geometry = QRect(0, 0, 1100, 400);
    options.pen = pen;
    SceneWindow window(options, grounds, random);
    window.ShowGround(index);
    // The bottom of the window is the shown picture's, as its box sizes it.
    const PictureBox* box = grounds.Box(shown);
    const QImage expected = box->Picture()
                                .scaled(box->Width(), box->Height())
                                .copy(0, 0, 1100, box->Height())
                                .convertToFormat(QImage::Format_RGB32);
    // The strip starts at 400 less the box's height: row 197 for a 203 high picture, row 259 for a
    // 141 high one. Both images are brought to the same format, since QImage comparison should
    // turn on pixels alone.
    const QImage bottom = window.surface()
                              .image()
                              .copy(0, 400 - box->Height(), 1100, box->Height())
                              .convertToFormat(QImage::Format_RGB32);
    // Compares only the 1028 columns the box covers; past them the copied picture has no pixels of
    // its own.
    QCOMPARE(bottom.copy(0, 0, 1028, box->Height()), expected.copy(0, 0, 1028, box->Height()));
}

// Creates the QApplication that widgets need before any test runs; the GUI-less variant would not
// do here.
QTEST_MAIN(TstDesktopShow)
#include "tst_desktop_show.moc"
