// The menu bar's commands in process: the snapshot's file name, the clock text, and saving a
// snapshot of the (offscreen) screen, including every way saving can fail.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>
#include <QtTest>
#include <csignal>
#include <optional>

#include "commands/clock.h"
#include "commands/menu_commands.h"
#include "commands/mod_capture.h"
#include "platform/desktop/message_box.h"
#include "platform/surface/picture_box.h"

namespace {
// Runs the snapshot and clock commands directly and checks what they leave behind. A saving test
// sets up a temporary folder, a window, a picture box and a message recorder, then calls
// SaveSnapshot with a fixed moment and a capture function. It then compares three results that
// must agree: the message, the file on disk and the picture the box holds. The message hook and
// the file size limit outlast a single call, so scoped helpers change them and put them back on
// destruction. The text and layout tests need no window and compare return values with tables or
// with what QLocale gives.
const QString kSuccess = QStringLiteral("保存当前画面成功!保存地址为：");
const QString kFailure = QStringLiteral("错误：");
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
// Used for both painting and probing. It spans x 9 to 61 and y 6 to 24, so its center() is (35,
// 15).
const QRect kExitLabel(9, 6, 53, 19);

// A borderless window over the whole screen, black with one coloured block where the menu bar's
// "退出" is.
class ScreenWindow : public QWidget {
  public:
    // With no frame and the screen's own geometry, a point in the window is the same point on the
    // screen, so kExitLabel can be looked up directly in a captured picture.
    ScreenWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }
    // Read when the window paints, so a new value needs update() before it can show.
    QRgb block = kRed;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Black goes first because it covers the whole window and would wipe out the block.
        painter.fillRect(rect(), Qt::black);
        painter.fillRect(kExitLabel, QColor(block));
    }
};

// Records every message instead of showing it, for as long as it lives.
class MessageRecorder {
  public:
    MessageRecorder() {
        // The hook keeps a pointer to this object, so a recorder must stay where it was built. The
        // destructor puts the previous hook back before messages is destroyed.
        previous_ = SetMessageHook([this](const QString& text) { messages << text; });
    }
    ~MessageRecorder() { SetMessageHook(previous_); }
    QStringList messages;

  private:
    MessageHook previous_;
};

// A file size limit for this process, as a full disk would set one: writes past it fail.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error instead,
        // which is the case to be tested, so this has to come before the limit is lowered.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Lowering just the soft limit keeps the hard one, and a process may raise its soft limit
        // back up to the hard one without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler returns, so the low limit is never in
        // force together with the default action.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// Works at unaligned offsets such as 2 and 18, but checks no bounds: the caller must know that the
// array is long enough.
quint32 Le32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}
quint16 Le16(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// A file that cannot be opened reads as empty, so callers compare the result with content that is
// not empty or check its size.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed check here marks the test as failed but returns from this helper alone; the calling
    // test carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Month, day and minute have one digit, which shows missing padding, and hour 14 tells a 24-hour
// clock from a 12-hour one. It is in local time, so it has a zone abbreviation for clockText to
// look for.
const QDateTime kMoment(QDate(2008, 8, 7), QTime(14, 5, 33));
}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without that ending, which then runs once per row.
class TstCommands : public QObject {
    Q_OBJECT
  private slots:
    void snapshotFileName_data();
    void snapshotFileName();
    void timeFormatWithoutZone_data();
    void timeFormatWithoutZone();
    void clockText_data();
    void clockText();
    void clockTextUsesTheUsersLocale();
    void snapshotIsTheScreenAsABmp();
    void secondSnapshotInTheSameSecondReplacesTheFirst();
    void failedSnapshotShowsAnErrorOnly_data();
    void failedSnapshotShowsAnErrorOnly();
    void snapshotIsTheWindowWhereTheScreenCannotBeRead();
    void snapshotKeepsNoPictureButPicTemps();
    void desktopOfSeveralScreens_data();
    void desktopOfSeveralScreens();
};

void TstCommands::snapshotFileName_data() {
    QTest::addColumn<QString>("appPath");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    QTest::newRow("afternoon") << QStringLiteral("/opt/driftmere") << kMoment
                               << QStringLiteral("/opt/driftmere/Snow2008-08-07 14.05.33.bmp");
    // Each field after the year has one digit here and must be padded with a zero to two.
    QTest::newRow("single-digit fields")
        << QStringLiteral("/opt/driftmere") << QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5))
        << QStringLiteral("/opt/driftmere/Snow2009-01-02 03.04.05.bmp");
    // Midnight has to be written as hour 00, not 12 or 24.
    QTest::newRow("midnight") << QStringLiteral("/opt/driftmere")
                              << QDateTime(QDate(2010, 12, 31), QTime(0, 0, 0))
                              << QStringLiteral("/opt/driftmere/Snow2010-12-31 00.00.00.bmp");
    QTest::newRow("last second of the day")
        << QStringLiteral("/opt/driftmere") << QDateTime(QDate(2011, 10, 9), QTime(23, 59, 59))
        << QStringLiteral("/opt/driftmere/Snow2011-10-09 23.59.59.bmp");
    QTest::newRow("folder with spaces")
        << QStringLiteral("/home/li wei/My Programs/Drift Mere") << kMoment
        << QStringLiteral("/home/li wei/My Programs/Drift Mere/Snow2008-08-07 14.05.33.bmp");
    // The folder and the name are joined with a slash even if the folder ends in one, so "/" gives
    // "//Snow...".
    QTest::newRow("folder joined as it is")
        << QStringLiteral("/") << kMoment << QStringLiteral("//Snow2008-08-07 14.05.33.bmp");
}

void TstCommands::snapshotFileName() {
    QFETCH(QString, appPath);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(commands::SnapshotFileName(appPath, now), expected);
}

// Two rules are covered: an unquoted run of t goes, along with its brackets and the space it
// leaves, and a format without unquoted seconds gets ":ss" right after the minutes.
void TstCommands::timeFormatWithoutZone_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zone last") << QStringLiteral("HH:mm:ss t") << QStringLiteral("HH:mm:ss");
    QTest::newRow("zone first") << QStringLiteral("t HH:mm:ss") << QStringLiteral("HH:mm:ss");
    QTest::newRow("12-hour") << QStringLiteral("h:mm:ss AP t") << QStringLiteral("h:mm:ss AP");
    QTest::newRow("long zone name")
        << QStringLiteral("tttt HH:mm:ss") << QStringLiteral("HH:mm:ss");
    QTest::newRow("zone in brackets") << QStringLiteral("H:mm:ss (t)") << QStringLiteral("H:mm:ss");
    QTest::newRow("zone in square brackets")
        << QStringLiteral("h:mm:ss [t]") << QStringLiteral("h:mm:ss");
    // Removing the t leaves two spaces, of which one must go: "HH:mm t ss" becomes "HH:mm ss".
    QTest::newRow("zone in the middle")
        << QStringLiteral("HH:mm t ss") << QStringLiteral("HH:mm ss");
    QTest::newRow("quoted text keeps its t")
        << QStringLiteral("'Klock' H.mm:ss 'ton' t") << QStringLiteral("'Klock' H.mm:ss 'ton'");
    // A doubled quote inside quoted text is a literal quote and does not end it. Otherwise the
    // letters of clock would be read as format characters.
    QTest::newRow("escaped quote")
        << QStringLiteral("h 'o''clock' mm:ss t") << QStringLiteral("h 'o''clock' mm:ss");
    QTest::newRow("no seconds") << QStringLiteral("HH:mm t") << QStringLiteral("HH:mm:ss");
    QTest::newRow("no seconds, 12-hour")
        << QStringLiteral("h:mm AP t") << QStringLiteral("h:mm:ss AP");
    // The s in quotes is plain text, so seconds are still missing. They are put after mm, ahead of
    // the quoted part, and not at the end.
    QTest::newRow("quoted s is no seconds")
        << QStringLiteral("H 'h' mm 's'") << QStringLiteral("H 'h' mm:ss 's'");
}

void TstCommands::timeFormatWithoutZone() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(commands::TimeFormatWithoutZone(format), expected);
}

void TstCommands::clockText_data() {
    QTest::addColumn<QLocale>("locale");
    for (const char* name : {"C", "en_US", "de_DE", "zh_CN", "zh_TW", "ja_JP", "ko_KR", "fa_IR",
                             "bg_BG", "fr_CA", "nds_DE"}) {
        QTest::newRow(name) << QLocale(QString::fromLatin1(name));
    }
}

void TstCommands::clockText() {
    QFETCH(QLocale, locale);
    const QString text = commands::ClockText(kMoment, locale);

    // The head is built from the locale's own short date, so the test holds for every locale in
    // the table without fixed strings.
    const QString head =
        QStringLiteral("时间：") + locale.toString(kMoment.date(), QLocale::ShortFormat) + u' ';
    QVERIFY2(text.startsWith(head), qPrintable(text));
    const QString time = text.mid(head.size());

    // The rest is the time as the locale writes it, seconds included.
    const QString format = commands::TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat));
    // Reading the text back catches lost parts: without its AM/PM mark a 12-hour text would give
    // 02:05:33, and without seconds 14:05:00, instead of 14:05:33.
    QCOMPARE(locale.toTime(time, format), kMoment.time());
    // The seconds are written through the locale because some locales, such as fa_IR, use digits
    // of their own instead of "33".
    QVERIFY2(time.contains(locale.toString(kMoment.time(), QStringLiteral("ss"))),
             qPrintable(text));

    // No time zone, and no room left where it was.
    const QString zone = kMoment.timeZoneAbbreviation();
    // Every string contains the empty string, so the next check would say nothing about the clock
    // text if the zone had no abbreviation.
    QVERIFY(!zone.isEmpty());
    QVERIFY2(!text.contains(zone), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("UTC")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("()")) && !text.contains(QStringLiteral("[]")),
             qPrintable(text));
    // simplified() trims both ends and joins runs of spaces, so equality means that removing the
    // zone left no stray space.
    QCOMPARE(time, time.simplified());
}

void TstCommands::clockTextUsesTheUsersLocale() {
    QCOMPARE(commands::ClockText(kMoment), commands::ClockText(kMoment, QLocale::system()));
    const QDateTime midnight(QDate(2009, 1, 2), QTime(0, 0, 0));
    // Starting at midnight, one more second changes neither the date nor the minute, so the texts
    // can differ only if seconds are shown.
    QVERIFY(commands::ClockText(midnight) != commands::ClockText(midnight.addSecs(1)));
}

void TstCommands::snapshotIsTheScreenAsABmp() {
    QTemporaryDir dir;
    ScreenWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A frame that is due but not yet painted when the command comes.
    window.block = kBlue;
    // update() merely queues a paint, and no events are handled before the command is called.
    // SaveSnapshot must get the window painted before it captures, or the block would still be
    // red.
    window.update();

    PictureBox snapshotBox;
    MessageRecorder recorder;
    commands::SaveSnapshot(&window, snapshotBox, dir.path(), kMoment, &mod_Capture::GrabDesktop);

    const QString fileName = commands::SnapshotFileName(dir.path(), kMoment);
    QCOMPARE(recorder.messages, QStringList{kSuccess + fileName});

    // The geometry is in device-independent pixels while the capture is in physical ones, hence
    // the ratio.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() *
                         QGuiApplication::primaryScreen()->devicePixelRatio();
    QCOMPARE(snapshotBox.Picture().size(), screen);

    // A standard Windows bitmap: file header, 40-byte info header, the screen's size.
    const QByteArray bytes = ReadAll(fileName);
    // The two headers take 14 + 40 = 54 bytes, so a longer file also holds pixels, and the fixed
    // offsets read below lie within the array.
    QVERIFY(bytes.size() > 54);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(Le32(bytes, 2), static_cast<quint32>(bytes.size()));
    QCOMPARE(Le32(bytes, 14), 40u);
    QCOMPARE(static_cast<int>(Le32(bytes, 18)), screen.width());
    // The height must be positive, which in a BMP means rows stored from the bottom up; a top-down
    // file has a negative height and would fail here.
    QCOMPARE(static_cast<int>(Le32(bytes, 22)), screen.height());
    QVERIFY(Le16(bytes, 28) == 24 || Le16(bytes, 28) == 32);

    QImageReader reader(fileName);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    // QImage equality compares the format as well, so the file's 24 or 32 bits are converted
    // first. The box's picture has to be RGB32 for the comparison to hold.
    const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved, snapshotBox.Picture());
    // The frame that was due is in the picture.
    QCOMPARE(saved.pixel(kExitLabel.center()), kBlue);
    // Two pixels past the block's right edge, at (63, 15), the picture must be black again, so the
    // block is neither shifted nor widened.
    QCOMPARE(saved.pixel(kExitLabel.right() + 2, kExitLabel.center().y()), qRgb(0, 0, 0));

    // Nothing but the snapshot is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(fileName).fileName()});
}

void TstCommands::secondSnapshotInTheSameSecondReplacesTheFirst() {
    QTemporaryDir dir;
    ScreenWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PictureBox snapshotBox;
    MessageRecorder recorder;

    commands::SaveSnapshot(&window, snapshotBox, dir.path(), kMoment, &mod_Capture::GrabDesktop);
    // QImage shares its data, so this keeps the first picture available after the box has taken
    // the second.
    const QImage first = snapshotBox.Picture();
    window.block = kBlue;
    window.update();
    commands::SaveSnapshot(&window, snapshotBox, dir.path(), kMoment, &mod_Capture::GrabDesktop);

    const QString fileName = commands::SnapshotFileName(dir.path(), kMoment);
    QCOMPARE(recorder.messages, QStringList({kSuccess + fileName, kSuccess + fileName}));
    QCOMPARE(first.pixel(kExitLabel.center()), kRed);
    const QImage saved = QImage(fileName).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.pixel(kExitLabel.center()), kBlue);
    // Hidden files count too, so this also shows that no temporary file was left beside the
    // replaced snapshot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Each value stops the save at another stage: the file cannot be created, there is nothing to
// write, or writing breaks off partway.
enum class Failure { kFolderIsAFile, kNoPicture, kDiskFull };
// Lets the enum be a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(Failure)

void TstCommands::failedSnapshotShowsAnErrorOnly_data() {
    QTest::addColumn<Failure>("failure");
    QTest::newRow("folder cannot be written") << Failure::kFolderIsAFile;
    QTest::newRow("capture gave no picture") << Failure::kNoPicture;
    QTest::newRow("disk full") << Failure::kDiskFull;
}

void TstCommands::failedSnapshotShowsAnErrorOnly() {
    QFETCH(Failure, failure);
    QTemporaryDir dir;
    QString appPath = dir.path();
    ScreenWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QByteArray old("an earlier snapshot");
    if (failure == Failure::kFolderIsAFile) {
        // A path below a plain file cannot be created by any user, whereas a folder without write
        // permission would not stop root.
        appPath = dir.filePath(QStringLiteral("plain file"));
        WriteAll(appPath, old);
    } else {
        // The snapshot of that second is there already and must survive the failure whole.
        WriteAll(commands::SnapshotFileName(appPath, kMoment), old);
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    PictureBox snapshotBox;
    MessageRecorder recorder;
    {
        // The optional limits the process in one row only, and the block ends the limit before the
        // results are checked.
        std::optional<FileSizeLimit> limit;
        if (failure == Failure::kDiskFull) {
            // Enough for the bitmap's headers but far less than a screen's pixels, so the failure
            // comes after writing has begun. That is when an existing file could be damaged.
            limit.emplace(4096);
        }
        // A capture that fails gives no picture.
        const commands::ScreenCapture capture =
            failure == Failure::kNoPicture ? commands::ScreenCapture([] { return QImage(); })
                                           : &mod_Capture::GrabDesktop;
        commands::SaveSnapshot(&window, snapshotBox, appPath, kMoment, capture);
    }

    QCOMPARE(recorder.messages.size(), 1);
    QVERIFY2(recorder.messages[0].startsWith(kFailure), qPrintable(recorder.messages[0]));
    // Some reason must follow the prefix.
    QVERIFY(recorder.messages[0].size() > kFailure.size());
    QVERIFY2(!recorder.messages[0].contains(QStringLiteral("成功")),
             qPrintable(recorder.messages[0]));
    // The listing taken beforehand must match exactly, so neither a partial snapshot nor a
    // temporary file may remain.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    for (const QString& name : before) {
        QCOMPARE(ReadAll(dir.filePath(name)), old);
    }
}

void TstCommands::snapshotIsTheWindowWhereTheScreenCannotBeRead() {
    QTemporaryDir dir;
    // A window smaller than the screen, with a control on it, and a dialog over it.
    ScreenWindow window;
    // Replaces the full-screen geometry set by the constructor, so that the picture's size tells a
    // window picture from a screen picture.
    window.setGeometry(QRect(0, 0, 300, 200));
    QWidget control(&window);
    control.setGeometry(100, 100, 40, 30);
    // A plain child widget does not paint its background by itself; without this the green would
    // not appear.
    control.setAutoFillBackground(true);
    QPalette palette = control.palette();
    palette.setColor(QPalette::Window, Qt::green);
    control.setPalette(palette);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget dialog(nullptr, Qt::Dialog);
    // Same place as the window, so a picture of the desktop here would show the dialog instead of
    // the window's content.
    dialog.setGeometry(QRect(0, 0, 300, 200));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    window.block = kBlue;
    window.update();
    const qreal ratio = window.devicePixelRatioF();

    // Where the desktop can be read back, the snapshot is the whole screen.
    const QImage screen = commands::CaptureForSnapshot(&window);
    QCOMPARE(screen.size(), QGuiApplication::primaryScreen()->geometry().size() *
                                QGuiApplication::primaryScreen()->devicePixelRatio());

    // Where it cannot, it is the window as it stands, controls and all, without the dialog.
    const auto noDesktop = [] { return QImage(); };
    PictureBox snapshotBox;
    MessageRecorder recorder;
    commands::SaveSnapshot(&window, snapshotBox, dir.path(), kMoment,
                           [&] { return commands::CaptureForSnapshot(&window, noDesktop); });
    const QString fileName = commands::SnapshotFileName(dir.path(), kMoment);
    QCOMPARE(recorder.messages, QStringList{kSuccess + fileName});
    const QImage saved = QImage(fileName).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), QSize(300, 200) * ratio);
    QCOMPARE(saved, snapshotBox.Picture());
    QCOMPARE(saved.pixel(kExitLabel.center() * ratio), kBlue);
    // (120, 115) is the middle of the control at (100, 100) with size 40 by 30, so child widgets
    // are part of the picture.
    QCOMPARE(saved.pixel(QPoint(120, 115) * ratio), qRgb(0, 255, 0));
    // This point lies outside the block and the control but under the dialog, so black shows that
    // the dialog was left out.
    QCOMPARE(saved.pixel(QPoint(250, 150) * ratio), qRgb(0, 0, 0));
}

// A snapshot leaves one screen-sized picture behind, the one snapshotBox holds, and that is the
// capture itself rather than a copy; the next snapshot releases it.
void TstCommands::snapshotKeepsNoPictureButPicTemps() {
    QTemporaryDir dir;
    ScreenWindow window;
    // Counts the pixel buffers that some QImage still refers to. It is declared before snapshotBox
    // because destroying the box releases the last picture, and that cleanup writes to this
    // counter.
    int alive = 0;
    QList<const uchar*> captured;
    const auto capture = [&] {
        const QSize size(640, 480);
        // Four bytes per pixel: 640 * 4 = 2560 bytes a line, times 480 lines. QImage uses this
        // buffer in place, which is what makes its address a way to recognise the picture.
        auto* pixels = new uchar[size_t(size.width()) * 4 * size_t(size.height())];
        ++alive;
        captured.append(pixels);
        QImage picture(
            pixels, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32,
            [](void* info) { --*static_cast<int*>(info); }, &alive);
        picture.fill(kRed);
        // The cleanup runs when the last copy of the picture goes; it only counts, and the
        // memory is freed at the end of the test.
        return picture;
    };
    PictureBox snapshotBox;
    MessageRecorder recorder;
    for (int snapshot = 1; snapshot <= 3; ++snapshot) {
        // A different second each time gives each snapshot its own file, so no round replaces an
        // earlier one.
        commands::SaveSnapshot(&window, snapshotBox, dir.path(), kMoment.addSecs(snapshot),
                               capture);
        QCOMPARE(recorder.messages.size(), snapshot);
        QVERIFY(recorder.messages.last().startsWith(kSuccess));
        // From the second round on, this holds only if the previous picture has been released by
        // the time SaveSnapshot returns.
        QCOMPARE(alive, 1);
        // Equal addresses mean that the box holds the captured buffer itself; a converted or
        // deep-copied picture would have another.
        QCOMPARE(snapshotBox.Picture().constBits(), captured.last());
        QVERIFY(snapshotBox.Picture().isDetached());  // no one else holds it
    }
    // Freeing them this late keeps every capture's address distinct, so the address comparison
    // cannot match a reused buffer. The box still refers to the last one, but its cleanup touches
    // just the counter.
    for (const uchar* pixels : captured) {
        delete[] pixels;
    }
}

namespace {
// A screen's picture: its pixels' colour, and its own first and last pixel marked.
QImage ScreenPictureOf(QSize size, QRgb color) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    picture.setPixel(size.width() - 1, size.height() - 1, qRgb(4, 5, 6));
    return picture;
}
}  // namespace

void TstCommands::desktopOfSeveralScreens_data() {
    QTest::addColumn<QList<QRect>>("places");
    QTest::addColumn<QList<QSize>>("sizes");  // each picture's size, in its own pixels
    QTest::addColumn<QSize>("whole");
    QTest::addColumn<QList<QRect>>("shown");  // where each screen lies in the whole
    QTest::newRow("side by side, of other heights")
        << QList<QRect>{{0, 0, 1024, 768}, {1024, 0, 800, 600}}
        << QList<QSize>{{1024, 768}, {800, 600}} << QSize(1824, 768)
        << QList<QRect>{{0, 0, 1024, 768}, {1024, 0, 800, 600}};
    // The whole runs from (-320, -100) to (640, 480), which is 960 by 580. Everything moves by
    // (320, 100) so that its corner lands on (0, 0).
    QTest::newRow("the second one left of and above the first")
        << QList<QRect>{{0, 0, 640, 480}, {-320, -100, 320, 200}}
        << QList<QSize>{{640, 480}, {320, 200}} << QSize(960, 580)
        << QList<QRect>{{320, 100, 640, 480}, {0, 0, 320, 200}};
    // The columns from 100 to 299 belong to no screen and must come out black.
    QTest::newRow("a gap between them") << QList<QRect>{{0, 0, 100, 100}, {300, 50, 100, 100}}
                                        << QList<QSize>{{100, 100}, {100, 100}} << QSize(400, 150)
                                        << QList<QRect>{{0, 0, 100, 100}, {300, 50, 100, 100}};
    // Wayland: places in the desktop's own pixels, the first screen at a scale of 2.
    QTest::newRow("the first at twice the density")
        << QList<QRect>{{0, 0, 640, 360}, {640, 0, 1024, 768}}
        << QList<QSize>{{1280, 720}, {1024, 768}} << QSize(3328, 1536)
        << QList<QRect>{{0, 0, 1280, 720}, {1280, 0, 2048, 1536}};
    // 1920x1080 at 175 %: Qt rounds the place to 1097x617.
    QTest::newRow("a place rounded at 175 %")
        << QList<QRect>{{0, 0, 1097, 617}, {1097, 0, 1097, 617}}
        << QList<QSize>{{1920, 1080}, {1920, 1080}} << QSize(3840, 1080)
        << QList<QRect>{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
}

// Every screen's picture lies where its screen lies, the densest screen's pixels as they are and
// the others' enlarged, and everything else is black.
void TstCommands::desktopOfSeveralScreens() {
    QFETCH(QList<QRect>, places);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QSize, whole);
    QFETCH(QList<QRect>, shown);
    const QList<QRgb> colors{qRgb(255, 0, 0), qRgb(0, 0, 255)};
    QList<mod_Capture::ScreenPicture> screens;
    for (qsizetype i = 0; i < places.size(); ++i) {
        screens.append({ScreenPictureOf(sizes[i], colors[i]), places[i]});
    }
    // The expected layouts follow from the greatest ratio of picture to place. With 1280 / 640 =
    // 2, the second screen moves from x 640 to 1280 and grows from 1024x768 to 2048x1536, giving
    // 1280 + 2048 = 3328 across. For the rounded place, 1920 / 1097 is slightly over 1.75, and the
    // screens must still meet at 1920 without a gap or an overlap.
    const QImage desktop = mod_Capture::ComposeDesktop(screens);
    QCOMPARE(desktop.size(), whole);
    QRegion screensRegion;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QRect r = shown[i];
        screensRegion += r;
        // Enlarging can spread or blend a single marked pixel, so the marks are checked just where
        // the picture keeps its own size.
        if (r.size() == sizes[i]) {
            QCOMPARE(desktop.pixel(r.topLeft()), qRgb(1, 2, 3));
            QCOMPARE(desktop.pixel(r.bottomRight()), qRgb(4, 5, 6));
        }
        QCOMPARE(desktop.pixel(r.center()), colors[i]);
        // These two corners carry no mark, so with the centre they must show the plain colour,
        // which fixes the picture's edges even when it is enlarged.
        QCOMPARE(desktop.pixel(r.topRight()), colors[i]);
        QCOMPARE(desktop.pixel(r.bottomLeft()), colors[i]);
    }
    // In the first row, for example, this is the area of 800 by 168 pixels below the shorter
    // screen.
    const QRegion outside = QRegion(desktop.rect()) - screensRegion;
    int lit = 0;
    for (const QRect& r : outside) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                // The mask drops the alpha byte, which is 0xff for opaque black. Counting first
                // gives one comparison at the end instead of one per pixel.
                lit += (desktop.pixel(x, y) & 0xffffffu) != 0 ? 1 : 0;
            }
        }
    }
    QCOMPARE(lit, 0);
}

// Creates the application object before the tests run; the widgets and primaryScreen() depend on
// it.
QTEST_MAIN(TstCommands)
#include "tst_commands.moc"
