#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// Runs the real program from a program folder of its own (a copy of the built executable plus
// whatever files a test puts there), drives it with synthetic X input and reads the screen.
class ProgramUnderTest {
  public:
    // withDefaults: the program folder starts with the shipped config.ini and snowtemp.bmp.
    // parent: the folder the program folder is made in (a small disk, say); the system's
    // temporary folder when empty.
    explicit ProgramUnderTest(bool withDefaults = true, const QString& parent = {});
    ~ProgramUnderTest();

    QString Folder() const { return dir_.path(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }
    void WriteFile(const QString& name, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& name) const;
    void RemoveFile(const QString& name) const;
    // The snapshots in the program folder ("Snow<date> <time>.bmp"), by name.
    QStringList Snapshots() const;
    // The moment a snapshot's file name gives; invalid when the name is not a snapshot's.
    static QDateTime SnapshotTime(const QString& fileName);

    // Starts the program; with waitForWindow, returns once its window is on the screen.
    // extraEnvironment's NAME=value lines take the place of the test's own values.
    bool Start(bool waitForWindow = true, const QStringList& extraEnvironment = {});
    // Runs the program as the unprivileged user nobody (with setpriv), so that a folder that is
    // not writable for others really cannot be written, even when the tests run as root.
    void SetRunAsNobody(bool nobody) { asNobody_ = nobody; }
    // The program's command-line arguments (none unless set), for the next Start.
    void SetArguments(const QStringList& arguments) { arguments_ = arguments; }
    // Runs the program file of this folder once more with those arguments (--quit, say) and
    // returns its exit code, -1 when it did not end within msecs; its standard error goes into
    // *errors when given.
    int RunAgain(const QStringList& arguments, int msecs, QString* errors = nullptr) const;
    // Takes away every write permission of others from the program folder (the program then
    // cannot write it when run as nobody).
    void MakeFolderReadOnlyForProgram() const;
    // Lets the program write the folder and its files when it runs as nobody.
    void MakeFolderWritableForProgram() const;
    // Keeps what the program writes on its standard error (it still shows in the test's log);
    // call before Start.
    void CaptureErrors();
    // The program's standard error so far, when captured.
    QString Errors();
    QProcess& Process() { return *process_; }
    // Captures the standard error (before Start) and has the program report the texts of its
    // message boxes there (DRIFTMERE_REPORT_MESSAGES=1).
    void CaptureMessages();
    // The message box texts reported so far.
    QStringList Messages();
    // Peak resident memory of the running program (VmHWM), in kB; 0 when it cannot be read.
    qint64 PeakMemoryKb() const { return MemoryKb("VmHWM"); }
    // Its resident memory now (VmRSS).
    qint64 ResidentMemoryKb() const { return MemoryKb("VmRSS"); }
    // A field of the running program's /proc status, in kB.
    qint64 MemoryKb(const QByteArray& field) const;
    bool WaitForExit(int msecs);
    void Kill();

    // The whole screen as it is shown now.
    static QImage GrabScreen();
    // Synthetic input through the XTest extension.
    static bool Click(QPoint at, int button = 1);
    static bool Stroke(const QList<QPoint>& points, int button = 1);
    static bool Key(const QString& keys);
    static bool Type(const QString& text);
    // A window manager's close request to the window named "Snow".
    static bool RequestClose(const QString& windowName = QStringLiteral("Snow"));
    // Waits until a top-level window with that name is mapped.
    static bool WaitForWindow(const QString& windowName, int msecs);
    // Closes the program's message box ("提示") with Return, as a user would; true once it is
    // gone. The box takes the keyboard a moment after it appears, so a key that came too early
    // is given again.
    static bool CloseMessageBox();
    // Waits until no top-level window with that name is shown any more.
    static bool WaitForWindowGone(const QString& windowName, int msecs);
    // The X id of the first shown top-level window with that name; empty when there is none.
    static QString WindowId(const QString& windowName);
    // The place of the first shown top-level window with that name (its client area on the
    // screen, inside any frame a window manager put around it); an empty rectangle when there is
    // none.
    static QRect WindowGeometry(const QString& windowName);
    // The places of every shown top-level window with that name, as WindowGeometry gives them.
    static QList<QRect> WindowGeometries(const QString& windowName);

    // Polls the screen until the predicate holds for it or the time is up.
    static bool ScreenBecomes(const std::function<bool(const QImage&)>& holds, int msecs);
    // Waits until the show runs on a 1024x768 screen: the menu bar's red "退出" drawn and flakes
    // falling below it (two looks differ in their white pixels).
    static bool WaitForSnowfall(int msecs = 20000);
    // Draws a green stroke across the screen (x 100 to 900) at row 200, above the greeting; true
    // once it shows and snow has settled on it, else *failure names the step that failed.
    static bool StrokeGathersSnow(QString* failure);

    // The row just above a window's top edge (its frame's, where it has one), less two pixels
    // at each corner: where snow that settles on the window lies.
    static QRect RowAbove(const QRect& frame) {
        return QRect(frame.left() + 4, frame.top() - 1, frame.width() - 8, 1);
    }
    // Counts the pixels of the given colour in a rectangle of an image.
    static int CountColor(const QImage& image, QRect area, QRgb color);
    // Counts the pixels of the area that have that colour in every one of the pictures: snow that
    // lies still, say, where falling flakes move on between two looks.
    static int StillColor(const QList<QImage>& looks, QRect area, QRgb color);
    // The share of the area's pixels that have that colour, from 0 to 1.
    static double ColorShare(const QImage& image, QRect area, QRgb color);
    // The smallest rectangle that holds every pixel of that colour in the area; empty if none.
    static QRect ColorBounds(const QImage& image, QRect area, QRgb color);
    // Counts the pixels of the area whose colours differ between two pictures.
    static int Differences(const QImage& a, const QImage& b, QRect area);
    // Where two pictures of one size differ: how many pixels and the first with both colours;
    // empty when they are alike.
    static QString Mismatch(const QImage& a, const QImage& b);
    // The picture with white, the colour of snow, painted black: two pictures of a still scene
    // then match however the snow fell.
    static QImage WithoutSnow(const QImage& image);

  private:
    static bool Xdotool(const QStringList& args);
    // Points the leak checker's suppressions at a copy the program run as nobody can read.
    void ReachLeakSuppressions(QStringList& env) const;
    QTemporaryDir dir_;
    QTemporaryDir runtime_;
    std::unique_ptr<QProcess> process_;
    bool asNobody_ = false;
    QStringList arguments_;
    bool captureMessages_ = false;
    QByteArray errors_;
};

// Keeps the screens a test looked at, to show what it saw when it fails: the pictures are written
// into a folder of their own only if the test fails, and that folder stays.
class Evidence {
  public:
    Evidence() = default;
    ~Evidence();
    Evidence(const Evidence&) = delete;
    Evidence& operator=(const Evidence&) = delete;

    // Notes the picture under that name and returns where it will be, for failure messages.
    QString Keep(const QImage& picture, const QString& name);
    // Writes the pictures noted so far when the current test function failed, and forgets them.
    // The destructor does it too; a test object that keeps one for all its functions calls it
    // from its cleanup() slot, where the test function's result is known.
    void Settle();

  private:
    QTemporaryDir dir_;
    QList<QPair<QString, QImage>> pictures_;
};

// Asks pred() every 200 ms, handling events in between, until it holds or msecs have passed;
// returns its last answer.
template <typename Pred>
bool Eventually(Pred pred, int msecs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msecs) {
        if (pred()) {
            return true;
        }
        QTest::qWait(200);
    }
    return pred();
}
