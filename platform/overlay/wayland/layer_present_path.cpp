/*
 * Sends the changed parts of a surface's picture to one output of a layer, enlarged by the scene's
 * block size. Each Present() takes the gathered damage first, then sends it, sends a transparent
 * picture while hidden, or sends nothing. whole_ records that the output may lack changes already
 * taken, so the next visible pass repeats the full picture. A configured signal for the same
 * output forces that too and presents at once.
 */
#include "platform/overlay/wayland/layer_present_path.h"

#include <QWidget>

#include "platform/display/scene_scale.h"
#include "platform/overlay/wayland/wayland_layer.h"
#include "platform/surface/pixel_blocks.h"
#include "platform/surface/surface.h"

LayerPresentPath::LayerPresentPath(WaylandLayer& layer, std::function<quint32()> output,
                                   Surface& surface, const QWidget& window, Host& host,
                                   std::function<bool()> hidden)
    : layer_(layer),
      output_(std::move(output)),
      surface_(surface),
      window_(window),
      host_(host),
      hidden_(std::move(hidden)) {
    // A new size or scale of the layer surface takes the whole picture again.
    configured_ = QObject::connect(&layer_, &WaylandLayer::configured, [this](quint32 id) {
        if (id == output_()) {
            whole_ = true;
            hiddenShown_ = false;
            host_.PresentNow();
        }
    });
}

LayerPresentPath::~LayerPresentPath() {
    QObject::disconnect(configured_);
}

QRegion LayerPresentPath::Present() {
    QRegion damage = surface_.Changes().Take();
    const quint32 id = output_();
    const WaylandLayer::Output* output = layer_.output(id);
    const QImage& picture = surface_.image();
    const int block = SceneScale::Of(window_).block;
    const QSize device = picture.size() * block;
    // Until the compositor has sized the surface as the scene is (a scene that starts again at a
    // new size comes next), nothing can be shown.
    if (output == nullptr || picture.isNull() || output->surfaceSize != device) {
        // The damage is already taken, so only a full repaint can make up for it. A 400 x 300
        // picture with block 2 waits here until the surface is 800 x 600.
        whole_ = true;
        return {};
    }
    if (hidden_ && hidden_()) {
        if (!hiddenShown_) {
            QImage nothing(device, QImage::Format_ARGB32_Premultiplied);
            nothing.fill(Qt::transparent);
            // Stays false when the send fails, so the next hidden call tries again; once true,
            // later ones send nothing.
            hiddenShown_ = layer_.present(id, nothing, QRegion(nothing.rect()));
        }
        whole_ = true;
        return {};
    }
    hiddenShown_ = false;
    if (whole_) {
        damage = QRegion(picture.rect());
    }
    if (damage.isEmpty()) {
        return {};
    }
    bool sent = false;
    if (block == 1) {
        // The surface's own memory, read as premultiplied ARGB: the layer copies the damage.
        const QImage view(picture.constBits(), picture.width(), picture.height(),
                          picture.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        sent = layer_.present(id, view, damage);
    } else {
        if (device_.size() != device) {
            // A new image starts with undefined pixels, so the whole picture is enlarged into it
            // before sending.
            device_ = QImage(device, QImage::Format_ARGB32_Premultiplied);
            damage = QRegion(picture.rect());
        }
        QRegion inDevice;
        for (const QRect& rect : damage) {
            EnlargeInto(picture, rect, block, device_, QPoint(0, 0));
            // With block 3, a 4 x 2 change at (10, 5) becomes 12 x 6 at (30, 15).
            inDevice += QRect(rect.topLeft() * block, rect.size() * block);
        }
        sent = layer_.present(id, device_, inDevice);
    }
    whole_ = !sent;
    if (sent) {
        host_.FrameShown();
    }
    return {};
}
