/*
 * Runs a built program in a temporary folder of its own, drives it through the X desktop with
 * command-line tools, and judges it by the files it writes and the pixels it shows. The
 * constructor lays out the folder, Start composes the environment and launches the process, and
 * RunAgain launches a second copy with that same environment. Waiting is done by polling with a
 * time limit, on window titles through xdotool or on screen grabs handed to a predicate. The pixel
 * counts ignore the alpha byte. Evidence holds pictures in memory and writes them out only when
 * the running test has failed.
 */
#include "support/program_harness.h"

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <cstdio>

#ifndef DRIFTMERE_APP_DIR
#error "DRIFTMERE_APP_DIR must name the built program folder"
#endif
#ifndef DRIFTMERE_SOURCE_DIR
#error "DRIFTMERE_SOURCE_DIR must name the source tree"
#endif
#ifndef DRIFTMERE_X11_CLOSE
#define DRIFTMERE_X11_CLOSE ""
#endif

namespace {
// The template of a program folder: in parent, or where QTemporaryDir puts one by default.
QString FolderTemplate(const QString& parent) {
    // The six X's are what QTemporaryDir replaces with a unique suffix, so a parent of /data gives
    // a folder such as /data/program-aB3xYz.
    if (parent.isEmpty()) {
        const QString app = QCoreApplication::applicationName();
        return QDir::tempPath() + u'/' + (app.isEmpty() ? QStringLiteral("qt_temp") : app) +
               QStringLiteral("-XXXXXX");
    }
    return parent + QStringLiteral("/program-XXXXXX");
}

// With DRIFTMERE_WINDOWS_APP set to the Windows build's program folder, the program under test is
// its driftmere.exe, run under Wine by the runner that tests/support/with_wine.sh names in
// DRIFTMERE_WINE.
QString WindowsAppFolder() {
    // Unset and empty mean the same here: callers take an empty result as the native build.
    return qEnvironmentVariable("DRIFTMERE_WINDOWS_APP");
}

QString ProgramFileName() {
    return WindowsAppFolder().isEmpty() ? QStringLiteral("driftmere")
                                        : QStringLiteral("driftmere.exe");
}
}  // namespace

// Each object gets its own copy of the program, so a test may change files and permissions without
// touching the build folder. Without withDefaults the folder holds the program alone.
ProgramUnderTest::ProgramUnderTest(bool withDefaults, const QString& parent)
    : dir_(FolderTemplate(parent)), process_(std::make_unique<QProcess>()) {
    const QString exe = dir_.filePath(ProgramFileName());
    QFile::copy(WindowsAppFolder().isEmpty() ? QStringLiteral(DRIFTMERE_APP_DIR "/driftmere")
                                             : WindowsAppFolder() + u'/' + ProgramFileName(),
                exe);
    // Others need to read and execute the copy because Start may run it as another user.
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner | QFile::ExeGroup |
                                   QFile::ExeOther | QFile::ReadOther);
    // QTemporaryDir makes a folder that its owner alone may enter, so other users need these bits
    // to reach the program at all.
    QFile::setPermissions(dir_.path(),
                          QFile::permissions(dir_.path()) | QFile::ExeOther | QFile::ReadOther);
    if (withDefaults) {
        QFile::copy(QStringLiteral(DRIFTMERE_SOURCE_DIR "/data/config.ini"),
                    dir_.filePath(QStringLiteral("config.ini")));
        QFile::copy(QStringLiteral(DRIFTMERE_SOURCE_DIR "/ui/assets/snowtemp.bmp"),
                    dir_.filePath(QStringLiteral("snowtemp.bmp")));
    }
    // The program's output goes straight to the test's own, unless CaptureErrors changes that
    // before Start.
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
}

// The program has to be down before the members go, since a temporary folder is removed with its
// contents.
ProgramUnderTest::~ProgramUnderTest() {
    Kill();
}

// Replaces the whole file. A file that cannot be opened is passed over silently, so a test that
// depends on the write must check it.
void ProgramUnderTest::WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile file(dir_.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
}

// A missing or unreadable file and an empty one both give an empty array.
QByteArray ProgramUnderTest::ReadFile(const QString& name) const {
    QFile file(dir_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This binds a program run as another user. The owner keeps write access, so the test can still
// add and remove files in the folder.
void ProgramUnderTest::MakeFolderReadOnlyForProgram() const {
    const QString path = dir_.path();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                    QFile::ExeGroup);
    for (const QString& name : QDir(path).entryList(QDir::Files)) {
        const QString file = QDir(path).filePath(name);
        // Only these bits change, so the program stays executable: mode 0666 becomes 0644, and
        // 0755 stays 0755.
        QFile::setPermissions(file, (QFile::permissions(file) | QFile::ReadOther) &
                                        ~(QFile::WriteOther | QFile::WriteGroup));
    }
}

// Both levels are needed: write access to the folder lets the program create and delete entries,
// while write access to each file lets it overwrite what is already there. Bits are only added, so
// 0644 becomes 0646.
void ProgramUnderTest::MakeFolderWritableForProgram() const {
    const QString path = dir_.path();
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOther | QFile::ExeOther);
    for (const QString& name : QDir(path).entryList(QDir::Files)) {
        const QString file = QDir(path).filePath(name);
        QFile::setPermissions(file,
                              QFile::permissions(file) | QFile::ReadOther | QFile::WriteOther);
    }
}

void ProgramUnderTest::RemoveFile(const QString& name) const {
    QFile::remove(dir_.filePath(name));
}

// Sorting by name also sorts by time for names that SnapshotTime can read, as their fields have
// fixed widths and run from year to second. The filter is looser than that pattern, so other names
// starting with Snow can be listed too.
QStringList ProgramUnderTest::Snapshots() const {
    return QDir(dir_.path())
        .entryList({QStringLiteral("Snow*.bmp")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
}

QDateTime ProgramUnderTest::SnapshotTime(const QString& fileName) {
    // The pattern checks only the digits and separators. A name with month 13 passes it, and
    // fromString then gives an invalid time, the same result as a name that does not match.
    static const QRegularExpression pattern(
        QStringLiteral("^Snow(\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d)\\.bmp$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    return match.hasMatch()
               ? QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH.mm.ss"))
               : QDateTime();
}

// Returns false if the process does not start within ten seconds or, when asked to wait, shows no
// window titled Snow within twenty. In the second case the process is left running. The Capture
// methods must be called earlier, because the environment and the channel mode are fixed at
// launch.
bool ProgramUnderTest::Start(bool waitForWindow, const QStringList& extraEnvironment) {
    QStringList env = QProcess::systemEnvironment();
    // A runtime folder of its own, so copies started by other tests do not count as running.
    env << QStringLiteral("XDG_RUNTIME_DIR=") + runtime_.path();
    if (captureMessages_) {
        env << QStringLiteral("DRIFTMERE_REPORT_MESSAGES=1");
    }
    // The test's own values give way to the ones it asks for.
    for (const QString& line : extraEnvironment) {
        // Keeping the equals sign in the prefix makes the match exact: LANG=C removes LANG=... but
        // leaves LANGUAGE=... in place.
        const QString name = line.section(u'=', 0, 0) + u'=';
        env.removeIf([&name](const QString& other) { return other.startsWith(name); });
    }
    // Appended after the removal, so a caller can override even the runtime folder and the message
    // switch set above.
    env << extraEnvironment;
    if (asNobody_) {
        // Comes after the caller's values are merged, so that an LSAN_OPTIONS from either source
        // is rewritten.
        ReachLeakSuppressions(env);
    }
    // RunAgain reads this environment back from the process.
    process_->setEnvironment(env);
    const QString exe = dir_.filePath(ProgramFileName());
    if (!WindowsAppFolder().isEmpty()) {
        // Wine runs the program as the user that owns its prefix.
        process_->start(qEnvironmentVariable("DRIFTMERE_WINE"), QStringList{exe} + arguments_);
    } else if (asNobody_) {
        // The runtime folder must be the program's own, as a real user's is: Qt passes over one
        // that belongs to someone else for /tmp/runtime-nobody, which every program run as nobody
        // shares, so that copies started by tests running side by side count as running. Only
        // root may give it away; otherwise it is at least the program's to write.
        if (::chown(QFile::encodeName(runtime_.path()).constData(), 65534, 65534) != 0) {
            QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ReadOther |
                                                       QFile::WriteOther | QFile::ExeOther);
        }
        // The parent-death signal, set after the change of user, ends the program with the test.
        process_->start(
            QStringLiteral("setpriv"),
            QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                        QStringLiteral("--clear-groups"), QStringLiteral("--pdeathsig"),
                        QStringLiteral("SIGKILL"), exe} +
                arguments_);
    } else {
        process_->start(exe, arguments_);
    }
    if (!process_->waitForStarted(10000)) {
        return false;
    }
    return !waitForWindow || WaitForWindow(QStringLiteral("Snow"), 20000);
}

void ProgramUnderTest::ReachLeakSuppressions(QStringList& env) const {
    // The checkout may lie where only its owner may enter (a clone in a folder that mktemp -d
    // made): the program run as nobody reads a copy in its own runtime folder, or the sanitizer
    // fails for want of its file.
    static const QRegularExpression file(QStringLiteral("suppressions=([^:]+)"));
    for (QString& line : env) {
        if (!line.startsWith(QLatin1String("LSAN_OPTIONS="))) {
            continue;
        }
        // The path ends at the first colon, which separates sanitizer options, so in
        // suppressions=/src/a.supp:verbosity=1 only /src/a.supp is replaced.
        const QRegularExpressionMatch match = file.match(line);
        const QString copy = runtime_.filePath(QStringLiteral("lsan.supp"));
        // QFile::copy refuses to overwrite. The existence test lets a second Start of the same
        // object reuse the copy that the first one made.
        if (match.hasMatch() && (QFile::exists(copy) || QFile::copy(match.captured(1), copy))) {
            // A copy takes over the permissions of its source, which may shut out other users.
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
            line.replace(match.capturedStart(1), match.capturedLength(1), copy);
        }
    }
}

// Call it after Start, which sets the environment used here. Blocks for up to msecs and returns
// the exit code, or -1 if the second copy could not start, crashed or ran too long. In the last
// case errors is left as it was.
int ProgramUnderTest::RunAgain(const QStringList& arguments, int msecs, QString* errors) const {
    QProcess again;
    // The same user and runtime folder as the running copy, so that it finds that one.
    again.setEnvironment(process_->environment());
    const QString exe = dir_.filePath(ProgramFileName());
    if (!WindowsAppFolder().isEmpty()) {
        again.start(qEnvironmentVariable("DRIFTMERE_WINE"), QStringList{exe} + arguments);
    } else if (asNobody_) {
        again.start(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), exe} +
                        arguments);
    } else {
        again.start(exe, arguments);
    }
    if (!again.waitForFinished(msecs)) {
        again.kill();
        // Waits for the killed process to be reaped before its QProcess is destroyed.
        again.waitForFinished();
        return -1;
    }
    if (errors != nullptr) {
        *errors = QString::fromLocal8Bit(again.readAllStandardError());
    }
    return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
}

// Must come before Start, as QProcess applies a channel mode at the next launch. Standard output
// is still forwarded. The connection drains standard error whenever the event loop runs, so text
// is echoed as it arrives.
void ProgramUnderTest::CaptureErrors() {
    process_->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    QObject::connect(process_.get(), &QProcess::readyReadStandardError, process_.get(),
                     [this] { Errors(); });
}

// Takes what is new, echoes it to the test's standard error and returns everything gathered so
// far. Bytes are stored and decoded as a whole, so a UTF-8 character split between two reads still
// comes out right.
QString ProgramUnderTest::Errors() {
    const QByteArray more = process_->readAllStandardError();
    if (!more.isEmpty()) {
        std::fwrite(more.constData(), 1, static_cast<size_t>(more.size()), stderr);
        errors_ += more;
    }
    return QString::fromUtf8(errors_);
}

// Start reads this flag, so setting it later has no effect on a program already running.
void ProgramUnderTest::CaptureMessages() {
    captureMessages_ = true;
    CaptureErrors();
}

QStringList ProgramUnderTest::Messages() {
    // The program's standard error is read as events come.
    QCoreApplication::processEvents();
    static const QRegularExpression line(QStringLiteral("^driftmere: message: (.*)$"),
                                         QRegularExpression::MultilineOption);
    // The list is rebuilt from all the text captured so far, so each call returns earlier messages
    // again along with new ones.
    QStringList messages;
    for (const QRegularExpressionMatch& match : line.globalMatch(Errors())) {
        // A Windows program ends its lines with CR LF.
        QString text = match.captured(1);
        if (text.endsWith(u'\r')) text.chop(1);
        messages << text;
    }
    return messages;
}

// Looks up one field of the Linux process status: for VmRSS, a line "VmRSS:   5120 kB" gives 5120.
// A process that is not running and a field that is not there both give 0.
qint64 ProgramUnderTest::MemoryKb(const QByteArray& field) const {
    QFile status(QStringLiteral("/proc/%1/status").arg(process_->processId()));
    if (process_->processId() <= 0 || !status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The colon keeps a field from matching a longer one that begins with the same letters.
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

bool ProgramUnderTest::CloseMessageBox() {
    const QString title = QStringLiteral("提示");
    if (!WaitForWindow(title, 20000)) {
        qWarning("no message box");
        return false;
    }
    // The key goes to whichever window has the focus, and a box can be visible before it has it.
    // So Return is pressed up to ten times, with a second after each for the box to go.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QThread::msleep(200);
        if (Key(QStringLiteral("Return")) && WaitForWindowGone(title, 1000)) {
            return true;
        }
    }
    qWarning("the message box stays open");
    return false;
}

bool ProgramUnderTest::WaitForExit(int msecs) {
    // The state is tested first because waitForFinished returns false for a process that has
    // already ended.
    return process_->state() == QProcess::NotRunning || process_->waitForFinished(msecs);
}

// Does nothing once the program has ended, so a test may call it before the destructor does.
void ProgramUnderTest::Kill() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

QImage ProgramUnderTest::GrabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window 0 stands for the whole desktop. The 32-bit format matters: CountColor and ColorBounds
    // read scan lines directly as QRgb values.
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32)
                  : QImage();
}

bool ProgramUnderTest::Xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ProgramUnderTest::Click(QPoint at, int button) {
    return Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("click"),
                    QString::number(button)});
}

// One xdotool run carries the whole stroke, with the button held from the first point to the last.
// The pauses take 0.03 seconds a point, so 17 points need about half a second, and a stroke must
// stay well below 333 points to fit Xdotool's ten-second limit. A single point makes a plain
// click.
bool ProgramUnderTest::Stroke(const QList<QPoint>& points, int button) {
    if (points.isEmpty()) {
        return false;
    }
    QStringList args{QStringLiteral("mousemove"), QString::number(points[0].x()),
                     QString::number(points[0].y()), QStringLiteral("mousedown"),
                     QString::number(button)};
    for (qsizetype i = 1; i < points.size(); ++i) {
        args << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
             << QString::number(points[i].x()) << QString::number(points[i].y());
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mouseup")
         << QString::number(button);
    return Xdotool(args);
}

bool ProgramUnderTest::Key(const QString& keys) {
    return Xdotool({QStringLiteral("key"), keys});
}

bool ProgramUnderTest::Type(const QString& text) {
    // At 40 milliseconds a character, Xdotool's ten-second limit leaves room for fewer than 250
    // characters.
    return Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

bool ProgramUnderTest::RequestClose(const QString& windowName) {
    QProcess p;
    p.start(QStringLiteral(DRIFTMERE_X11_CLOSE), {windowName});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// The name is used as a regular expression, anchored at both ends so that a longer title does not
// match; special characters in it need escaping. A single look may take up to five seconds, so the
// wait can run past msecs.
bool ProgramUnderTest::WaitForWindow(const QString& windowName, int msecs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msecs) {
        QProcess p;
        p.start(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--name"), QStringLiteral("^") + windowName + QStringLiteral("$")});
        if (p.waitForFinished(5000) && p.exitCode() == 0 && !p.readAllStandardOutput().isEmpty()) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

bool ProgramUnderTest::WaitForWindowGone(const QString& windowName, int msecs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msecs) {
        // An empty rectangle is the sign that no window was found.
        if (WindowGeometry(windowName).isEmpty()) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

namespace {
QStringList WindowIds(const QString& windowName) {
    QProcess search;
    search.start(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QStringLiteral("^") + windowName + QStringLiteral("$")});
    if (!search.waitForFinished(5000) || search.exitCode() != 0) {
        // A search that fails or times out looks the same to callers as one with no matches.
        return {};
    }
    return QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QRect GeometryOf(const QString& id) {
    // xwininfo gives the client area's place on the screen also inside a window manager's frame,
    // where xdotool counts the frame's offset twice.
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id.trimmed()});
    if (!info.waitForFinished(5000) || info.exitCode() != 0) {
        return {};
    }
    // Lines of the form "  Name: value".
    QHash<QString, int> values;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0) {
            // A line "  Width: 1024" is stored as Width with 1024. Values that are not numbers
            // become 0, and so do names looked up below but missing, which leaves an empty
            // rectangle.
            values.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed().toInt());
        }
    }
    return QRect(values.value(QStringLiteral("Absolute upper-left X")),
                 values.value(QStringLiteral("Absolute upper-left Y")),
                 values.value(QStringLiteral("Width")), values.value(QStringLiteral("Height")));
}
}  // namespace

QString ProgramUnderTest::WindowId(const QString& windowName) {
    const QStringList ids = WindowIds(windowName);
    // With several windows of the same title, the first that xdotool lists is taken.
    return ids.isEmpty() ? QString() : ids.first().trimmed();
}

QRect ProgramUnderTest::WindowGeometry(const QString& windowName) {
    const QString id = WindowId(windowName);
    if (id.isEmpty()) {
        return {};
    }
    return GeometryOf(id);
}

QList<QRect> ProgramUnderTest::WindowGeometries(const QString& windowName) {
    QList<QRect> places;
    for (const QString& id : WindowIds(windowName)) {
        // A window that closes between the search and this query still adds an entry, an empty
        // rectangle.
        places.append(GeometryOf(id));
    }
    return places;
}

// Hands each grab to holds once, in order, so a predicate may compare a look with the one before,
// as WaitForSnowfall does.
bool ProgramUnderTest::ScreenBecomes(const std::function<bool(const QImage&)>& holds, int msecs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msecs) {
        if (holds(GrabScreen())) {
            return true;
        }
        // Unlike a plain sleep, qWait runs the event loop, so the program's captured errors keep
        // being read.
        QTest::qWait(250);
    }
    return false;
}

bool ProgramUnderTest::WaitForSnowfall(int msecs) {
    // Between the menu bar and the ground picture.
    const QRect sky(0, 30, 1024, 530);
    QImage previous;
    return ScreenBecomes(
        [&](const QImage& s) {
            // The first look can never pass, having nothing to be compared with. After that the
            // area, rows 30 to 559, must hold at least 10 white pixels and differ somewhere from
            // the previous look, so a still picture with white in it does not count.
            const bool falling = !previous.isNull() && CountColor(s, sky, 0xffffffu) >= 10 &&
                                 Differences(previous, s, sky) > 0;
            // Has to follow the comparison, or each look would be compared with itself.
            previous = s;
            return falling && CountColor(s, QRect(9, 6, 53, 19), 0xff0000u) >= 20;
        },
        msecs);
}

// Draws a level line at height 200 from x 100 to 900, then waits for it to show and for white to
// gather above it. The reason is written to failure only when the result is false.
bool ProgramUnderTest::StrokeGathersSnow(QString* failure) {
    QList<QPoint> stroke;
    for (int x = 100; x <= 900; x += 50) {
        stroke << QPoint(x, 200);
    }
    if (!Stroke(stroke)) {
        *failure = QStringLiteral("xdotool could not draw the stroke");
        return false;
    }
    // Looks at 780 pixels of row 200, away from the ends of the stroke. Asking for more than 700
    // green ones leaves room for white over up to 79 of them.
    if (!ScreenBecomes(
            [](const QImage& s) { return CountColor(s, QRect(110, 200, 780, 1), 0x00ff00u) > 700; },
            5000)) {
        *failure = QStringLiteral("the stroke was not drawn");
        return false;
    }
    // Rows 196 and 197 lie just above the line; three white pixels there in one look are enough.
    if (!ScreenBecomes(
            [](const QImage& s) { return CountColor(s, QRect(100, 196, 800, 2), 0xffffffu) >= 3; },
            20000)) {
        *failure = QStringLiteral("no snow settled on the stroke");
        return false;
    }
    return true;
}

// Counts the pixels that have the colour in every look, so one that a flake covers in a single
// look drops out. With an empty list each pixel of the area counts, as all_of holds for no
// elements.
int ProgramUnderTest::StillColor(const QList<QImage>& looks, QRect area, QRgb color) {
    int still = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            still += std::all_of(looks.begin(), looks.end(),
                                 [&](const QImage& look) {
                                     // The looks may differ in size, and a pixel outside any of
                                     // them is not counted.
                                     return look.rect().contains(x, y) &&
                                            (look.pixel(x, y) & 0xffffffu) == (color & 0xffffffu);
                                 })
                         ? 1
                         : 0;
        }
    }
    return still;
}

// Needs an image with 32 bits a pixel, such as GrabScreen returns.
int ProgramUnderTest::CountColor(const QImage& image, QRect area, QRgb color) {
    int count = 0;
    // Clipping keeps the scan line reads inside the image; an area wholly outside it, or a null
    // image, gives 0.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            count += (line[x] & 0xffffffu) == (color & 0xffffffu) ? 1 : 0;
        }
    }
    return count;
}

// Divides by the whole area asked for, including any part beyond the image: 50 matches in a 10 by
// 10 area give 0.5 even if half of it lies outside.
double ProgramUnderTest::ColorShare(const QImage& image, QRect area, QRgb color) {
    return area.isEmpty()
               ? 0.0
               : double(CountColor(image, area, color)) / double(area.width() * area.height());
}

QRect ProgramUnderTest::ColorBounds(const QImage& image, QRect area, QRgb color) {
    QRect bounds;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((line[x] & 0xffffffu) == (color & 0xffffffu)) {
                // Uniting with a null rectangle gives the other one, so the first match starts the
                // bounds. Matches at (3,4) and (7,5) give x 3, y 4, width 5, height 2.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

int ProgramUnderTest::Differences(const QImage& a, const QImage& b, QRect area) {
    // Only the common part is compared, so a difference in size goes uncounted here, whereas
    // Mismatch reports it.
    area = area.intersected(a.rect()).intersected(b.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += (a.pixel(x, y) & 0xffffffu) != (b.pixel(x, y) & 0xffffffu) ? 1 : 0;
        }
    }
    return count;
}

QImage ProgramUnderTest::WithoutSnow(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] & 0xffffffu) == 0xffffffu) {
                // Every pure white pixel turns black, whether it belongs to a flake or to
                // something else white. Shades close to white stay.
                line[x] = 0xff000000u;
            }
        }
    }
    return out;
}

Evidence::~Evidence() {
    Settle();
}

void Evidence::Settle() {
    if (QTest::currentTestFailed() && !pictures_.isEmpty()) {
        // The folder would otherwise be deleted with this object, pictures included.
        dir_.setAutoRemove(false);
        for (const auto& [path, picture] : pictures_) {
            picture.save(path, "PNG");
        }
        qWarning("the screens this test saw are kept in %s", qPrintable(dir_.path()));
    }
    // Makes a second call, such as the destructor's, write nothing again.
    pictures_.clear();
}

// The returned path names a file that exists only once Settle has run in a failed test. Pictures
// kept under the same name share one path, and the last one saved replaces the others.
QString Evidence::Keep(const QImage& picture, const QString& name) {
    const QString path = dir_.filePath(name + QStringLiteral(".png"));
    pictures_.append({path, picture});
    return path;
}

// An empty string means that the pictures are equal, leaving alpha aside.
QString ProgramUnderTest::Mismatch(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return QStringLiteral("sizes differ");
    }
    int count = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y) & 0xffffffu;
            const QRgb q = b.pixel(x, y) & 0xffffffu;
            // The count rises only for differing pixels, and its value before the increment is 0
            // just once, which picks out the first difference in reading order.
            if (p != q && count++ == 0) {
                first = QStringLiteral("(%1,%2) #%3 against #%4")
                            .arg(x)
                            .arg(y)
                            .arg(p, 6, 16, QLatin1Char('0'))
                            .arg(q, 6, 16, QLatin1Char('0'));
            }
        }
    }
    return count == 0 ? QString()
                      : QStringLiteral("%1 pixels differ, the first at ").arg(count) + first;
}
