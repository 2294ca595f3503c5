#pragma once

#include <QRect>
#include <QWidget>
#include <memory>

#include "platform/surface/picture_box.h"
#include "platform/surface/surface.h"
#include "scene/scene_port.h"
#include "scene/snow_scene.h"
#include "ui/scene_window/presenter.h"

class GroundPictures;
class QScreen;
class QWindow;
class RandomSource;

// One screen's window of the scene: a borderless window whose client area is the drawing surface
// of a scene of its own (its own flakes), shown through a presenter, over the ground pictures it
// shares with the program's other windows. It starts its scene again when its size or scale
// changes. It knows nothing of other screens, of the menu bar or of the loop that frames it.
class SceneWindow : public QWidget, public ScenePort {
    Q_OBJECT
  public:
    struct Options {
        // Where the window lies, in logical pixels (in the other program's window, when it has
        // one); the screen it is on, where that is known.
        QRect geometry;
        QScreen* screen = nullptr;
        // Flags of a window that stands on its own.
        Qt::WindowFlags flags = Qt::FramelessWindowHint;
        // The native window of another program to lie in and fill (xscreensaver's window,
        // Windows' preview); 0 for none. There the window takes no input at all.
        quintptr foreignParent = 0;
        // Where config.ini and snowtemp.bmp are.
        QString filesFolder;
        // Failures are shown in a message box; otherwise the scene goes on in silence.
        bool reportFailures = true;
        // Presses and moves of the mouse draw with the pen.
        bool pen = false;
        // Asks a window manager to keep the window full-screen over its screen.
        bool fullScreen = false;
        // A layer over the user's desktop: see-through where the scene is black, above the
        // other windows, and letting every click through (MakeOverlayWindow).
        bool overDesktop = false;
        // The ground picture is painted along the bottom (SetGroundShown).
        bool ground = true;
        // The least time between two presents; 0: the display's refresh interval.
        int presentIntervalMs = 0;
        // The way to the screen, where it is not the platform's own: a surface of that way's
        // own (a Wayland layer surface), not this window, which is then never shown.
        Presenter::PathMaker presentPath;
    };

    // The ground picture that invites the user to draw with the mouse.
    static constexpr int kDrawingInvitation = 2;

    SceneWindow(const Options& options, GroundPictures& grounds, RandomSource& random);
    ~SceneWindow() override;

    // The program's first scene on this window: start-up (SnowScene::Start), then the window
    // asked to stay full-screen.
    void Start(bool greeting);
    // Another screen's scene, as the first one left its start-up: the given ground picture.
    void StartLike(int32_t groundIndex, bool greeting);
    // Shows the window and paints the ground picture along the bottom, as its first activation.
    void ShowAndPaintGround();
    // One frame of the snowfall, then its pixels on their way to the screen; nextFrameMs: when
    // the next one comes. A window whose size or scale changed first starts its scene again.
    void Frame(int nextFrameMs);
    // "清除屏幕".
    void Clear();
    // "切换画面" where the switch is remembered: the next picture, written to config.ini.
    void SwitchGround();
    // "切换画面" on another screen: cleared, and that ground picture painted.
    void ShowGround(int32_t index);
    // Paints the ground picture again (the window taken over again after a dialog).
    void PaintGround();

    // Puts the window over that screen; the scene starts again there once the window has the
    // screen's size (StartAgainIfMoved).
    void CoverScreen(QScreen* screen);
    // When the window's size or scale is no longer the one its surface was made for, the way to
    // the screen and the surface are made anew at the new size and the scene starts again there
    // as at start-up. True when it did.
    bool StartAgainIfMoved();
    // Whether the greeting is printed when the scene starts again; a change starts it again now.
    void SetGreeting(bool greeting);
    // Whether the ground picture is painted along the bottom (on from the start); a change
    // clears the scene and paints the ground again, or none.
    void SetGroundShown(bool shown);
    bool GroundShown() const { return groundShown_; }
    // A paused window is hidden and its snowfall stands still until it goes on again, where it
    // left off.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // Whether the window is a see-through layer over the desktop (false where the system could
    // not make it one).
    bool SeeThrough() const { return seeThrough_; }
    // A child along the window's top that lies over the surface while it is shown (the menu
    // bar): what it covers is never presented from the surface. Hidden and empty until an add-on
    // fills it, so that the presenter, made once, knows it from the start.
    QWidget& Cover() { return *cover_; }

    SnowScene& Scene() { return scene_; }
    Surface& surface() { return surface_; }

    // ScenePort. Without the pen, the drawing invitation's box is the first picture's.
    QString FilesFolder() const override { return filesFolder_; }
    void ReportFailure(const QString& description) override;
    PictureBox* GroundPicture(int index) override;

  signals:
    // The user or the window manager asked the window to close.
    void CloseRequested();
    // The scene started again at a new size or scale.
    void StartedAgain();

  protected:
    // Runs a handler that may draw on the surface, then presents what it drew.
    template <typename Handler>
    void DrawThenPresent(Handler handler) {
        handler();
        RequestPresent();
    }
    void RequestPresent();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Asks a window manager, where there is one, to keep the window full-screen.
    void KeepFullScreen();
    // The way to the screen, for the window's scale as it is now.
    void MakePresenter();
    // Sizes the surface for the window's size and scale now, and remembers them.
    void SizeSurface();

    Surface surface_;
    FlakeTable flakes_{};
    SnowScene scene_;
    GroundPictures& grounds_;
    QString filesFolder_;
    bool reportFailures_;
    bool pen_;
    bool fullScreen_;
    bool greeting_ = false;
    bool overDesktop_;
    bool seeThrough_ = false;
    bool groundShown_;
    bool paused_ = false;
    int presentIntervalMs_;
    Presenter::PathMaker presentPath_;
    bool ownSurface_;
    // Stands in for the ground picture while it is not shown: an empty box paints nothing.
    PictureBox noGround_;
    QWidget* cover_ = nullptr;
    std::unique_ptr<QWindow> foreignParent_;
    // The window's size and scale its surface was made for.
    QSize madeForSize_;
    double madeForRatio_ = 0;
    std::unique_ptr<Presenter> presenter_;
};
