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
class RandomSource;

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
    ~FrmMain() override;

    // Loads the window: raises the scene's Form_Load. Timer1 starts counting only once it has
    // returned, so its first tick never comes inside a message box that start-up shows.
    void Load();
    // Shows the window and raises its first activation.
    void ShowAndActivate();

    MainScene& Scene() { return *scene_; }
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
