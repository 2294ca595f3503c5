#include "platform/display/windows/gdi_presentation.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {
// The memory DC of each live picture made by NewImage, by its first pixel.
struct Pictures {
    std::vector<std::pair<const uchar*, HDC>> dcs;

    HDC DcOf(const uchar* pixels) const {
        for (const auto& [first, dc] : dcs) {
            if (first == pixels) {
                return dc;
            }
        }
        return nullptr;
    }
};

// What an image in a DIB section keeps until its last copy is gone.
struct DibPixels {
    std::shared_ptr<Pictures> pictures;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

void ReleaseDib(void* info) {
    auto* dib = static_cast<DibPixels*>(info);
    auto& list = dib->pictures->dcs;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& entry) { return entry.second == dib->dc; }),
               list.end());
    SelectObject(dib->dc, dib->previous);
    DeleteDC(dib->dc);
    DeleteObject(dib->bitmap);
    delete dib;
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
class GdiPort final : public DirectPresentation::Port {
  public:
    explicit GdiPort(HWND window) : window_(window), pictures_(std::make_shared<Pictures>()) {}
    ~GdiPort() override { Flush(); }
    GdiPort(const GdiPort&) = delete;
    GdiPort& operator=(const GdiPort&) = delete;

    QImage NewImage(QSize size) override;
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
    std::shared_ptr<Pictures> pictures_;
    HDC target_ = nullptr;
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
        auto* dib = new DibPixels{pictures_, dc, bitmap, SelectObject(dc, bitmap)};
        pictures_->dcs.emplace_back(static_cast<const uchar*>(bits), dc);
        return QImage(static_cast<uchar*>(bits), size.width(), size.height(), size.width() * 4,
                      QImage::Format_RGB32, ReleaseDib, dib);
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
    if (HDC source = pictures_->DcOf(picture.constBits())) {
        BitBlt(target, to.x(), to.y(), rect.width(), rect.height(), source, rect.x(), rect.y(),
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

std::unique_ptr<GdiPresentation> GdiPresentation::Create(QWidget* window, int scale) {
    if (window == nullptr || scale < 1 || scale > 8) {
        return nullptr;
    }
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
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
    return std::unique_ptr<GdiPresentation>(new GdiPresentation(std::move(port), scale));
}

GdiPresentation::GdiPresentation(std::unique_ptr<DirectPresentation::Port> port, int scale)
    : DirectPresentation(std::move(port), scale) {}
