#include <windows.h>

#include <QTimer>

#include "saver/foreign_window.h"

namespace {
HWND Handle(quintptr window) {
    return reinterpret_cast<HWND>(window);
}

QSize ClientSizeOf(HWND window) {
    RECT rect;
    if (window == nullptr || !IsWindow(window) || !GetClientRect(window, &rect)) {
        return {};
    }
    return QSize(rect.right - rect.left, rect.bottom - rect.top);
}

// Windows tells no other program when a window goes: it is looked at ten times a second, which
// is how Screen Saver Settings ends a preview (it destroys the window the preview lies in).
class WindowsWatch final : public ForeignWatch {
  public:
    WindowsWatch(HWND window, Gone gone, Resized resized)
        : window_(window),
          size_(ClientSizeOf(window)),
          gone_(std::move(gone)),
          resized_(std::move(resized)) {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Look(); });
        timer_.start();
    }

  private:
    void Look() {
        if (!IsWindow(window_)) {
            timer_.stop();
            gone_();
            return;
        }
        const QSize size = ClientSizeOf(window_);
        if (!size.isEmpty() && size != size_) {
            size_ = size;
            resized_(size);
        }
    }

    HWND window_;
    QSize size_;
    Gone gone_;
    Resized resized_;
    QTimer timer_;
};
}  // namespace

namespace foreign_window {
QSize ClientSize(quintptr window) {
    return ClientSizeOf(Handle(window));
}

quintptr RootWindow() {
    return 0;
}

void SetOwner(QWidget& window, quintptr owner) {
    if (owner != 0 && IsWindow(Handle(owner))) {
        SetWindowLongPtrW(reinterpret_cast<HWND>(window.winId()), GWLP_HWNDPARENT,
                          static_cast<LONG_PTR>(owner));
    }
}
}  // namespace foreign_window

std::unique_ptr<ForeignWatch> ForeignWatch::Create(quintptr window, Gone gone, Resized resized) {
    if (!IsWindow(Handle(window))) {
        return nullptr;
    }
    return std::make_unique<WindowsWatch>(Handle(window), std::move(gone), std::move(resized));
}
