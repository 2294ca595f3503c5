#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

// The layer over the desktop on a Wayland compositor with the layer shell (wlroots' sway and
// others): one surface over each output, above every window (the overlay layer), over the whole
// output, taking no room from the panels, no keyboard and no pointer (an empty input region), so
// every click and scroll reaches the windows beneath. It keeps a connection to the compositor of
// its own beside Qt's (named by $WAYLAND_DISPLAY, as Qt's is), read from Qt's event loop, and
// follows the outputs as they come and go.
//
// Its signals come while it reads the compositor's events: a receiver may call present() there,
// but must not delete the layer (deleteLater() does).
class WaylandLayer : public QObject {
    Q_OBJECT
  public:
    // An output as the compositor describes it.
    struct Output {
        quint32 id = 0;   // the compositor's name for the output's global; stays while it lasts
        QString name;     // the connector ("HEADLESS-1", "DP-2"); empty where the compositor
                          // does not say (wl_output before version 4)
        QPoint position;  // in the compositor's layout, as wl_output.geometry gives it
        QSize pixels;     // its current mode, in device pixels
        int scale = 1;    // device pixels per logical pixel across
        // The layer surface's size in device pixels, as the compositor last configured it at
        // this scale; empty until then, and after the surface closed.
        QSize surfaceSize;
        bool closed = false;  // the compositor closed the layer surface
    };

    // Connects, reads the compositor's globals and outputs (two round trips: it waits for the
    // compositor's answers) and asks for a layer surface over each output.
    explicit WaylandLayer(QObject* parent = nullptr);
    ~WaylandLayer() override;
    WaylandLayer(const WaylandLayer&) = delete;
    WaylandLayer& operator=(const WaylandLayer&) = delete;

    // Whether the layer can be made: a compositor answered and has the layer shell, wl_compositor
    // 4 and wl_shm. False also once the connection ended.
    bool available() const;
    // Why it cannot, in a line for the log (English); empty while available.
    QString unavailableReason() const;
    // The outputs, in the order they came.
    const std::vector<Output>& outputs() const;
    // That output, or null when there is none of that id.
    const Output* output(quint32 id) const;

    // Shows the image on the output's layer surface: premultiplied ARGB32 (other formats are
    // converted) of exactly the configured surfaceSize, in device pixels; transparent where the
    // image is. Only the damage (in the image's pixels) is copied, into a free buffer of our own,
    // and goes out at the compositor's next frame callback; a later present before then joins
    // it. The image may change once this returns. False, showing nothing, when the output has no
    // configured surface or the image is not of its size.
    bool present(quint32 id, const QImage& image, const QRegion& damage);

  signals:
    // An output came (also for each output there at the start, from within the constructor,
    // before any receiver can hear it: read outputs() after construction).
    void outputAdded(quint32 id);
    // Its layer surface has a new size in device pixels (first configure, a new size, a new
    // scale): present images of that size from now on.
    void configured(quint32 id, QSize devicePixels);
    // Its layer surface is gone: the compositor closed it, or the output went (outputRemoved
    // follows then).
    void closed(quint32 id);
    // The output is gone; its id is no longer among outputs().
    void outputRemoved(quint32 id);
    // The connection to the compositor ended; available() is false from now on.
    void connectionLost();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
