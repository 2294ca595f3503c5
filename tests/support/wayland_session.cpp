/*
 * Runs a private Sway desktop for tests: a throwaway folder holds its sockets, configuration, home
 * and logs, and every tool is started through setpriv. Start brings the parts up in order, since
 * each needs the one before: for the unpluggable kind a host compositor, then the session's
 * compositor, then a VNC server, then the RFB connection that carries input. After that the
 * methods ask or command Sway by running swaymsg, and poll until the change shows in its replies.
 * ToolEnvironment decides which compositor a tool talks to, from its argument and from the display
 * names that Start and StartHost store. Failures return false or an empty value and leave the
 * reason in error_.
 */
#include "support/wayland_session.h"

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {
// The user the desktop runs as when the tests run as root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// Bounds both the start of a long-running tool and the whole run of a short one. The polling loops
// look at their own time limit only between such runs, so a tool that hangs can carry them past it
// by about this long.
constexpr int kToolTimeoutMs = 10000;

// A file that cannot be opened gives an empty string, so the logs can be asked for before the
// tools that write them have run.
QString Tail(const QString& path, qsizetype chars) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).right(chars);
}

// A folder only the session's user may enter.
bool MakePrivateFolder(const QString& path) {
    // The mode is set while the folder still belongs to this process. The chown then hands those
    // owner bits to nobody, who could not enter a 0700 folder of root's.
    if (!QDir().mkpath(path) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return false;
    }
    return !WaylandSession::ClientsRunAsNobody() ||
           ::chown(QFile::encodeName(path).constData(), kNobody, kNoGroup) == 0;
}

// Missing or non-numeric members count as 0, so a value that is not an object gives an empty
// rectangle rather than an error.
QRect RectOf(const QJsonValue& value) {
    const QJsonObject r = value.toObject();
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(),
                 r.value(QStringLiteral("height")).toInt());
}

// Walks the compositor's tree depth first, tiled windows before floating ones.
void CollectViews(const QJsonObject& node, QList<WaylandSession::View>& views) {
    // Only a node with a positive pid is recorded. The others are still walked, because the
    // windows hang below them.
    if (node.contains(QStringLiteral("pid")) && node.value(QStringLiteral("pid")).toInteger() > 0) {
        WaylandSession::View view;
        view.title = node.value(QStringLiteral("name")).toString();
        view.appId = node.value(QStringLiteral("app_id")).toString();
        view.shell = node.value(QStringLiteral("shell")).toString();
        view.pid = node.value(QStringLiteral("pid")).toInteger();
        view.rect = RectOf(node.value(QStringLiteral("rect")));
        view.fullscreen = node.value(QStringLiteral("fullscreen_mode")).toInt() != 0;
        view.floating = node.value(QStringLiteral("type")).toString() == u"floating_con";
        view.focused = node.value(QStringLiteral("focused")).toBool();
        views << view;
    }
    // The order decides which window FindView returns when two under the same parent share a
    // title: the tiled one comes first.
    for (const char* key : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(key)).toArray()) {
            CollectViews(child.toObject(), views);
        }
    }
}

// The name of the compositor's socket in its runtime folder, which is the session's alone; empty
// while there is none.
QString SocketIn(const QString& runtime) {
    // QDir lists sockets only when System is among the filters; with Files alone this would stay
    // empty.
    const QStringList sockets = QDir(runtime).entryList({QStringLiteral("wayland-*")},
                                                        QDir::System | QDir::Files, QDir::Name);
    for (const QString& name : sockets) {
        // The Wayland library keeps a lock file beside the socket. With wayland-1 and
        // wayland-1.lock in the folder, the result is wayland-1; with the lock alone it is still
        // empty, and the caller polls again.
        if (!name.endsWith(QStringLiteral(".lock"))) {
            return name;
        }
    }
    return {};
}
}  // namespace

// Starts nothing and only names the folders, which Start and StartHost create. A scale of 0 or
// less becomes 1, because Start divides the output size by it.
WaylandSession::WaylandSession(QSize outputSize, int scale, Kind kind)
    : outputSize_(outputSize), scale_(std::max(scale, 1)), kind_(kind) {
    // The session's user reads the configuration and enters its own folders below this one.
    QFile::setPermissions(base_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther);
    runtime_ = base_.filePath(QStringLiteral("runtime"));
    home_ = base_.filePath(QStringLiteral("home"));
    hostRuntime_ = base_.filePath(QStringLiteral("host-runtime"));
}

// The processes end here, before the members are destroyed, so they still have their folder while
// they shut down.
WaylandSession::~WaylandSession() {
    Stop();
}

// The effective user decides. Folder ownership, the tools' command line and the clients' command
// line all ask here, and they must agree: a client under another user could not enter the 0700
// runtime folder.
bool WaylandSession::ClientsRunAsNobody() {
    return ::geteuid() == 0;
}

// Returns false so that a caller can fail in one expression, as in "ok || Fail(...)". The ends of
// the logs are read at this moment, so error_ shows what the tools had written when the step
// failed.
bool WaylandSession::Fail(const QString& why) {
    error_ = why + QStringLiteral("\n") + Logs();
    return false;
}

// Gives the arguments for setpriv, without setpriv itself. For "sway -c F" under root they are
// --reuid=65534 --regid=65534 --clear-groups --pdeathsig SIGKILL sway -c F; under another user
// they begin at --pdeathsig.
QStringList WaylandSession::AsSessionUser(const QString& program, const QStringList& args) const {
    // setpriv runs the tool in place of itself; the parent-death signal, set after the change of
    // user, takes the tool down with the test process.
    QStringList command;
    if (ClientsRunAsNobody()) {
        command << QStringLiteral("--reuid=%1").arg(kNobody)
                << QStringLiteral("--regid=%1").arg(kNoGroup) << QStringLiteral("--clear-groups");
    }
    command << QStringLiteral("--pdeathsig") << QStringLiteral("SIGKILL") << program << args;
    return command;
}

QProcessEnvironment WaylandSession::ToolEnvironment(Of of) const {
    // Nothing from the test's own environment but the search path: no X display, no other
    // compositor.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"),
               qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home_);
    // Pixman makes the compositor draw in software, so the session needs no graphics hardware.
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    const bool nested = of == Of::Session && kind_ == Kind::Unpluggable;
    const QString runtime = of == Of::Host ? hostRuntime_ : runtime_;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Sway creates its command socket at this path and swaymsg looks for it there. Setting it for
    // both is what lets them meet, and the separate runtime folders keep the host's socket apart
    // from the session's.
    env.insert(QStringLiteral("SWAYSOCK"), runtime + QStringLiteral("/sway.sock"));
    env.insert(QStringLiteral("WLR_BACKENDS"),
               nested ? QStringLiteral("wayland") : QStringLiteral("headless"));
    // The name is empty until Start has seen the session's socket, so the compositor itself starts
    // without it or, when nested, with the host's display. Tools run after that get the session's
    // own display.
    if (of == Of::Session && !waylandDisplay_.isEmpty()) {
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay_);
    } else if (nested) {
        // The session's compositor, while it starts, is a client of the host.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), hostDisplay_);
    }
    return env;
}

// The tool's two output channels go into one log file in the base folder. True means that setpriv
// was started, not that the tool is ready, so callers then wait for a socket or a connection.
bool WaylandSession::StartTool(QProcess& process, const QString& program, const QStringList& args,
                               const QString& logName, Of of) {
    process.setProcessEnvironment(ToolEnvironment(of));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(base_.filePath(logName));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("setpriv"), AsSessionUser(program, args));
    return process.waitForStarted(kToolTimeoutMs) ||
           Fail(program + QStringLiteral(" did not start"));
}

// ok must not be null. The output is returned even when the tool failed, so callers check ok or
// rely on unparsable output giving an empty list. A failure puts the tool's own error text in
// error_, without the logs that Fail adds.
QByteArray WaylandSession::RunTool(const QString& program, const QStringList& args, bool* ok,
                                   Of of) {
    QProcess process;
    process.setProcessEnvironment(ToolEnvironment(of));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("setpriv"), AsSessionUser(program, args));
    const bool finished = process.waitForFinished(kToolTimeoutMs);
    *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Reached when the tool could not be started as well as when it ran out of time. The short
    // wait collects the killed process before its QProcess goes out of scope.
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
    }
    if (!*ok) {
        error_ = program + QStringLiteral(" failed: ") +
                 QString::fromUtf8(process.readAllStandardError()).trimmed();
    }
    return process.readAllStandardOutput();
}

bool WaylandSession::WriteConfig(const QString& path, const QString& text) {
    QFile file(path);
    // QFile buffers what is written, so an error such as a full disk may show only at the flush.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.flush()) {
        return Fail(QStringLiteral("cannot write ") + path);
    }
    file.close();
    // Under root the file stays root's while the compositor runs as nobody, which therefore needs
    // the read bit for others.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    return true;
}

// Has to succeed before the session's compositor starts, since that one connects to hostDisplay_
// as a client.
bool WaylandSession::StartHost(int msecs) {
    if (!MakePrivateFolder(hostRuntime_)) {
        return Fail(QStringLiteral("cannot lay out ") + hostRuntime_);
    }
    // Room for every output of the session side by side; each output's window floats at the
    // size the session's compositor gives it, where tiling would resize it.
    const QString config = base_.filePath(QStringLiteral("host.conf"));
    if (!WriteConfig(config, QStringLiteral("output * resolution 4096x2048 position 0 0\n"
                                            "xwayland disable\n"
                                            "default_border none\n"
                                            "default_floating_border none\n"
                                            "floating_maximum_size -1 x -1\n"
                                            "for_window [app_id=\"wlroots\"] floating enable\n"
                                            "seat * hide_cursor 100\n"))) {
        return false;
    }
    if (!StartTool(host_, QStringLiteral("sway"), {QStringLiteral("-c"), config},
                   QStringLiteral("host.log"), Of::Host)) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (SocketIn(hostRuntime_).isEmpty()) {
        if (host_.state() != QProcess::Running || timer.elapsed() > msecs) {
            return Fail(QStringLiteral("the host compositor did not come up"));
        }
        QThread::msleep(50);
    }
    // The full path is needed: a bare name would be looked up in XDG_RUNTIME_DIR, which for the
    // session's compositor is its own runtime folder and not the host's.
    hostDisplay_ = hostRuntime_ + u'/' + SocketIn(hostRuntime_);
    return true;
}

// On failure the processes already started keep running until Stop or the destructor ends them.
bool WaylandSession::Start(int msecs) {
    if (!base_.isValid() || !MakePrivateFolder(runtime_) || !MakePrivateFolder(home_)) {
        return Fail(QStringLiteral("cannot lay out the session's folders in ") + base_.path());
    }
    if (kind_ == Kind::Unpluggable && !StartHost(msecs)) {
        return false;
    }
    // One output of the wanted size, no bar, no wallpaper, no borders, no X server; the pointer
    // hides as soon as it rests, so that screenshots show the clients alone.
    const QString config = base_.filePath(QStringLiteral("sway.conf"));
    if (!WriteConfig(config, QStringLiteral("output * resolution %1x%2 position 0 0 scale %3\n"
                                            "xwayland disable\n"
                                            "default_border none\n"
                                            "default_floating_border none\n"
                                            "focus_follows_mouse no\n"
                                            "seat * hide_cursor 100\n")
                                 .arg(outputSize_.width())
                                 .arg(outputSize_.height())
                                 .arg(scale_))) {
        return false;
    }

    // The clock starts after the host is up, so an unpluggable session can take up to msecs for
    // the host and msecs again for its own compositor.
    QElapsedTimer timer;
    timer.start();
    // The condition is tried before the state and the time are looked at, so one that already
    // holds costs no sleep and is accepted even when the time has just run out.
    const auto waitFor = [&](const std::function<bool()>& ready, const QString& what) {
        while (!ready()) {
            if (compositor_.state() != QProcess::Running) {
                return Fail(QStringLiteral("the compositor ended while waiting for ") + what);
            }
            if (timer.elapsed() > msecs) {
                return Fail(QStringLiteral("timed out waiting for ") + what);
            }
            QThread::msleep(50);
        }
        return true;
    };

    if (!StartTool(compositor_, QStringLiteral("sway"), {QStringLiteral("-c"), config},
                   QStringLiteral("sway.log"))) {
        return false;
    }
    const bool hasSocket = waitFor(
        [this] {
            // The member is set as a side effect of the check, and from here on ToolEnvironment
            // and ClientEnvironment use it.
            waylandDisplay_ = SocketIn(runtime_);
            return !waylandDisplay_.isEmpty();
        },
        QStringLiteral("the compositor's socket"));
    if (!hasSocket) {
        return false;
    }
    const bool hasOutput = waitFor(
        [this] {
            bool ok = false;
            const QByteArray json = RunTool(
                QStringLiteral("swaymsg"),
                {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_outputs")}, &ok);
            for (const QJsonValue& output : QJsonDocument::fromJson(json).array()) {
                // Sway reports the rectangle in layout units, after scaling: an output of
                // 1920x1080 at scale 2 is ready when its rectangle measures 960x540. A failed
                // swaymsg gives an empty array and so simply another round.
                if (output.toObject().value(QStringLiteral("active")).toBool() &&
                    RectOf(output.toObject().value(QStringLiteral("rect"))).size() ==
                        outputSize_ / scale_) {
                    return true;
                }
            }
            return false;
        },
        QStringLiteral("an output of the wanted size"));
    // The host's window is found by the output's name in its title, so it can be sized only once
    // the output exists.
    if (!hasOutput || (kind_ == Kind::Unpluggable && !Outputs().isEmpty() &&
                       !FitHostWindow(Outputs().constFirst().name, outputSize_))) {
        return false;
    }

    const QString vncSocket = runtime_ + QStringLiteral("/vnc.sock");
    if (!StartTool(vnc_, QStringLiteral("wayvnc"), {QStringLiteral("-u"), vncSocket},
                   QStringLiteral("wayvnc.log"))) {
        return false;
    }
    // What is left of the limit, but at least a second: with 10000 ms allowed and 9800 used, the
    // connection still gets 1000 and not 200.
    const int left = std::max(1000, msecs - static_cast<int>(timer.elapsed()));
    if (!rfb_.Connect(vncSocket, left)) {
        return Fail(QStringLiteral("input: ") + rfb_.Error());
    }
    // Compared with the size before scaling, so pointer positions sent over this connection count
    // device pixels, not layout units.
    if (rfb_.ScreenSize() != outputSize_) {
        return Fail(QStringLiteral("the VNC server shows %1x%2")
                        .arg(rfb_.ScreenSize().width())
                        .arg(rfb_.ScreenSize().height()));
    }
    return true;
}

// Goes against the order of the start, so that no process loses the compositor it is a client of
// while it shuts down. Each gets three seconds to end by itself before it is killed. Processes
// that do not run are skipped, so a second call, as from the destructor after an explicit Stop,
// does no harm.
void WaylandSession::Stop() {
    rfb_.Disconnect();
    for (QProcess* process : {&vnc_, &compositor_, &host_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
}

// Useful only after Start, which finds the display name.
QStringList WaylandSession::ClientEnvironment() const {
    return {QStringLiteral("QT_QPA_PLATFORM=wayland"),
            QStringLiteral("WAYLAND_DISPLAY=") + waylandDisplay_,
            QStringLiteral("XDG_RUNTIME_DIR=") + runtime_, QStringLiteral("HOME=") + home_,
            // No X server to fall back to.
            QStringLiteral("DISPLAY=")};
}

// The first entry of command is the program, the rest its arguments. The client runs as the same
// user as the tools and dies with the test likewise, but its output channels stay as the caller
// set them on process. error_ is left alone, so a caller reports a failure itself.
bool WaylandSession::StartClient(QProcess& process, const QStringList& command) const {
    QStringList args;
    if (ClientsRunAsNobody()) {
        args << QStringLiteral("--reuid=65534") << QStringLiteral("--regid=65534")
             << QStringLiteral("--clear-groups");
    }
    args << QStringLiteral("--pdeathsig") << QStringLiteral("SIGKILL") << command;
    QStringList env = ClientEnvironment();
    // The environment set below replaces the inherited one, so what the client needs from the test
    // must be copied by name: PATH, by which setpriv finds the program, and the sanitizers'
    // options.
    for (const char* name : {"PATH", "LSAN_OPTIONS", "UBSAN_OPTIONS", "ASAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(name)) {
            env << QLatin1String(name) + u'=' + qEnvironmentVariable(name);
        }
    }
    process.setEnvironment(env);
    process.start(QStringLiteral("setpriv"), args);
    return process.waitForStarted(10000);
}

// Sway takes the title as a regular expression while FindView compares it literally, so it must be
// free of pattern characters to mean the same window in both.
bool WaylandSession::Float(const QString& title, const QRect& place, int msecs) {
    if (!Command({QStringLiteral("[title=\"%1\"]").arg(title),
                  QStringLiteral("floating enable, resize set %1 %2, move position %3 %4")
                      .arg(place.width())
                      .arg(place.height())
                      .arg(place.x())
                      .arg(place.y())})) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Sway's acceptance of the command does not mean the window has its new size yet, so the tree
    // is asked until the whole rectangle matches, in layout units.
    while (FindView(title).rect != place) {
        if (timer.elapsed() > msecs) {
            return Fail(QStringLiteral("the window \"%1\" did not come to its place").arg(title));
        }
        QThread::msleep(50);
    }
    return true;
}

// Without an output name grim captures the whole layout. A failed run or an unreadable picture
// gives a null image.
QImage WaylandSession::Screenshot(const QString& output) {
    bool ok = false;
    QStringList args{QStringLiteral("-t"), QStringLiteral("ppm")};
    if (!output.isEmpty()) {
        args << QStringLiteral("-o") << output;
    }
    args << QStringLiteral("-");
    const QByteArray ppm = RunTool(QStringLiteral("grim"), args, &ok);
    QImage image;
    if (!ok || !image.loadFromData(ppm, "PPM")) {
        return {};
    }
    // One fixed format lets callers compare pixels whatever format the loader chose.
    return image.convertToFormat(QImage::Format_RGB32);
}

// A failed query gives an empty list. Inactive outputs are listed too, so callers that need a live
// one check active.
QList<WaylandSession::Output> WaylandSession::Outputs() {
    bool ok = false;
    const QByteArray json =
        RunTool(QStringLiteral("swaymsg"),
                {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_outputs")}, &ok);
    QList<Output> outputs;
    for (const QJsonValue& value : QJsonDocument::fromJson(json).array()) {
        const QJsonObject o = value.toObject();
        outputs.append({o.value(QStringLiteral("name")).toString(),
                        RectOf(o.value(QStringLiteral("rect"))),
                        o.value(QStringLiteral("scale")).toDouble(1),
                        o.value(QStringLiteral("active")).toBool()});
    }
    return outputs;
}

// swaymsg joins its arguments with spaces into one command, so a criterion and its command may be
// passed as separate entries. Its exit status tells whether Sway accepted the command.
bool WaylandSession::Command(const QStringList& args) {
    bool ok = false;
    RunTool(QStringLiteral("swaymsg"), args, &ok);
    return ok;
}

// create_output does not tell the new output's name, so it is found by comparison: with HEADLESS-1
// listed before and HEADLESS-1 and HEADLESS-2 after, the new one is HEADLESS-2. One clock covers
// both the wait for the name and the wait for the place.
QString WaylandSession::AddOutput(QSize size, QPoint position, int scale, int msecs) {
    QStringList before;
    for (const Output& output : Outputs()) {
        before << output.name;
    }
    if (!Command({QStringLiteral("create_output")})) {
        return {};
    }
    QElapsedTimer timer;
    timer.start();
    QString name;
    while (name.isEmpty() && timer.elapsed() < msecs) {
        for (const Output& output : Outputs()) {
            if (!before.contains(output.name)) {
                name = output.name;
            }
        }
        QThread::msleep(50);
    }
    if (name.isEmpty()) {
        error_ = QStringLiteral("no new output");
        return {};
    }
    if (kind_ == Kind::Unpluggable && !FitHostWindow(name, size)) {
        return {};
    }
    if (!Command({QStringLiteral("output"), name, QStringLiteral("resolution"),
                  QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                  QStringLiteral("position"), QString::number(position.x()),
                  QString::number(position.y()), QStringLiteral("scale"),
                  QString::number(scale)})) {
        return {};
    }
    // size counts device pixels and position layout units: 1920x1080 at scale 2 placed at 1920,0
    // must be reported as 960x540 at 1920,0.
    const QRect wanted(position, size / scale);
    while (timer.elapsed() < msecs) {
        for (const Output& output : Outputs()) {
            if (output.name == name && output.active && output.rect == wanted) {
                return name;
            }
        }
        QThread::msleep(50);
    }
    error_ = QStringLiteral("the new output %1 did not take its place").arg(name);
    return {};
}

bool WaylandSession::FitHostWindow(const QString& output, QSize size) {
    // The host keeps a floating window at the size it first had, and says so again whenever it
    // configures the window (as when another window closes), which would resize the output.
    bool ok = false;
    // The anchors keep the match to one window: without the closing one, the pattern for WL-1
    // would also fit WL-10.
    RunTool(QStringLiteral("swaymsg"),
            {QStringLiteral("[title=\"^wlroots - %1$\"]").arg(output),
             QStringLiteral("resize set width %1 px height %2 px")
                 .arg(size.width())
                 .arg(size.height())},
            &ok, Of::Host);
    return ok || Fail(QStringLiteral("cannot size the host's window of ") + output);
}

// Works only for the unpluggable kind, whose outputs are windows on the host.
bool WaylandSession::RemoveOutput(const QString& name, int msecs) {
    if (kind_ != Kind::Unpluggable) {
        return Fail(QStringLiteral("a headless output cannot be taken away"));
    }
    // The host shows the output as a window of that title; asked to close, the session's
    // compositor destroys the output.
    bool ok = false;
    RunTool(QStringLiteral("swaymsg"),
            {QStringLiteral("[title=\"^wlroots - %1$\"]").arg(name), QStringLiteral("kill")}, &ok,
            Of::Host);
    if (!ok) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // The kill command only asks the window to close, so success is read from the session's own
    // list of outputs.
    while (timer.elapsed() < msecs) {
        const QList<Output> outputs = Outputs();
        if (std::none_of(outputs.begin(), outputs.end(),
                         [&](const Output& output) { return output.name == name; })) {
            return true;
        }
        QThread::msleep(50);
    }
    return Fail(QStringLiteral("the output %1 is still there").arg(name));
}

// Moves the one input connection to a server that captures the named output. If the new server or
// connection fails, the session is left without input.
bool WaylandSession::InputOn(const QString& output, int msecs) {
    rfb_.Disconnect();
    // The same QProcess is used again for the new server, and it can start a program only when the
    // former one has ended.
    if (vnc_.state() != QProcess::NotRunning) {
        vnc_.terminate();
        if (!vnc_.waitForFinished(3000)) {
            vnc_.kill();
            vnc_.waitForFinished(3000);
        }
    }
    const QString vncSocket = runtime_ + QStringLiteral("/vnc-%1.sock").arg(output);
    // A server that ran on this output before leaves its socket behind.
    QFile::remove(vncSocket);
    if (!StartTool(vnc_, QStringLiteral("wayvnc"),
                   {QStringLiteral("-o"), output, QStringLiteral("-u"), vncSocket},
                   QStringLiteral("wayvnc-%1.log").arg(output))) {
        return false;
    }
    if (!rfb_.Connect(vncSocket, msecs)) {
        return Fail(QStringLiteral("input: ") + rfb_.Error());
    }
    return true;
}

QList<WaylandSession::View> WaylandSession::Views() {
    bool ok = false;
    const QByteArray json =
        RunTool(QStringLiteral("swaymsg"),
                {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")}, &ok);
    QList<View> views;
    if (ok) {
        CollectViews(QJsonDocument::fromJson(json).object(), views);
    }
    return views;
}

// Asks for a fresh tree at each call. Of several windows with the title it returns the first in
// tree order; with none, a default View, as also when the query fails.
WaylandSession::View WaylandSession::FindView(const QString& title) {
    for (const View& view : Views()) {
        if (view.title == title) {
            return view;
        }
    }
    return {};
}

// The host's log is added only for the unpluggable kind, as the others never start a host.
QString WaylandSession::Logs() const {
    const QString host = kind_ == Kind::Unpluggable
                             ? QStringLiteral("--- host.log (end)\n") +
                                   Tail(base_.filePath(QStringLiteral("host.log")), 1000)
                             : QString();
    return host + QStringLiteral("--- sway.log (end)\n") +
           Tail(base_.filePath(QStringLiteral("sway.log")), 2000) +
           QStringLiteral("--- wayvnc.log (end)\n") +
           Tail(base_.filePath(QStringLiteral("wayvnc.log")), 2000);
}
