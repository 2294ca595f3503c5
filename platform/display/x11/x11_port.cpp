#include "platform/display/x11/x11_port.h"

#include <QtGui/qguiapplication_platform.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/picture_registry.h"

// The only windows presented here: 24-bit ones.
constexpr uint8_t kDepth = 24;

namespace {
// A picture in memory shared with the server, as long as a copy of it lives.
struct Segment {
    xcb_connection_t* xcb;
    xcb_shm_seg_t segment;
    void* address;
};

void ReleaseSegment(const Segment& shared) {
    // Without the application the connection is closed, and the server has let go already.
    if (QGuiApplication::instance() != nullptr) {
        xcb_shm_detach(shared.xcb, shared.segment);
        xcb_flush(shared.xcb);
    }
    shmdt(shared.address);
}

// Whether the server takes 24-bit pixels as 32-bit words, in the order QImage::Format_RGB32
// holds them.
bool TakesRgb32Words(xcb_connection_t* xcb) {
    const xcb_setup_t* setup = xcb_get_setup(xcb);
    // QImage::Format_RGB32 is 0xffRRGGBB in host order; X must take pixels the same way.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        return false;
    }
    bool fits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == kDepth) {
            fits = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
        }
    }
    return fits;
}

// Whether the visual is a true-colour one with 8 bits of red, green and blue where
// QImage::Format_RGB32 has them.
bool IsRgb32Visual(xcb_connection_t* xcb, xcb_visualid_t visual) {
    bool fits = false;
    for (auto s = xcb_setup_roots_iterator(xcb_get_setup(xcb)); s.rem > 0; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == visual) {
                    fits = d.data->depth == kDepth &&
                           v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           v.data->red_mask == 0xff0000u && v.data->green_mask == 0xff00u &&
                           v.data->blue_mask == 0xffu;
                }
            }
        }
    }
    return fits;
}

bool LooksLikeRgb32(xcb_connection_t* xcb, xcb_window_t window) {
    if (!TakesRgb32Words(xcb)) {
        return false;
    }
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, window), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, window), nullptr);
    const bool fits = attributes != nullptr && geometry != nullptr && geometry->depth == kDepth &&
                      IsRgb32Visual(xcb, attributes->visual);
    std::free(attributes);
    std::free(geometry);
    return fits;
}

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The X server's side.
class X11Port final : public DirectPath::Port {
  public:
    X11Port(xcb_connection_t* xcb, xcb_window_t window, bool sharesMemory);
    ~X11Port() override {
        if (QGuiApplication::instance() != nullptr) {
            xcb_free_gc(xcb_, gc_);
            xcb_flush(xcb_);
        }
    }
    X11Port(const X11Port&) = delete;
    X11Port& operator=(const X11Port&) = delete;

    const char* Name() const override { return "x11-direct"; }
    QImage NewImage(QSize size) override;
    bool Owns(const QImage& picture) const override { return pictures_.Find(picture).has_value(); }
    void Put(const QImage& picture, const QRect& rect, QPoint to) override;
    void PutBlock(const uint32_t* pixels, int width, int height, QPoint to) override;
    void Flush() override { xcb_flush(xcb_); }
    QRect DeviceGeometry() const override;

  private:
    void PutPixels(const QImage& picture, const QRect& rect, QPoint to);

    xcb_connection_t* xcb_;
    xcb_window_t window_;
    xcb_gcontext_t gc_;
    size_t maxPutBytes_;
    bool sharesMemory_;
    // The shared segment of each live picture made by NewImage.
    PictureRegistry<Segment> pictures_{ReleaseSegment};
};

X11Port::X11Port(xcb_connection_t* xcb, xcb_window_t window, bool sharesMemory)
    : xcb_(xcb), window_(window), gc_(xcb_generate_id(xcb)), sharesMemory_(sharesMemory) {
    const uint32_t noExposures = 0;
    xcb_create_gc(xcb, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // Requests of up to 256 KB: large enough that a whole screen takes few of them, small enough
    // that the rows copied for one stay out of the way (the server may take much more).
    maxPutBytes_ = std::min(size_t{xcb_get_maximum_request_length(xcb)} * 4, size_t{256} << 10) -
                   sizeof(xcb_put_image_request_t);
}
}  // namespace

std::unique_ptr<DirectPath::Port> MakeX11Port(QWidget& window) {
    xcb_connection_t* xcb = X11Connection();
    if (xcb == nullptr) {
        return nullptr;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (!LooksLikeRgb32(xcb, id)) {
        return nullptr;
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(xcb, &xcb_shm_id);
    return std::make_unique<X11Port>(xcb, id, shm != nullptr && shm->present != 0);
}

QImage X11Port::NewImage(QSize size) {
    if (size.isEmpty()) {
        return {};
    }
    if (sharesMemory_) {
        const size_t bytes = size_t(size.width()) * 4 * size_t(size.height());
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        void* address = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
        xcb_connection_t* xcb = xcb_;
        xcb_shm_seg_t segment = 0;
        bool attached = false;
        if (address != reinterpret_cast<void*>(-1)) {
            segment = xcb_generate_id(xcb);
            // The server only reads the pixels.
            xcb_generic_error_t* error =
                xcb_request_check(xcb, xcb_shm_attach_checked(xcb, segment, id, 1));
            attached = error == nullptr;
            std::free(error);
        }
        if (id >= 0) {
            // Marked for removal now: the segment goes once both sides have let go of it.
            shmctl(id, IPC_RMID, nullptr);
        }
        if (attached) {
            return pictures_.Adopt(static_cast<uchar*>(address), size, size.width() * 4,
                                   Segment{xcb, segment, address});
        }
        if (address != reinterpret_cast<void*>(-1)) {
            shmdt(address);
        }
        // A server that cannot share memory with us (on another machine, say) never will.
        sharesMemory_ = false;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}
QRect X11Port::DeviceGeometry() const {
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(xcb_, xcb_get_geometry(xcb_, window_), nullptr);
    if (reply == nullptr) {
        return {};
    }
    const QRect rect(reply->x, reply->y, reply->width, reply->height);
    std::free(reply);
    return rect;
}
void X11Port::Put(const QImage& picture, const QRect& rect, QPoint to) {
    if (const std::optional<Segment> shared = pictures_.Find(picture)) {
        xcb_shm_put_image(xcb_, window_, gc_, static_cast<uint16_t>(picture.bytesPerLine() / 4),
                          static_cast<uint16_t>(picture.height()), static_cast<uint16_t>(rect.x()),
                          static_cast<uint16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                          static_cast<uint16_t>(rect.height()), static_cast<int16_t>(to.x()),
                          static_cast<int16_t>(to.y()), kDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          shared->segment, 0);
    } else {
        PutPixels(picture, rect, to);
    }
}

void X11Port::PutPixels(const QImage& picture, const QRect& rect, QPoint to) {
    // A put's worth of rows at a time, gathered one after another.
    const size_t rowBytes = size_t(rect.width()) * 4;
    const int rowsPerPut = std::max(1, static_cast<int>(maxPutBytes_ / rowBytes));
    std::vector<uint32_t> rows;
    for (int top = rect.top(); top <= rect.bottom(); top += rowsPerPut) {
        const int count = std::min(rowsPerPut, rect.bottom() + 1 - top);
        rows.resize(size_t(rect.width()) * size_t(count));
        for (int row = 0; row < count; ++row) {
            std::memcpy(rows.data() + size_t(rect.width()) * size_t(row),
                        picture.constScanLine(top + row) + size_t(rect.x()) * 4, rowBytes);
        }
        PutBlock(rows.data(), rect.width(), count, to + QPoint(0, top - rect.top()));
    }
}

void X11Port::PutBlock(const uint32_t* pixels, int width, int height, QPoint to) {
    const size_t rowBytes = size_t(width) * 4;
    const int rowsPerPut = std::max(1, static_cast<int>(maxPutBytes_ / rowBytes));
    for (int top = 0; top < height; top += rowsPerPut) {
        const int count = std::min(rowsPerPut, height - top);
        xcb_put_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(count), static_cast<int16_t>(to.x()),
                      static_cast<int16_t>(to.y() + top), 0, kDepth,
                      static_cast<uint32_t>(rowBytes * size_t(count)),
                      reinterpret_cast<const uint8_t*>(pixels + size_t(width) * size_t(top)));
    }
}
