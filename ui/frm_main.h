#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "commands/menu_commands.h"
#include "commands/menu_port.h"
#include "platform/surface/picture_box.h"
#include "platform/surface/surface.h"
#include "scene/main_port.h"
#include "scene/main_scene.h"
#include "ui/frame_clock.h"
#include "ui/presenter.h"

class ClickLabel;
class QScreen;
class RandomSource;

// The shows on the screens other than the primary one, as the primary screen's window sees them:
// its snowfall loop frames them before each event step, and its commands reach them.
class OtherScreens {
  public:
    // One step of the loop for every screen but the primary one: a frame of each scene, and any
    // window whose screen changed size or scale made anew there.
    virtual void Frame() = 0;
    // "清除屏幕" on every other screen.
    virtual void Clear() = 0;
    // "切换画面" on every other screen: cleared, and that ground picture painted.
    virtual void ShowGround(int32_t picIndex) = 0;
    // The show ends: every other window closes.
    virtual void Close() = 0;
    // Every window of the show, the primary one first.
    virtual QList<QWidget*> Windows() = 0;

  protected:
    ~OtherScreens() = default;
};

// The main window: a borderless window over the whole screen whose client area is the drawing
// surface, with the menu bar across the top, the hidden picture boxes and the two timers. Its
// events go to the scene's and the menu commands' handlers; the window itself only keeps the
// design, paces the frames and presents the surface.
class FrmMain : public QWidget, public MainPort, public MenuPort {
    Q_OBJECT
  public:
    // Frames of snow per second.
    static constexpr int kFramesPerSecond = 100;

    // geometry: the screen area to cover; empty means the whole primary screen. random: the
    // random source (the window's own clock-seeded one when null).
    explicit FrmMain(QRect geometry = QRect(), RandomSource* random = nullptr);
    // The show on another screen than the primary one: a window over that screen with a surface,
    // a scene and a table of flakes of its own, without the menu bar, the clock and the greeting.
    // Its ground pictures and its random numbers are the primary window's.
    FrmMain(QScreen* screen, FrmMain& primary);
    ~FrmMain() override;

    // The primary screen's window: the shows on the other screens, which its loop frames and
    // its commands reach.
    void SetOtherScreens(OtherScreens* others) { others_ = others; }
    bool IsPrimary() const { return primary_ == nullptr; }
    // Puts the window over that screen; the scene starts again there once the window has the
    // screen's size (StartAgainIfMoved).
    void CoverScreen(QScreen* screen);
    // When the window's size or scale is no longer the one its surface was made for (its
    // screen changed size or scale, or it moved to another screen): the way to the screen and
    // the surface are made anew at the new size and the scene starts again there as at start-up.
    // True when it did.
    bool StartAgainIfMoved();
    // Another screen's window, in the main window's loop: one frame of its scene, presented;
    // "清除屏幕"; "切换画面" to that picture.
    void OtherScreenFrame();
    void OtherScreenClear();
    void OtherScreenGround(int32_t picIndex);

    // Loads the window: raises the scene's Form_Load. Timer1 starts counting only once it has
    // returned, so its first tick never comes inside a message box that start-up shows.
    void Load();
    // Shows the window and raises its first activation.
    void ShowAndActivate();

    MainScene& Scene() { return *scene_; }
    RandomSource& Random() { return *random_; }
    commands::MenuCommands& Commands() { return commands_; }
    Surface& surface() { return surface_; }
    QWidget* picMenu() const { return picMenu_; }
    ClickLabel* Label(const QString& name) const;
    QTimer& Timer1() { return timer1_; }
    QTimer& Timer2() { return timer2_; }
    int FramesDrawn() const { return frameClock_.Frames(); }

    // MainPort
    void SetTimer1Enabled(bool enabled) override;
    void DoEvents() override;
    QString FilesFolder() const override;
    void ReportFailure(const QString& description) override;
    void Maximize() override;
    int WindowWidthTwips() const override;
    void SetMenuTop(int top) override;
    void SetMenuWidth(int width) override;
    int MenuWidth() const override;
    int InfoLeft() const override;
    void SetInfoLeft(int left) override;
    int InfoWidth() const override;
    void SetInfoCaption(const QString& caption) override;
    int VelloraLeft() const override;
    void SetVelloraLeft(int left) override;
    int VelloraWidth() const override;
    PictureBox* picBK(int index) override;

    // MenuPort
    QWidget* Window() override { return this; }
    QList<QWidget*> ShowWindows() override;
    PictureBox& picTemp() override { return picTemp_; }
    void SetTimeCaption(const QString& caption) override;
    void ShowSettingsDialog() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Init(QScreen* screen, QRect geometry, FlakeTable& flakes);
    // The surface's size for the window as it is now; remembers what it was made for.
    QSize SurfaceSizeNow();
    void BuildMenuBar();
    // A label of the menu bar at its design rectangle (twips); the handler runs on a click.
    template <typename Handler>
    ClickLabel* AddLabel(const char* name, const QString& caption, QRect twipsRect, QRgb color,
                         Qt::Alignment alignment, bool autoSize, bool hand, Handler handler);
    // Runs a handler that may draw on the surface, then presents what it drew.
    template <typename Handler>
    void DrawThenPresent(Handler handler);

    Surface surface_;
    std::unique_ptr<RandomSource> ownRandom_;
    RandomSource* random_ = nullptr;
    // Another screen's window: the primary one, and the flakes of its own.
    FrmMain* primary_ = nullptr;
    std::unique_ptr<FlakeTable> ownFlakes_;
    OtherScreens* others_ = nullptr;
    // The window's size and scale its surface was made for.
    QSize madeForSize_;
    double madeForRatio_ = 0;
    std::unique_ptr<MainScene> scene_;
    commands::MenuCommands commands_{*this};

    QWidget* picMenu_ = nullptr;
    ClickLabel* lblVellora_ = nullptr;
    ClickLabel* lblInfo_ = nullptr;
    ClickLabel* lblTime_ = nullptr;
    std::array<PictureBox, 3> picBK_;
    PictureBox picTemp_;
    QTimer timer1_;
    QTimer timer2_;

    bool loading_ = false;
    bool timer1Wanted_ = false;

    FrameClock frameClock_{kFramesPerSecond};
    std::unique_ptr<Presenter> presenter_;
};
