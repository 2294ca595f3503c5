#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/display/present_path.h"

class QPaintEvent;
class QWidget;
class Surface;

// Shows the drawing surface in its window: only the parts that changed, at most once per display
// refresh, however often the scene asks. The way the frames take to the screen is the platform's
// (ChoosePresentPath): straight from the surface's memory, through buffers of our own, or through
// Qt's window buffer; for that one, and for any part of the window the others leave free, the
// window's paint event copies the changed parts into Qt's window buffer.
class Presenter final : private PresentPath::Host {
  public:
    // cover: a child of the window that lies over the surface for good (the menu bar); what it
    // covers is never shown again from the surface. intervalMs: the least time between two
    // presents, when longer than the display's refresh interval (0: that interval).
    // makePath: the way to the screen, where it is not the platform's own (ChoosePresentPath).
    using PathMaker = std::function<std::unique_ptr<PresentPath>(
        Surface&, QWidget& window, QWidget* cover, PresentPath::Host&)>;
    Presenter(Surface& surface, QWidget& window, QWidget* cover = nullptr, int intervalMs = 0,
              const PathMaker& makePath = {});
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The surface has new pixels to show: presents now, or after the rest of the display
    // refresh interval when the last present was more recent than that. nextFrameMs > 0: the
    // snowfall's next frame asks again within that time, and the pixels wait for it, so presents
    // fall on frames and wake nothing up; only should that frame not come (a modal dialog holds
    // the snowfall) are they shown that much later on their own.
    void Request(int nextFrameMs = 0);
    // The window's paint event: copies the surface into the parts of the window it names.
    void Paint(QPaintEvent* event);

  private:
    void PresentNow() override;
    void FrameShown() override;
    // Says how frames reach the screen, once the path knows.
    void ReportPath();

    Surface& surface_;
    QWidget& window_;
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 lastPresent_ = -1000000;
    int interval_ = 16;
    // For the start-up measurement script: with DRIFTMERE_REPORT_FIRST_FRAME set, the moment the
    // first frame reaches the screen goes to standard error.
    bool firstFrameShown_ = false;
    bool pathReported_ = false;
    std::unique_ptr<PresentPath> path_;
};
