#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "support/rfb_client.h"

// A private Wayland desktop for one test: a headless wlroots compositor (sway) with one output of
// a fixed size and nothing else on it (no bar, no wallpaper, no cursor while the pointer rests),
// a VNC server (wayvnc) that turns RFB pointer and key messages into Wayland input, screenshots
// with grim and the compositor's list of windows.
//
// Headless outputs cannot be taken away again (sway 1.7 fails to disable them). A nested session
// runs the compositor as a client of a second, headless one, which shows each output as a window
// of its own: closing that window unplugs the output, as pulling a monitor's cable does.
//
// The compositor refuses to run as root, so when the tests run as root it, its helpers and the
// program under test run as the unprivileged user nobody, in a runtime folder of their own. Every
// process it starts dies with the test process, however that ends.
class WaylandSession {
  public:
    // A window as the compositor shows it.
    struct View {
        QString title;
        QString appId;
        QString shell;  // "xdg_shell" for a native Wayland window
        qint64 pid = 0;
        QRect rect;  // on the output, in logical pixels (output pixels at a scale of 1)
        bool fullscreen = false;
        bool floating = false;
        bool focused = false;
    };

    // An output as the compositor lays it out.
    struct Output {
        QString name;
        QRect rect;  // in logical pixels
        double scale = 1;
        bool active = false;
    };

    enum class Kind { Headless, Unpluggable };

    // outputSize: in the output's pixels; scale: the output's scale, by which the compositor
    // lays out windows and takes positions in that many times fewer (logical) pixels. kind:
    // Unpluggable for a nested session, whose outputs RemoveOutput can take away.
    explicit WaylandSession(QSize outputSize, int scale = 1, Kind kind = Kind::Headless);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // Starts the compositor and the VNC server and connects the input; false with Error() when
    // one of them does not come up in time.
    bool Start(int msecs);
    void Stop();
    QString Error() const { return error_; }

    // Whether clients run as nobody (the tests run as root).
    static bool ClientsRunAsNobody();
    // The environment a Wayland client of this desktop needs, as NAME=value lines.
    QStringList ClientEnvironment() const;
    // Starts a client of this desktop (program and arguments) as its user, with that environment,
    // the caller's PATH and sanitizer settings; it dies with the test.
    bool StartClient(QProcess& process, const QStringList& command) const;
    // Makes the window of that title float at that place (logical pixels), and waits until the
    // compositor has it there; false with Error() when it does not.
    bool Float(const QString& title, const QRect& place, int msecs);
    // The compositor's IPC socket, as $SWAYSOCK names it to its clients.
    QString IpcSocket() const { return runtime_ + QStringLiteral("/sway.sock"); }

    // The whole output as the compositor shows it, in output pixels; a null image when grim fails.
    // With a name, that output alone.
    QImage Screenshot(const QString& output = {});
    // The outputs, in the compositor's order.
    QList<Output> Outputs();
    // Runs swaymsg with those arguments (a command, say "output HEADLESS-1 scale 2"); false with
    // Error() when it fails.
    bool Command(const QStringList& args);
    // Adds an output of that size (in its pixels) at that place in the layout (in logical
    // pixels) and scale, and waits until the compositor shows it; its name, or empty with
    // Error() when it did not come.
    QString AddOutput(QSize size, QPoint position, int scale, int msecs);
    // Takes the output away, as unplugging a monitor does, and waits until the compositor no
    // longer has it; false with Error() when it cannot (a session that is not Unpluggable).
    bool RemoveOutput(const QString& name, int msecs);
    // Input goes to that output from now on (the VNC server shows that one); false with Error()
    // when the server does not come up on it.
    bool InputOn(const QString& output, int msecs);
    // The windows on the output, topmost last.
    QList<View> Views();
    // The first window with that title; an empty View when there is none.
    View FindView(const QString& title);
    // Synthetic input, through the VNC server.
    RfbClient& Input() { return rfb_; }

    // The ends of the compositor's and the VNC server's logs, for failure messages.
    QString Logs() const;

  private:
    // Which compositor a tool talks to: the session's own, or the one a nested session runs in.
    enum class Of { Session, Host };

    QStringList AsSessionUser(const QString& program, const QStringList& args) const;
    QProcessEnvironment ToolEnvironment(Of of = Of::Session) const;
    bool StartTool(QProcess& process, const QString& program, const QStringList& args,
                   const QString& logName, Of of = Of::Session);
    QByteArray RunTool(const QString& program, const QStringList& args, bool* ok,
                       Of of = Of::Session);
    // Starts the headless compositor a nested session runs in.
    bool StartHost(int msecs);
    // Gives the host's window of a nested session's output that size, the output's own.
    bool FitHostWindow(const QString& output, QSize size);
    bool WriteConfig(const QString& path, const QString& text);
    bool Fail(const QString& why);

    QSize outputSize_;
    int scale_ = 1;
    Kind kind_ = Kind::Headless;
    QTemporaryDir base_;
    QString runtime_;
    QString home_;
    QString waylandDisplay_;
    // A nested session's host: its runtime folder, its socket (a whole path) and its compositor.
    QString hostRuntime_;
    QString hostDisplay_;
    QProcess host_;
    QProcess compositor_;
    QProcess vnc_;
    RfbClient rfb_;
    QString error_;
};
