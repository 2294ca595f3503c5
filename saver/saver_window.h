#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "platform/surface/picture_box.h"
#include "platform/surface/surface.h"
#include "scene/main_scene.h"
#include "scene/quiet_port.h"
#include "scene/snow_module.h"

class Presenter;
class QWindow;
class RandomSource;

// One screen's worth of the screensaver: a window whose client area is the drawing surface of a
// scene of its own (its own flakes), with the ground pictures, and nothing else: no menu bar, no
// clock, no pen, no message boxes. The scene is shown the way the show shows its own (Presenter).
// A window either stands on its own (over a screen, or a window to try the saver in) or lies
// inside a window of another program that it fills (xscreensaver's window, Windows' preview);
// there it takes no input at all.
class SaverWindow : public QWidget, public QuietPort {
    Q_OBJECT
  public:
    // geometry: where the window lies (in its parent, when it has one). parent: the native window
    // of another program to fill; 0 for none. flags: those of a window that stands on its own.
    // filesFolder: where config.ini and snowtemp.bmp are.
    SaverWindow(QRect geometry, quintptr parent, Qt::WindowFlags flags, const QString& filesFolder,
                RandomSource& random);
    ~SaverWindow() override;

    // Start-up of the scene (Form_Load), then the window shown and its first activation: the
    // ground picture along the bottom.
    void Start();
    // One frame of the snowfall, then its pixels on their way to the screen.
    void Frame(int nextFrameMs);
    // Ends the snowfall after the frame under way.
    void Stop() { scene_.Form_QueryUnload(); }
    bool Running() const { return scene_.Running; }

    MainScene& Scene() { return scene_; }
    Surface& surface() { return surface_; }

    // For Windows' full-screen saver: a key, a mouse button or a mouse move of more than
    // kMoveSlack pixels ends it through `end`.
    static constexpr int kMoveSlack = 10;
    void EndOnInput(std::function<void()> end);

    // QuietPort: the files' folder, the width and the ground-picture boxes are the window's.
    QString FilesFolder() const override { return filesFolder_; }
    int WindowWidthTwips() const override;
    PictureBox* picBK(int index) override;

  signals:
    // The window was closed (a window of its own, by the user or the window manager).
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void Moved(QPoint global);

    Surface surface_;
    FlakeTable flakes_{};
    MainScene scene_;
    QString filesFolder_;
    std::array<PictureBox, 3> picBK_;
    std::unique_ptr<QWindow> foreignParent_;
    std::unique_ptr<Presenter> presenter_;
    std::function<void()> endOnInput_;
    bool hasStart_ = false;
    QPoint start_;
};
