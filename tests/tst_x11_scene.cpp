// The real program's scene on an X server: greeting, ground picture, menu bar and the switch.
#include <QtTest>

#include "support/program_harness.h"

namespace {
constexpr QRgb kGreen = 0x00ff00u;
constexpr QRgb kRed = 0xff0000u;
constexpr QRgb kLightGreen = 0xc0ffc0u;

QByteArray Gbk(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// The ground band at the bottom, with snow (white) counted as black so that falling snow does
// not make two grabs of the same picture differ.
QImage GroundBand(const QImage& screen, int height) {
    return ProgramUnderTest::WithoutSnow(
        screen.copy(0, screen.height() - height, screen.width(), height));
}

int Differences(const QImage& a, const QImage& b) {
    return ProgramUnderTest::Differences(a, b, a.rect());
}
}  // namespace

class TstX11Scene : public QObject {
    Q_OBJECT
  private slots:
    void sceneLooksAsDesignedAndSwitches();
};

void TstX11Scene::sceneLooksAsDesignedAndSwitches() {
    ProgramUnderTest program;
    program.WriteFile(QStringLiteral("config.ini"),
                      "[information]\r\ntext1=" + Gbk(QStringLiteral("圣诞快乐")) +
                          "\r\ntext2=" + Gbk(QStringLiteral("新年快乐")) + "\r\npicdefault=0\r\n");
    QVERIFY(program.Start());
    QVERIFY(ProgramUnderTest::WaitForSnowfall());
    const QImage screen = ProgramUnderTest::GrabScreen();
    QCOMPARE(screen.size(), QSize(1024, 768));

    // The greeting, green, in the middle band of the screen.
    const int middle = ProgramUnderTest::CountColor(screen, QRect(300, 300, 424, 250), kGreen);
    QVERIFY2(middle > 1500, qPrintable(QString::number(middle)));
    QCOMPARE(ProgramUnderTest::CountColor(screen, QRect(0, 30, 1024, 250), kGreen), 0);
    // The menu bar: red "退出" at the top left, light green labels at the right end.
    QVERIFY(ProgramUnderTest::CountColor(screen, QRect(9, 6, 53, 19), kRed) > 20);
    QVERIFY(ProgramUnderTest::CountColor(screen, QRect(700, 0, 324, 27), kLightGreen) > 40);
    QVERIFY(ProgramUnderTest::CountColor(screen, QRect(1000, 0, 24, 27), kLightGreen) > 0);
    // The template picture along the bottom: its pale yellow text.
    const QRgb paleYellow = qRgb(244, 250, 188) & 0xffffffu;
    QVERIFY(ProgramUnderTest::CountColor(screen, QRect(0, 565, 1024, 203), paleYellow) > 500);

    // "切换画面" switches the bottom band to picture 1 and remembers it.
    const QImage before = GroundBand(screen, 203);
    QVERIFY(ProgramUnderTest::Click(QPoint(135 + 33, 6 + 9)));
    QTRY_VERIFY_WITH_TIMEOUT(
        Differences(before, GroundBand(ProgramUnderTest::GrabScreen(), 203)) > 5000, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        program.ReadFile(QStringLiteral("config.ini")).contains("picdefault=1"), 5000);
    // The switch cleared the greeting.
    QTRY_COMPARE_WITH_TIMEOUT(ProgramUnderTest::CountColor(ProgramUnderTest::GrabScreen(),
                                                           QRect(300, 300, 424, 200), kGreen),
                              0, 5000);
}

QTEST_MAIN(TstX11Scene)
#include "tst_x11_scene.moc"
