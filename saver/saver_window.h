#pragma once

#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

#include "ui/scene_window/frame_loop.h"
#include "ui/scene_window/scene_window.h"

class GroundPictures;
class RandomSource;

// One screen's worth of the screensaver: the show's scene window without the menu bar, the clock,
// the pen or any message box. A window either stands on its own (over a screen, or a window to
// try the saver in) or lies inside a window of another program that it fills (xscreensaver's
// window, Windows' preview); there it takes no input at all.
class SaverWindow : public SceneWindow {
    Q_OBJECT
  public:
    // geometry: where the window lies (in its parent, when it has one). parent: the native window
    // of another program to fill; 0 for none. flags: those of a window that stands on its own.
    // filesFolder: where config.ini and snowtemp.bmp are.
    SaverWindow(QRect geometry, quintptr parent, Qt::WindowFlags flags, const QString& filesFolder,
                GroundPictures& grounds, RandomSource& random);

    // Start-up of the scene, then the window shown with the ground picture along the bottom.
    void StartAndShow();

    // For Windows' full-screen saver: a key, a mouse button or a mouse move of more than
    // kMoveSlack pixels ends it through `end`.
    static constexpr int kMoveSlack = 10;
    void EndOnInput(std::function<void()> end);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void Moved(QPoint global);

    std::function<void()> endOnInput_;
    bool hasStart_ = false;
    QPoint start_;
};

// The saver's windows framed by one loop until it ends: by Stop, by a window closed, or by the
// input that ends it.
class SaverShow : public QObject {
    Q_OBJECT
  public:
    explicit SaverShow(std::vector<SaverWindow*> windows);

    // Starts every window's scene and shows the windows; the snowfall begins once the event loop
    // runs.
    void Start();
    // Ends the snowfall after the frame under way, and the event loop with it.
    void Stop();
    int FramesDrawn() const { return loop_.FramesDrawn(); }

  private:
    std::vector<SaverWindow*> windows_;
    FrameLoop loop_;
};
