#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QPaintEvent;
class QWidget;
class Surface;

// Shows the drawing surface in its window: only the parts that changed, at most once per display
// refresh, however often the scene asks.
class Presenter : public QObject {
    Q_OBJECT
  public:
    // cover: a child of the window that lies over the surface for good (the menu bar); what it
    // covers is never shown again from the surface.
    Presenter(Surface& surface, QWidget& window, const QWidget* cover = nullptr);

    // The surface has new pixels to show: presents now, or after the rest of the display
    // refresh interval when the last present was more recent than that.
    void Request();
    // The window's paint event: copies the surface into the parts of the window it names.
    void Paint(QPaintEvent* event);

  private:
    void PresentNow();

    Surface& surface_;
    QWidget& window_;
    const QWidget* cover_;
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 lastPresent_ = -1000000;
    int interval_ = 16;
    // For the start-up measurement script: with DRIFTMERE_REPORT_FIRST_FRAME set, the moment the
    // first frame reaches the screen goes to standard error.
    bool firstPaintDone_ = false;
};
