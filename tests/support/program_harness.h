#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

// Runs the real program from a program folder of its own (a copy of the built executable plus
// whatever files a test puts there), drives it with synthetic X input and reads the screen.
class ProgramUnderTest {
  public:
    // withDefaults: the program folder starts with the shipped config.ini and snowtemp.bmp.
    explicit ProgramUnderTest(bool withDefaults = true);
    ~ProgramUnderTest();

    QString Folder() const { return dir_.path(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }
    void WriteFile(const QString& name, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& name) const;
    void RemoveFile(const QString& name) const;

    // Starts the program; with waitForWindow, returns once its window is on the screen.
    bool Start(bool waitForWindow = true, const QStringList& extraEnvironment = {});
    // Runs the program as the unprivileged user nobody (with setpriv), so that a folder that is
    // not writable for others really cannot be written, even when the tests run as root.
    void SetRunAsNobody(bool nobody) { asNobody_ = nobody; }
    // Takes away every write permission of others from the program folder (the program then
    // cannot write it when run as nobody).
    void MakeFolderReadOnlyForProgram() const;
    QProcess& Process() { return *process_; }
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
    // Waits until no top-level window with that name is shown any more.
    static bool WaitForWindowGone(const QString& windowName, int msecs);
    // The place of the first shown top-level window with that name (its client area, as X
    // reports it); an empty rectangle when there is none.
    static QRect WindowGeometry(const QString& windowName);

    // Counts the pixels of the given colour in a rectangle of an image.
    static int CountColor(const QImage& image, QRect area, QRgb color);

  private:
    static bool Xdotool(const QStringList& args);
    QTemporaryDir dir_;
    QTemporaryDir runtime_;
    std::unique_ptr<QProcess> process_;
    bool asNobody_ = false;
};
