#pragma once

#include <QImage>
#include <functional>

#include "platform/display/present_path.h"

class QWidget;
class Surface;
class WaylandLayer;

// The way a see-through scene reaches one output of a Wayland compositor: the layer shell
// surface over that output (WaylandLayer), not the window, which is never shown. The surface's
// pixels are premultiplied ARGB as they stand (Surface::SetSeeThrough); at a scale of a whole
// number above one each is enlarged into a block of device pixels first. While hidden, the
// output shows nothing of it.
class LayerPresentPath final : public PresentPath {
  public:
    // output: the id of the output the scene covers, as the layer names it now (0 while it has
    // none: an output the compositor has not told of yet). window: gives the scene's scale.
    // hidden: whether the scene stands still out of sight now.
    LayerPresentPath(WaylandLayer& layer, std::function<quint32()> output, Surface& surface,
                     const QWidget& window, Host& host, std::function<bool()> hidden);
    ~LayerPresentPath() override;
    LayerPresentPath(const LayerPresentPath&) = delete;
    LayerPresentPath& operator=(const LayerPresentPath&) = delete;

    const char* Name() const override { return "wayland-layer"; }
    QRegion Present() override;
    QRegion BeforeQtPaint(const QRegion& region, bool) override { return region; }

  private:
    WaylandLayer& layer_;
    std::function<quint32()> output_;
    Surface& surface_;
    const QWidget& window_;
    Host& host_;
    std::function<bool()> hidden_;
    // The device pixels, at a scale above one; a transparent picture while hidden.
    QImage device_;
    // The next present sends the whole picture: the first, after a configure, or after a present
    // that could not be sent.
    bool whole_ = true;
    bool hiddenShown_ = false;
    QMetaObject::Connection configured_;
};
