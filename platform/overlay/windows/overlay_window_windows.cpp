#include <windows.h>

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "platform/overlay/overlay_window.h"

namespace {
// A layered window keyed on black, which the scene leaves where nothing is: what lies beneath
// shows there. The child window that GDI draws the frames into is part of the layer's picture,
// so it is keyed too. WS_EX_TRANSPARENT with WS_EX_LAYERED sends every click to the windows
// beneath, whatever the pixel's colour.
constexpr LONG_PTR kLayerStyles =
    WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
const COLORREF kKey = RGB(0, 0, 0);
// What a layer of 32-bit pixels reports, where black shows through.
constexpr int kSeeThroughDepth = 32;

bool IsLayer(HWND window) {
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    return (GetWindowLongPtrW(window, GWL_EXSTYLE) & kLayerStyles) == kLayerStyles &&
           GetLayeredWindowAttributes(window, &key, &alpha, &flags) && (flags & LWA_COLORKEY) &&
           !(flags & LWA_ALPHA) && key == kKey;
}

// Gives the window the layer's styles and key; true when it holds them afterwards.
bool MakeLayer(HWND window) {
    if (IsLayer(window)) {
        return true;
    }
    SetWindowLongPtrW(window, GWL_EXSTYLE,
                      GetWindowLongPtrW(window, GWL_EXSTYLE) | (kLayerStyles & ~WS_EX_TOPMOST));
    if (!SetLayeredWindowAttributes(window, kKey, 0, LWA_COLORKEY)) {
        return false;
    }
    // Topmost is a place in the z-order, which only SetWindowPos gives.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return IsLayer(window);
}

// Qt writes a window's extended styles again when its flags change, and its layered attributes
// (an alpha, no key) when its flags or opacity do: the layer is checked, and made again, each
// time the window is shown.
class LayerKeeper : public QObject {
  public:
    static constexpr const char* kName = "driftmere layer styles";
    explicit LayerKeeper(QWindow& window) : QObject(&window) {
        setObjectName(QString::fromLatin1(kName));
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed() && window->handle()) {
            MakeLayer(reinterpret_cast<HWND>(window->winId()));
        }
        return false;
    }
};
}  // namespace

int MakeOverlayWindow(QWidget& window) {
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        // Qt keeps a frameless window layered only when it is transparent for input: it takes
        // the style away from others each time it shows their buffer.
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.setWindowFlags(window.windowFlags() | Qt::Window | Qt::FramelessWindowHint |
                              Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                              Qt::WindowTransparentForInput);
    }
    const auto hwnd = reinterpret_cast<HWND>(window.winId());
    if (hwnd == nullptr || !MakeLayer(hwnd)) {
        return 0;
    }
    if (window.windowHandle()->findChild<QObject*>(QString::fromLatin1(LayerKeeper::kName),
                                                   Qt::FindDirectChildrenOnly) == nullptr) {
        new LayerKeeper(*window.windowHandle());
    }
    return kSeeThroughDepth;
}

bool OverlayNeedsCompositor() {
    return false;
}

int OverlayPresentIntervalMs() {
    return 60;
}
