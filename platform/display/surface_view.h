#pragma once

#include <QRegion>
#include <QWidget>
#include <functional>

#include "platform/display/present_path.h"

// DirectPath's native child window: Qt keeps no buffer for it and paints nothing into it; each
// expose is shown again from the surface. It fills the window below a cover along the top edge, so
// the cover needs no native window of its own; Qt's window buffer shows the rest.
class SurfaceView : public QWidget {
  public:
    // show: puts an exposed region (logical pixels of the window) from the surface.
    SurfaceView(QWidget& window, QWidget* cover, PresentPath::Host& host,
                std::function<void(const QRegion&)> show);

    // The part of the window (logical pixels) that neither the view nor the cover takes.
    const QRegion& Uncovered() const { return uncovered_; }
    QPaintEngine* paintEngine() const override { return nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Fits the view to the window below the cover.
    void Place();

    QWidget& window_;
    const QWidget* cover_;
    PresentPath::Host& host_;
    std::function<void(const QRegion&)> show_;
    QRegion uncovered_;
};
