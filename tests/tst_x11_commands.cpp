// The menu bar's commands in the real program on an X server: "保存画面" saves the screen next to
// the program (or says why it could not), "退出" ends it at once, the web pages open without
// waiting, and the clock ticks.
#include <QDir>
#include <QtTest>

#include "support/program_harness.h"

namespace {
constexpr QRgb kRed = 0xff0000u;
const QRect kExitLabel(9, 6, 53, 19);
const QRect kTimeLabel(381, 6, 233, 19);
const QPoint kExit = QRect(9, 6, 53, 19).center();
const QPoint kSave = QRect(218, 6, 67, 19).center();
// The labels at the left of the menu bar, which never change while the program runs.
const QRect kStillPartOfBar(0, 0, 370, 27);
const QString kMessageTitle = QStringLiteral("提示");

QString Xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The visible windows with that exact name.
QStringList WindowsNamed(const QString& name) {
    const QString ids = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QLatin1Char('^') + name + u'$'});
    return ids.split(u'\n', Qt::SkipEmptyParts);
}

// The colour most pixels of the area have.
QRgb CommonestColor(const QImage& image, QRect area) {
    QHash<QRgb, int> counts;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y) & 0xffffffu];
        }
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    return best;
}

// Pixels of the area that are not black.
int Lit(const QImage& image, QRect area) {
    return area.width() * area.height() - ProgramUnderTest::CountColor(image, area, 0);
}

// The horizontal extents of the lit runs in the menu bar right of the clock, left to right:
// the labels "Vellora浏览器" and "Driftmere V2.9".
QList<QRect> RightLabels(const QImage& screen) {
    QList<QRect> labels;
    const int top = 0;
    const int bottom = 26;
    int gap = 0;
    for (int x = kTimeLabel.right() + 10; x < screen.width(); ++x) {
        const bool lit = Lit(screen, QRect(x, top, 1, bottom - top + 1)) > 0;
        if (lit && (labels.isEmpty() || gap > 8)) {
            labels << QRect(x, top, 1, bottom - top + 1);
        } else if (lit) {
            labels.last().setRight(x);
        }
        gap = lit ? 0 : gap + 1;
    }
    return labels;
}
}  // namespace

class TstX11Commands : public QObject {
    Q_OBJECT
  private slots:
    void saveWritesTheScreenWithItsMenuBar();
    void saveIntoReadOnlyFolderShowsAnErrorAndWritesNothing();
    void exitEndsAtOnceWithZero();
    void clockTicksEverySecond();
    void webPagesOpenWithoutWaiting();
    void webPagesWithoutABrowserDoNothing();
};

void TstX11Commands::saveWritesTheScreenWithItsMenuBar() {
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QVERIFY(ProgramUnderTest::WaitForSnowfall());
    const QDateTime clicked = QDateTime::currentDateTime();
    QVERIFY(WindowsNamed(kMessageTitle).isEmpty());
    QVERIFY(ProgramUnderTest::Click(kSave));
    QVERIFY(ProgramUnderTest::WaitForWindow(kMessageTitle, 10000));

    // The confirmation is on the screen: most of its window has the one colour of its face.
    const QStringList boxes = WindowsNamed(kMessageTitle);
    QCOMPARE(boxes.size(), 1);
    const QRect box = ProgramUnderTest::WindowGeometry(kMessageTitle);
    QVERIFY(box.width() > 50 && box.height() > 30);
    const int boxArea = box.width() * box.height();
    QImage screen;
    QRgb face = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        (screen = ProgramUnderTest::GrabScreen(), face = CommonestColor(screen, box),
         ProgramUnderTest::CountColor(screen, box, face) > boxArea / 3),
        5000);

    // One file next to the program, named after the moment of the click.
    const QStringList files = program.Snapshots();
    QCOMPARE(files.size(), 1);
    const QDateTime named = ProgramUnderTest::SnapshotTime(files[0]);
    QVERIFY2(named.isValid() && qAbs(named.secsTo(clicked)) <= 5, qPrintable(files[0]));

    // A Windows bitmap of the screen's size, with the menu bar as the screen shows it, taken
    // before the confirmation came up.
    const QByteArray bytes = program.ReadFile(files[0]);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QImage saved;
    QVERIFY(saved.loadFromData(bytes, "BMP"));
    saved = saved.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), QSize(1024, 768));
    QVERIFY(ProgramUnderTest::CountColor(saved, kExitLabel, kRed) >= 20);
    QCOMPARE(saved.copy(kStillPartOfBar), screen.copy(kStillPartOfBar));
    QVERIFY(ProgramUnderTest::CountColor(saved, box, face) < boxArea / 10);

    // Return closes it; the show goes on.
    QVERIFY(ProgramUnderTest::Key(QStringLiteral("Return")));
    QVERIFY(ProgramUnderTest::WaitForWindowGone(kMessageTitle, 5000));
    QTest::qWait(300);
    QCOMPARE(program.Process().state(), QProcess::Running);
}

void TstX11Commands::saveIntoReadOnlyFolderShowsAnErrorAndWritesNothing() {
    ProgramUnderTest program;
    program.SetRunAsNobody(true);
    program.MakeFolderReadOnlyForProgram();
    QVERIFY(!QFileInfo(program.Folder()).permission(QFile::WriteOther));
    const QStringList before = QDir(program.Folder()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(program.Start());
    QVERIFY(ProgramUnderTest::WaitForSnowfall());

    QVERIFY(WindowsNamed(kMessageTitle).isEmpty());
    QVERIFY(ProgramUnderTest::Click(kSave));
    QVERIFY(ProgramUnderTest::WaitForWindow(kMessageTitle, 10000));
    QCOMPARE(QDir(program.Folder()).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(ProgramUnderTest::Key(QStringLiteral("Return")));
    QVERIFY(ProgramUnderTest::WaitForWindowGone(kMessageTitle, 5000));
    QTest::qWait(300);
    QCOMPARE(program.Process().state(), QProcess::Running);
    QCOMPARE(QDir(program.Folder()).entryList(QDir::Files | QDir::Hidden), before);
}

void TstX11Commands::exitEndsAtOnceWithZero() {
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QVERIFY(ProgramUnderTest::WaitForSnowfall());
    QVERIFY(ProgramUnderTest::Click(kExit));
    QVERIFY(program.WaitForExit(5000));
    QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.Process().exitCode(), 0);
    QVERIFY(WindowsNamed(kMessageTitle).isEmpty());
    QVERIFY(WindowsNamed(QStringLiteral("Snow")).isEmpty());
}

void TstX11Commands::clockTicksEverySecond() {
    ProgramUnderTest program;
    QVERIFY(program.Start());
    QVERIFY(ProgramUnderTest::WaitForSnowfall());

    // The label soon holds more than "时间：".
    QImage previous;
    QTRY_VERIFY_WITH_TIMEOUT(
        (previous = ProgramUnderTest::GrabScreen().copy(kTimeLabel),
         Lit(previous, QRect(70, 0, kTimeLabel.width() - 70, kTimeLabel.height())) > 20),
        5000);
    // A tick a little early may show the same second twice; most seconds show a new text.
    int changes = 0;
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(1100);
        const QImage now = ProgramUnderTest::GrabScreen().copy(kTimeLabel);
        changes += now != previous ? 1 : 0;
        previous = now;
    }
    QVERIFY2(changes >= 3, qPrintable(QString::number(changes)));
}

void TstX11Commands::webPagesOpenWithoutWaiting() {
    // The desktop's opener is a script that notes the address and then takes its time.
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("opened.txt"));
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    {
        QFile script(opener);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log.toUtf8() +
                     "'\nexec /bin/sleep 8\n");
    }
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner);

    ProgramUnderTest program;
    QVERIFY(program.Start(true, {QStringLiteral("PATH=") + bin.path(), QStringLiteral("BROWSER="),
                                 QStringLiteral("DEFAULT_BROWSER=")}));
    QVERIFY(ProgramUnderTest::WaitForSnowfall());
    const QList<QRect> labels = RightLabels(ProgramUnderTest::GrabScreen());
    QCOMPARE(labels.size(), 2);

    QVERIFY(ProgramUnderTest::Click(labels[1].center()));
    QVERIFY(ProgramUnderTest::Click(labels[0].center()));
    // Both addresses are handed on while the first opener is still busy.
    const auto opened = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(
        opened(),
        QStringLiteral("https://www.driftmere.example/softinfo/driftmere.htm\n"
                       "https://www.driftmere.example/softinfo/larkspan.htm\n"),
        5000);
    QVERIFY(WindowsNamed(kMessageTitle).isEmpty());
    QCOMPARE(program.Process().state(), QProcess::Running);
}

void TstX11Commands::webPagesWithoutABrowserDoNothing() {
    QTemporaryDir emptyBin;
    ProgramUnderTest program;
    QVERIFY(program.Start(true, {QStringLiteral("PATH=") + emptyBin.path(),
                                 QStringLiteral("BROWSER="), QStringLiteral("DEFAULT_BROWSER=")}));
    QVERIFY(ProgramUnderTest::WaitForSnowfall());
    const QList<QRect> labels = RightLabels(ProgramUnderTest::GrabScreen());
    QCOMPARE(labels.size(), 2);

    QVERIFY(ProgramUnderTest::Click(labels[1].center()));
    QVERIFY(ProgramUnderTest::Click(labels[0].center()));
    // No message, and the show goes on: the clock keeps ticking, snow keeps falling.
    const QImage after = ProgramUnderTest::GrabScreen();
    QTest::qWait(2200);
    const QImage later = ProgramUnderTest::GrabScreen();
    QVERIFY(WindowsNamed(kMessageTitle).isEmpty());
    QCOMPARE(program.Process().state(), QProcess::Running);
    QVERIFY(after.copy(kTimeLabel) != later.copy(kTimeLabel));
    const QRect field(0, 40, 1024, 600);
    QVERIFY(after.copy(field) != later.copy(field));
}

QTEST_MAIN(TstX11Commands)
#include "tst_x11_commands.moc"
