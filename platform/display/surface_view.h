#pragma once

#include <QRegion>
#include <QWidget>
#include <functional>

#include "platform/display/present_path.h"

// The surface's own child window, for a way that shows the surface straight from memory it shares
// with the display server: Qt paints nothing of it and keeps no buffer for it; each exposure is
// shown again from the surface. It lies over all of the window but a band along the top edge that
// the cover takes: Qt's buffer holds that band anyway, and the cover stays above the surface
// without a window of its own. Whatever of the window the view leaves free, Qt's window buffer
// shows.
class SurfaceView : public QWidget {
  public:
    // show: shows the region of the surface (in the surface's coordinates, which are the
    // window's) in the view, which shows the part of the surface its geometry() names.
    SurfaceView(QWidget& window, QWidget* cover, PresentPath::Host& host,
                std::function<void(const QRegion&)> show);

    // What of the window neither the view nor the cover takes.
    const QRegion& Uncovered() const { return uncovered_; }
    QPaintEngine* paintEngine() const override { return nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Puts the view over all of the window but the cover's band along the top edge.
    void Place();

    QWidget& window_;
    const QWidget* cover_;
    PresentPath::Host& host_;
    std::function<void(const QRegion&)> show_;
    QRegion uncovered_;
};
