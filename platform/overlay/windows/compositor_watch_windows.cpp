#include <windows.h>
// After windows.h, which dwmapi.h needs.
#include <dwmapi.h>

#include <QTimer>

#include "platform/overlay/compositor_watch.h"

namespace {
// Without following DWM's messages, its state is asked this often.
constexpr int kCheckMs = 250;
const wchar_t kListenerClass[] = L"DriftmereCompositionListener";

// Whether DWM composes the desktop now; false in `answered` when it gives no answer.
bool Composing(bool& answered) {
    BOOL enabled = FALSE;
    answered = SUCCEEDED(DwmIsCompositionEnabled(&enabled));
    return answered && enabled != FALSE;
}
}  // namespace

// DWM tells every top-level window when composition starts or ends (WM_DWMCOMPOSITIONCHANGED):
// a hidden top-level window of our own hears it. From Windows 8 on DWM always composes.
class CompositorWatch::Impl {
  public:
    Impl(CompositorWatch& owner, Follow follow);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    void Check();

    CompositorWatch& owner_;
    HWND listener_ = nullptr;
    bool answered_ = false;
    bool running_ = false;
    QTimer checks_;

  private:
    static LRESULT CALLBACK Listen(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

CompositorWatch::Impl::Impl(CompositorWatch& owner, Follow follow) : owner_(owner) {
    running_ = Composing(answered_);
    if (follow == Follow::Events) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Listen;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kListenerClass;
        RegisterClassW(&windowClass);  // fails harmlessly when an earlier watch registered it
        // Never shown: a message-only window would not hear the broadcast.
        listener_ = CreateWindowExW(WS_EX_TOOLWINDOW, kListenerClass, L"", WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, instance, nullptr);
        if (listener_ != nullptr) {
            SetWindowLongPtrW(listener_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            return;
        }
    }
    QObject::connect(&checks_, &QTimer::timeout, &owner_, [this] { Check(); });
    checks_.start(kCheckMs);
}

CompositorWatch::Impl::~Impl() {
    if (listener_ != nullptr) {
        DestroyWindow(listener_);
    }
}

LRESULT CALLBACK CompositorWatch::Impl::Listen(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
    if (message == WM_DWMCOMPOSITIONCHANGED) {
        if (auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            impl->Check();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void CompositorWatch::Impl::Check() {
    const bool running = Composing(answered_);
    if (running != running_) {
        running_ = running;
        emit owner_.runningChanged(running);
    }
}

CompositorWatch::CompositorWatch(Follow follow, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this, follow)) {}

CompositorWatch::~CompositorWatch() = default;

bool CompositorWatch::active() const {
    return impl_->answered_;
}

bool CompositorWatch::running() const {
    return impl_->running_;
}
