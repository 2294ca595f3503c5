// The main window's design: controls, places, captions, fonts, pointers, and where clicks go.
#include <QtTest>

#include "platform/desktop/message_box.h"
#include "ui/click_label.h"
#include "ui/frm_main.h"

namespace {
// A loaded main window of the given geometry whose message texts are collected in messages. The
// installed hook captures this object's address, so a Window must stay where it was built and must
// not be copied.
struct Window {
    explicit Window(QRect geometry) : frm(geometry) {
        // Set before Load, because start-up itself can report through a message, for instance when
        // snowtemp.bmp is absent.
        previous = SetMessageHook([this](const QString& text) { messages << text; });
        frm.Load();
    }
    // The destructor's body runs before frm is destroyed, so the earlier hook is back in place by
    // then and nothing calls into a half-destroyed Window.
    ~Window() { SetMessageHook(previous); }
    QStringList messages;
    MessageHook previous;
    FrmMain frm;
};
}  // namespace

class TstFrmMain : public QObject {
    Q_OBJECT
  private slots:
    void labels_data();
    void labels();
    void rightLabelsFollowTheScreenWidth_data();
    void rightLabelsFollowTheScreenWidth();
    void windowAndHiddenControls();
    void clickOnLabelRunsItsHandler();
    void pressOnBarOrLabelStartsNoStroke();
    void penOnTheSurfaceDraws();
    void firstTickWaitsForStartUpToReturn();
};

void TstFrmMain::labels_data() {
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
    // The x of 0 in this row and the next is a filler: for an empty size only the y of 3 is
    // compared, and the place across is checked in rightLabelsFollowTheScreenWidth.
    QTest::newRow("lblVellora") << "lblVellora"
                                << "Vellora浏览器" << QRect(0, 3, 0, 0) << QColor(192, 255, 192)
                                << true;
    QTest::newRow("lblInfo") << "lblInfo"
                             << "Driftmere V2.9" << QRect(0, 3, 0, 0) << QColor(192, 255, 192)
                             << true;
}

void TstFrmMain::labels() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, rect);
    QFETCH(QColor, color);
    QFETCH(bool, hand);
    Window w(QRect(0, 0, 1024, 768));
    ClickLabel* label = w.frm.Label(name);
    // A failed QVERIFY returns from the test, so the lines below never use a null label.
    QVERIFY(label != nullptr);
    QCOMPARE(label->parentWidget(), w.frm.picMenu());
    QCOMPARE(label->text(), caption);
    if (rect.width() > 0) {
        QCOMPARE(label->geometry(), rect);
    } else {
        // Sized to its text.
        const QFontMetrics metrics(label->font());
        // Measured with the label's own font, so the expected size holds whatever font the machine
        // puts in for the one asked for.
        QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(caption), metrics.height()));
        QCOMPARE(label->y(), rect.y());
    }
    QCOMPARE(label->palette().color(QPalette::WindowText), color);
    QVERIFY(!label->autoFillBackground());
    // QFont gives back the family that was requested, so this passes on a machine without that
    // font too.
    QCOMPARE(label->font().family(), QStringLiteral("宋体"));
    QCOMPARE(label->font().pointSize(), 9);
    QVERIFY(label->font().bold());
    // The hand is a picture of its own, not one of Qt's stock pointers, so its shape is
    // BitmapCursor; lblTime, the row with hand false, must have another shape.
    QCOMPARE(label->cursor().shape() == Qt::BitmapCursor, hand);
    if (hand) {
        QCOMPARE(label->cursor().hotSpot(), QPoint(12, 9));
    }
    // Both sides are true for each label but lblVellora, the one that has a tool tip.
    QCOMPARE(label->toolTip().isEmpty(), name != QStringLiteral("lblVellora"));
    const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    if (rect.width() > 0 && name != QStringLiteral("lblTime")) {
        QCOMPARE(horizontal, Qt::AlignHCenter);
    } else {
        QCOMPARE(horizontal, Qt::AlignLeft);
    }
}

void TstFrmMain::rightLabelsFollowTheScreenWidth_data() {
    QTest::addColumn<QRect>("screen");
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768);
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080);
}

void TstFrmMain::rightLabelsFollowTheScreenWidth() {
    QFETCH(QRect, screen);
    Window w(screen);
    QCOMPARE(w.frm.geometry(), screen);
    QCOMPARE(w.frm.surface().image().size(), screen.size());
    QCOMPARE(w.frm.picMenu()->pos(), QPoint(0, 0));
    QVERIFY(w.frm.picMenu()->width() >= screen.width());
    ClickLabel* info = w.frm.Label(QStringLiteral("lblInfo"));
    ClickLabel* vellora = w.frm.Label(QStringLiteral("lblVellora"));
    // QRect::right() is x + width - 1, hence the + 1: on a screen 1024 wide the label's last
    // column is 1023.
    QCOMPARE(info->geometry().right() + 1, screen.width());
    // A gap of 20 pixels between the two labels: with lblInfo at x = 900, the last column of
    // lblVellora would be 879. Its place thus depends on lblInfo's width as well as on the
    // screen's.
    QCOMPARE(vellora->geometry().right() + 1 + 20, info->x());
}

void TstFrmMain::windowAndHiddenControls() {
    Window w(QRect(0, 0, 1024, 768));
    QCOMPARE(w.frm.windowTitle(), QStringLiteral("Snow"));
    QVERIFY(w.frm.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!w.frm.windowIcon().isNull());
    QCOMPARE(w.frm.font().family(), QStringLiteral("华文彩云"));
    QCOMPARE(w.frm.font().pointSize(), 42);
    QVERIFY(w.frm.font().bold());
    QCOMPARE(w.frm.picMenu()->height(), 27);
    QCOMPARE(w.frm.picMenu()->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(w.frm.Timer1().interval(), 500);
    QCOMPARE(w.frm.Timer2().interval(), 1000);
    QVERIFY(w.frm.Timer2().isActive());
    QVERIFY(w.frm.Timer1().isActive());  // armed by start-up
    const QList<QSize> boxes{{1028, 203}, {1028, 203}, {1028, 141}};
    for (int i = 0; i < 3; ++i) {
        PictureBox* box = w.frm.picBK(i);
        QVERIFY(!box->Visible());
        QVERIFY(box->AutoSize());
        QCOMPARE(QSize(box->Width(), box->Height()), boxes[i]);
    }
    QVERIFY(w.frm.picTemp().Picture().isNull());
    // With no picture loaded, the box still has its design size.
    QCOMPARE(QSize(w.frm.picTemp().Width(), w.frm.picTemp().Height()), QSize(329, 77));
}

void TstFrmMain::clickOnLabelRunsItsHandler() {
    Window w(QRect(0, 0, 1024, 768));
    // Stopped so that no tick changes the surface between setting the pixel and reading it back.
    w.frm.Timer1().stop();
    w.frm.surface().PSet(500, 300, 16777215);
    // QTest hands the events straight to the label, so the window need not be shown. The white
    // pixel (16777215, or 0xFFFFFF) must be black (0) afterwards.
    QTest::mouseClick(w.frm.Label(QStringLiteral("lblClear")), Qt::LeftButton);
    QCOMPARE(w.frm.surface().Point(500, 300), 0);
    // A press and release on the clock does nothing.
    w.frm.surface().PSet(500, 300, 16777215);
    QTest::mouseClick(w.frm.Label(QStringLiteral("lblTime")), Qt::LeftButton);
    QCOMPARE(w.frm.surface().Point(500, 300), 16777215);
}

// Qt passes a mouse press that a child widget ignores on to its parent, so a press the bar or a
// label let through would reach the form and could put the pen down.
void TstFrmMain::pressOnBarOrLabelStartsNoStroke() {
    Window w(QRect(0, 0, 1024, 768));
    // Waiting for the window to be exposed runs the event loop, in which Timer1 could otherwise
    // fire.
    w.frm.Timer1().stop();
    w.frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
    QTest::mousePress(w.frm.picMenu(), Qt::LeftButton, {}, QPoint(700, 10));
    QVERIFY(!w.frm.Scene().PenDown);
    QTest::mouseRelease(w.frm.picMenu(), Qt::LeftButton, {}, QPoint(700, 10));
    QTest::mousePress(w.frm.Label(QStringLiteral("lblTime")), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!w.frm.Scene().PenDown);
    // The bar lies at (0, 0), so the point pressed on it is the same point on the surface, which
    // must still be black.
    QCOMPARE(w.frm.surface().Point(700, 10), 0);
}

void TstFrmMain::penOnTheSurfaceDraws() {
    Window w(QRect(0, 0, 1024, 768));
    w.frm.Timer1().stop();
    w.frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
    QTest::mousePress(&w.frm, Qt::MiddleButton, {}, QPoint(100, 300));
    QVERIFY(w.frm.Scene().PenDown);
    // Built by hand to state that the middle button is held during the move: the button field is
    // NoButton because a move changes none, while the buttons field carries MiddleButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 300), QPointF(200, 300), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w.frm, &move);
    QTest::mouseRelease(&w.frm, Qt::MiddleButton, {}, QPoint(200, 300));
    QVERIFY(!w.frm.Scene().PenDown);
    // Halfway between the press at x = 100 and the move to x = 200, so the test passes only if the
    // points are joined by a line. 65280 is 0x00FF00, pure green.
    QCOMPARE(w.frm.surface().Point(150, 300), 65280);
}

void TstFrmMain::firstTickWaitsForStartUpToReturn() {
    // The test program's folder has no snowtemp.bmp, so start-up reports it and waits for the
    // box to close; the box is kept open here for longer than Timer1's interval.
    FrmMain frm(QRect(0, 0, 640, 480));
    bool tickedInsideBox = false;
    int boxes = 0;
    const MessageHook previous = SetMessageHook([&](const QString&) {
        ++boxes;
        // qWait keeps handling events, so a Timer1 already armed would tick at 500 ms, well within
        // these 900.
        QTest::qWait(900);
        // FramesDrawn is checked as well as the timer, since a tick might have drawn a frame and
        // left the timer stopped.
        tickedInsideBox = tickedInsideBox || frm.Timer1().isActive() || frm.FramesDrawn() > 0;
    });
    frm.Load();
    // Put back before the checks, as a failing one returns at once and would leave a hook that
    // refers to this function's dead locals.
    SetMessageHook(previous);
    QCOMPARE(boxes, 1);
    QVERIFY(!tickedInsideBox);
    QVERIFY(frm.Timer1().isActive());  // armed once start-up has returned
    // No event loop runs between Load's return and this line, so the armed timer has had no chance
    // to tick.
    QCOMPARE(frm.FramesDrawn(), 0);
}

QTEST_MAIN(TstFrmMain)
#include "tst_frm_main.moc"
