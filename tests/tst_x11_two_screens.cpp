// The real program on two screens side by side under a window manager: 1024x768 on the left (the
// primary one) and 1280x1024 on the right. The show covers the first screen exactly and leaves the
// second alone, and the settings dialog opens in the middle of the first screen.
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include "support/program_harness.h"

namespace {
const QRect kFirst(0, 0, 1024, 768);
const QRect kSecond(1024, 0, 1280, 1024);
const QPoint kSetLabel = QRect(299, 6, 67, 19).center();
const QSize kDialogClient(332, 240);
const QString kDialogTitle = QStringLiteral("参数设置");

int Lit(const QImage& image) {
    return image.width() * image.height() -
           ProgramUnderTest::CountColor(image, image.rect(), 0x000000u);
}

// The frame a window manager put around a window: left, right, top, bottom.
QList<int> FrameExtents(const QString& windowName) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), ProgramUnderTest::WindowId(windowName),
                 QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0) {
        return {};
    }
    static const QRegularExpression numbers(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch match =
        numbers.match(QString::fromUtf8(xprop.readAllStandardOutput()));
    if (!match.hasMatch()) {
        return {};
    }
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
            match.captured(4).toInt()};
}
}  // namespace

class TstX11TwoScreens : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void showCoversTheFirstScreenOnly();
    void settingsDialogOpensInTheMiddleOfTheFirstScreen();
};

void TstX11TwoScreens::initTestCase() {
    // The desktop as every program sees it: two screens, the left one primary.
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), kFirst);
    QCOMPARE(screens[0]->geometry(), kFirst);
    QCOMPARE(screens[1]->geometry(), kSecond);
}

void TstX11TwoScreens::showCoversTheFirstScreenOnly() {
    Evidence evidence;
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QTRY_COMPARE_WITH_TIMEOUT(ProgramUnderTest::WindowGeometry(QStringLiteral("Snow")), kFirst,
                              10000);

    // Snow falls on the first screen; the second stays black all the while.
    QImage first;
    QTRY_VERIFY_WITH_TIMEOUT(
        (first = ProgramUnderTest::GrabScreen(),
         ProgramUnderTest::CountColor(first, QRect(0, 40, 1024, 500), 0xffffffu) > 50),
        10000);
    const QImage second = QGuiApplication::screens()[1]->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    QCOMPARE(second.size(), kSecond.size());
    QVERIFY2(Lit(second) == 0,
             qPrintable(QStringLiteral("%1 pixels lit on the second screen (screens: %2, %3)")
                            .arg(Lit(second))
                            .arg(evidence.Keep(first, QStringLiteral("first")),
                                 evidence.Keep(second, QStringLiteral("second")))));
    QCOMPARE(ProgramUnderTest::WindowGeometry(QStringLiteral("Snow")), kFirst);
}

void TstX11TwoScreens::settingsDialogOpensInTheMiddleOfTheFirstScreen() {
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QVERIFY(ProgramUnderTest::Click(kSetLabel));
    QVERIFY(ProgramUnderTest::WaitForWindow(kDialogTitle, 10000));

    // Its client area's middle is the screen's middle, but for the title bar above it, which
    // may push the client area down by the bar's height.
    QRect dialog;
    QList<int> frame;
    QTRY_VERIFY_WITH_TIMEOUT(
        (dialog = ProgramUnderTest::WindowGeometry(kDialogTitle),
         frame = FrameExtents(kDialogTitle), frame.size() == 4 && dialog.size() == kDialogClient),
        10000);
    const QPointF offset = QRectF(dialog).center() - QRectF(kFirst).center();
    const QString seen = QStringLiteral("client area (%1,%2 %3x%4), frame %5/%6/%7/%8")
                             .arg(dialog.x())
                             .arg(dialog.y())
                             .arg(dialog.width())
                             .arg(dialog.height())
                             .arg(frame[0])
                             .arg(frame[1])
                             .arg(frame[2])
                             .arg(frame[3]);
    QVERIFY2(kFirst.contains(dialog.adjusted(-frame[0], -frame[2], frame[1], frame[3])),
             qPrintable(seen));
    QVERIFY2(std::abs(offset.x()) <= 4 + std::max(frame[0], frame[1]), qPrintable(seen));
    QVERIFY2(offset.y() >= -4 && offset.y() <= 4 + frame[2], qPrintable(seen));
}

QTEST_MAIN(TstX11TwoScreens)
#include "tst_x11_two_screens.moc"
