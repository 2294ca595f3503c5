#include "platform/display/windows/gdi_port.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <optional>

#include "platform/display/picture_registry.h"

namespace {
// A picture in a DIB section, selected into a memory DC of its own, as long as a copy of it
// lives.
struct Dib {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

void ReleaseDib(const Dib& dib) {
    SelectObject(dib.dc, dib.previous);
    DeleteDC(dib.dc);
    DeleteObject(dib.bitmap);
}

// A 32-bit picture of that size whose rows run top down, as QImage::Format_RGB32 holds them:
// blue, green, red and a byte GDI does not read.
BITMAPINFO TopDown(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// GDI's side.
class GdiPort final : public DirectPath::Port {
  public:
    explicit GdiPort(HWND window) : window_(window) {}
    ~GdiPort() override { Flush(); }
    GdiPort(const GdiPort&) = delete;
    GdiPort& operator=(const GdiPort&) = delete;

    const char* Name() const override { return "gdi-direct"; }
    QImage NewImage(QSize size) override;
    bool Owns(const QImage& picture) const override { return pictures_.Find(picture).has_value(); }
    // A new black picture of that size in a DIB section; null when none can be made.
    QImage NewDib(QSize size);
    void Put(const QImage& picture, const QRect& rect, QPoint to) override;
    void PutBlock(const uint32_t* pixels, int width, int height, QPoint to) override;
    void Flush() override;
    QRect DeviceGeometry() const override;

  private:
    // The window's DC, from the first put of a frame until Flush.
    HDC Target();
    // Shows `width` pixels of each of the rows, from their column on, of memory GDI does not
    // know.
    void PutMemory(const GdiRows& rows, int width, QPoint to);

    HWND window_;
    HDC target_ = nullptr;
    // The DIB section and memory DC of each live picture made by NewImage.
    PictureRegistry<Dib> pictures_{ReleaseDib};
};

QImage GdiPort::NewImage(QSize size) {
    if (size.isEmpty()) {
        return {};
    }
    if (QImage dib = NewDib(size); !dib.isNull()) {
        return dib;
    }
    // Out of GDI's memory: the picture lives in ordinary memory, and its pixels are handed to
    // GDI as they are shown.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage GdiPort::NewDib(QSize size) {
    const BITMAPINFO info = TopDown(size.width(), size.height());
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    if (dc != nullptr && bits != nullptr) {
        std::memset(bits, 0, size_t(size.width()) * 4 * size_t(size.height()));
        return pictures_.Adopt(static_cast<uchar*>(bits), size, size.width() * 4,
                               Dib{dc, bitmap, SelectObject(dc, bitmap)});
    }
    if (dc != nullptr) {
        DeleteDC(dc);
    }
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
    }
    return {};
}

HDC GdiPort::Target() {
    if (target_ == nullptr) {
        target_ = GetDC(window_);
    }
    return target_;
}

void GdiPort::Put(const QImage& picture, const QRect& rect, QPoint to) {
    HDC target = Target();
    if (target == nullptr) {
        return;
    }
    if (const std::optional<Dib> dib = pictures_.Find(picture)) {
        BitBlt(target, to.x(), to.y(), rect.width(), rect.height(), dib->dc, rect.x(), rect.y(),
               SRCCOPY);
        return;
    }
    PutMemory(GdiRowsOf(picture, rect), rect.width(), to);
}

void GdiPort::PutBlock(const uint32_t* pixels, int width, int height, QPoint to) {
    if (Target() != nullptr) {
        PutMemory(GdiRows{pixels, width, height, 0}, width, to);
    }
}

void GdiPort::PutMemory(const GdiRows& rows, int width, QPoint to) {
    // The rows handed over are the whole of the picture GDI is told about, so that no reading of
    // its start row, which differs between top-down and bottom-up pictures, comes into it; the
    // column is the source's x.
    const BITMAPINFO info = TopDown(rows.stride, rows.rows);
    SetDIBitsToDevice(target_, to.x(), to.y(), static_cast<DWORD>(width),
                      static_cast<DWORD>(rows.rows), rows.column, 0, 0,
                      static_cast<UINT>(rows.rows), rows.first, &info, DIB_RGB_COLORS);
}

void GdiPort::Flush() {
    if (target_ != nullptr) {
        GdiFlush();
        ReleaseDC(window_, target_);
        target_ = nullptr;
    }
}

QRect GdiPort::DeviceGeometry() const {
    RECT rect{};
    if (!GetWindowRect(window_, &rect)) {
        return {};
    }
    // From the screen's coordinates into the parent's client area (the screen's for a window of
    // its own).
    MapWindowPoints(HWND_DESKTOP, GetAncestor(window_, GA_PARENT), reinterpret_cast<POINT*>(&rect),
                    2);
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}
}  // namespace

GdiRows GdiRowsOf(const QImage& picture, const QRect& rect) {
    return GdiRows{reinterpret_cast<const uint32_t*>(picture.constScanLine(rect.y())),
                   static_cast<int>(picture.bytesPerLine() / 4), rect.height(), rect.x()};
}

std::unique_ptr<DirectPath::Port> MakeGdiPort(QWidget& window) {
    const auto hwnd = reinterpret_cast<HWND>(window.winId());
    HDC dc = hwnd != nullptr ? GetDC(hwnd) : nullptr;
    if (dc == nullptr) {
        return nullptr;
    }
    ReleaseDC(hwnd, dc);
    auto port = std::make_unique<GdiPort>(hwnd);
    // A DIB section of its own, for the enlarged picture or the surface's, has to be possible.
    if (port->NewDib(QSize(1, 1)).isNull()) {
        return nullptr;
    }
    return port;
}
