// The screensaver's command lines, read without a window: the X11 hack's and the Windows .scr's.
#include <QtTest>

#include "saver/saver_args.h"

using saver_args::Hack;
using saver_args::Scr;

// Makes the enums usable as column types in addColumn and QFETCH. The macro has to stand outside
// any class or function.
Q_DECLARE_METATYPE(Hack::Mode)
Q_DECLARE_METATYPE(Scr::Mode)

class TstSaverArgs : public QObject {
    Q_OBJECT
  private slots:
    void hack_data();
    void hack();
    void scr_data();
    void scr();
};

// The value of XSCREENSAVER_WINDOW comes in as a parameter, so no row has to change the
// environment. A window of 0 stands for none given, and the invalid rows expect it too.
void TstSaverArgs::hack_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("screensaverWindow");
    QTest::addColumn<Hack::Mode>("mode");
    QTest::addColumn<quint64>("window");
    using M = Hack::Mode;
    const QString root = QStringLiteral("-root");
    const QString id = QStringLiteral("-window-id");
    QTest::newRow("-root, no XSCREENSAVER_WINDOW: the root window")
        << QStringList{root} << QString() << M::Root << quint64{0};
    // One or two dashes mean the same; the "---root" row shows that three do not.
    QTest::newRow("--root, as xscreensaver 6 gives it")
        << QStringList{QStringLiteral("--root")} << QStringLiteral("0x600008") << M::Root
        << quint64{0x600008};
    QTest::newRow("--window-id") << QStringList{QStringLiteral("--window-id"), QStringLiteral("7")}
                                 << QString() << M::WindowId << quint64{7};
    QTest::newRow("--window") << QStringList{QStringLiteral("--window")} << QString() << M::Window
                              << quint64{0};
    QTest::newRow("---root") << QStringList{QStringLiteral("---root")} << QString() << M::Invalid
                             << quint64{0};
    QTest::newRow("-root, decimal")
        << QStringList{root} << QStringLiteral("12582919") << M::Root << quint64{12582919};
    QTest::newRow("-root, hexadecimal")
        << QStringList{root} << QStringLiteral("0xC00007") << M::Root << quint64{0xc00007};
    // The prefix decides the base as in C: 0x for 16, a leading 0 for 8, so 017 is 1 * 8 + 7 = 15.
    QTest::newRow("-root, octal") << QStringList{root} << QStringLiteral("017") << M::Root
                                  << quint64{15};
    QTest::newRow("-root, blanks before, a line end after")
        << QStringList{root} << QStringLiteral("  0x1a00003\n") << M::Root << quint64{0x1a00003};
    // A variable that is set but unreadable is an error; falling back to the root window is for an
    // empty one.
    QTest::newRow("-root, no number")
        << QStringList{root} << QStringLiteral("window") << M::Invalid << quint64{0};
    // 0 is what the result holds when no window was given, so it is not accepted as a number from
    // outside.
    QTest::newRow("-root, zero") << QStringList{root} << QStringLiteral("0") << M::Invalid
                                 << quint64{0};
    QTest::newRow("-root, negative")
        << QStringList{root} << QStringLiteral("-5") << M::Invalid << quint64{0};
    // One more than 0xffffffff. It must be refused, since cut to 32 bits it would become 0.
    QTest::newRow("-root, beyond 32 bits")
        << QStringList{root} << QStringLiteral("0x100000000") << M::Invalid << quint64{0};
    QTest::newRow("-window-id hex") << QStringList{id, QStringLiteral("0x400001")} << QString()
                                    << M::WindowId << quint64{0x400001};
    // The id on the command line counts, and the 99 in the variable is ignored.
    QTest::newRow("-window-id decimal, XSCREENSAVER_WINDOW not used")
        << QStringList{id, QStringLiteral("4194305")} << QStringLiteral("99") << M::WindowId
        << quint64{4194305};
    QTest::newRow("-window-id without id")
        << QStringList{id} << QString() << M::Invalid << quint64{0};
    QTest::newRow("-window-id rubbish")
        << QStringList{id, QStringLiteral("x")} << QString() << M::Invalid << quint64{0};
    QTest::newRow("-window") << QStringList{QStringLiteral("-window")} << QString() << M::Window
                             << quint64{0};
    QTest::newRow("nothing") << QStringList{} << QString() << M::Invalid << quint64{0};
    QTest::newRow("unknown") << QStringList{QStringLiteral("-fps")} << QString() << M::Invalid
                             << quint64{0};
    // Each of the two is valid alone; together they are refused rather than the first one winning.
    QTest::newRow("-root with more")
        << QStringList{root, QStringLiteral("-window")} << QString() << M::Invalid << quint64{0};
}

void TstSaverArgs::hack() {
    QFETCH(QStringList, args);
    QFETCH(QString, screensaverWindow);
    QFETCH(Hack::Mode, mode);
    QFETCH(quint64, window);
    const Hack hack = saver_args::ReadHack(args, screensaverWindow);
    QCOMPARE(hack.mode, mode);
    // The braces allow widening only: a window type that could lose values on the way to quint64
    // would not compile.
    QCOMPARE(quint64{hack.window}, window);
    // Whatever it cannot follow says why, and how it is used.
    QCOMPARE(hack.error.isEmpty(), mode != Hack::Mode::Invalid);
    // The option's name is looked for because the message includes the usage, even when the
    // arguments never mentioned it.
    if (mode == Hack::Mode::Invalid) {
        QVERIFY(hack.error.contains(QStringLiteral("-window-id")));
    }
}

// Covers both spellings of an option, slash or dash in either case, and both places for a window
// number: after a colon or as the next argument.
void TstSaverArgs::scr_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Scr::Mode>("mode");
    QTest::addColumn<quint64>("window");
    using M = Scr::Mode;
    // Most rows expect no window, so it defaults to 0; rows that expect one pass it last.
    auto row = [](const char* name, const QStringList& args, M mode, quint64 window = 0) {
        QTest::newRow(name) << args << mode << window;
    };
    row("/s", {QStringLiteral("/s")}, M::Run);
    row("-S", {QStringLiteral("-S")}, M::Run);
    row("/S", {QStringLiteral("/S")}, M::Run);
    row("/p 123", {QStringLiteral("/p"), QStringLiteral("123")}, M::Preview, 123);
    row("/p:123", {QStringLiteral("/p:123")}, M::Preview, 123);
    // The largest 32-bit number is still a valid window.
    row("-P:4294967295", {QStringLiteral("-P:4294967295")}, M::Preview, 4294967295u);
    // Settings may come with or without a window to belong to, while a preview without one is
    // invalid.
    row("/c", {QStringLiteral("/c")}, M::Settings);
    row("/c:123", {QStringLiteral("/c:123")}, M::Settings, 123);
    row("/C 123", {QStringLiteral("/C"), QStringLiteral("123")}, M::Settings, 123);
    // An empty command line asks for the settings here, whereas ReadHack refuses it.
    row("none", {}, M::Settings);
    row("/a", {QStringLiteral("/a")}, M::Password);
    // The number is accepted but not kept: the window stays 0.
    row("/a:123", {QStringLiteral("/a:123")}, M::Password);
    row("/p without a window", {QStringLiteral("/p")}, M::Invalid);
    // A colon promises a number, so nothing after it is an error.
    row("/p:", {QStringLiteral("/p:")}, M::Invalid);
    row("/p not a number", {QStringLiteral("/p"), QStringLiteral("abc")}, M::Invalid);
    row("/p:0", {QStringLiteral("/p:0")}, M::Invalid);
    row("/p:-5", {QStringLiteral("/p:-5")}, M::Invalid);
    // Digits only: a plus sign is refused like a minus, though common number parsers accept it.
    row("/p:+5", {QStringLiteral("/p:+5")}, M::Invalid);
    row("/p:12x", {QStringLiteral("/p:12x")}, M::Invalid);
    row("/s with more", {QStringLiteral("/s"), QStringLiteral("1")}, M::Invalid);
    // The colon already gave the window, so the second argument is one too many.
    row("/p:1 with more", {QStringLiteral("/p:1"), QStringLiteral("2")}, M::Invalid);
    row("/x", {QStringLiteral("/x")}, M::Invalid);
    // The letter must stand alone or be followed by a colon. Matching on the first letter would
    // start the saver here as if for /s.
    row("/save", {QStringLiteral("/save")}, M::Invalid);
    row("s without a slash", {QStringLiteral("s")}, M::Invalid);
    row("a lone slash", {QStringLiteral("/")}, M::Invalid);
    row("rubbish", {QStringLiteral("hello"), QStringLiteral("world")}, M::Invalid);
}

void TstSaverArgs::scr() {
    QFETCH(QStringList, args);
    QFETCH(Scr::Mode, mode);
    QFETCH(quint64, window);
    const Scr scr = saver_args::ReadScr(args);
    QCOMPARE(scr.mode, mode);
    QCOMPARE(quint64{scr.window}, window);
    // Every mode but Invalid leaves the error empty, so callers can go by either.
    QCOMPARE(scr.error.isEmpty(), mode != Scr::Mode::Invalid);
    if (mode == Scr::Mode::Invalid) {
        // The message names what it could not read, and what it can.
        QVERIFY2(scr.error.startsWith(QStringLiteral("无法识别的参数：") + args.join(u' ')),
                 qPrintable(scr.error));
        QVERIFY(scr.error.contains(QStringLiteral("/s")) &&
                scr.error.contains(QStringLiteral("/p")) &&
                scr.error.contains(QStringLiteral("/c")));
    }
}

// The application class depends on the Qt modules the test is built with; with Qt Gui among them
// it needs a platform plugin, although no window is opened.
QTEST_MAIN(TstSaverArgs)
#include "tst_saver_args.moc"
