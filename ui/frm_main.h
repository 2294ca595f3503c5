#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "scene/main_port.h"
#include "scene/main_scene.h"
#include "ui/picture_box.h"
#include "ui/surface.h"

class ClickLabel;
class RandomSource;

// The main window: a borderless window over the whole screen whose client area is the drawing
// surface, with the menu bar across the top, the hidden picture boxes and the two timers.
class FrmMain : public QWidget, public MainPort {
    Q_OBJECT
  public:
    // Frames of snow per second. Between frames the event step waits, handling events, so the
    // show neither burns a core nor races on fast machines.
    static constexpr int kFramesPerSecond = 100;
    static constexpr int kTwipsPerPixel = 15;

    // geometry: the screen area to cover; empty means the whole primary screen. random: the
    // random source (the window's own clock-seeded one when null).
    explicit FrmMain(QRect geometry = QRect(), RandomSource* random = nullptr);
    ~FrmMain() override;

    // Start-up; Timer1 starts counting only once it has returned, so its first tick never comes
    // inside a message box that start-up shows.
    void Form_Load();
    // Shows the window and raises its first activation.
    void ShowAndActivate();

    MainScene& Scene() { return *scene_; }
    Surface& surface() { return surface_; }
    QWidget* picMenu() const { return picMenu_; }
    ClickLabel* Label(const QString& name) const;
    PictureBox& picTemp() { return picTemp_; }
    QTimer& Timer1() { return timer1_; }
    QTimer& Timer2() { return timer2_; }
    int FramesDrawn() const { return framesDrawn_; }

    // Schedules a present of the surface: at most one per display refresh.
    void RequestPresent();

    // MainPort
    void SetTimer1Enabled(bool enabled) override;
    void DoEvents() override;
    QString AppPath() const override;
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

  public slots:
    void lblExit_Click();
    void lblClear_Click();
    void lblChange_Click();
    void lblSave_Click();
    void lblSet_Click();
    void lblVellora_Click();
    void lblInfo_Click();
    void Timer1_Timer();
    void Timer2_Timer();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    ClickLabel* AddLabel(const char* name, const QString& caption, QRect rect, QRgb color,
                         Qt::Alignment alignment, bool autoSize, bool hand);
    void PresentNow();

    Surface surface_;
    std::unique_ptr<RandomSource> ownRandom_;
    std::unique_ptr<MainScene> scene_;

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

    // Frame pacing and presenting.
    QElapsedTimer clock_;
    qint64 nextFrameDue_ = 0;
    QEventLoop waitLoop_;
    QTimer frameTimer_;
    QTimer presentTimer_;
    qint64 lastPresent_ = -1000000;
    int presentInterval_ = 16;
    int framesDrawn_ = 0;
    bool reportFrames_ = false;
    qint64 nextFrameReport_ = 0;
    bool firstPresentReported_ = false;
};
