#include <windows.h>
// After windows.h, which these need.
#include <dwmapi.h>
#include <shellapi.h>

#include <QTimer>
#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <vector>

#include "platform/overlay/desktop_windows.h"
#include "platform/overlay/device_screens.h"

namespace {
// Bursts of events (a window dragged across the screen) are read at most this often.
constexpr int kRefreshMs = 100;
// Until the first window event comes, the windows are also read this often: Wine 8 reports
// none of these events.
constexpr int kCheckMs = 250;

// The events that move a top-level window, show, hide, raise, minimise, restore, cloak or end
// it, as ranges for SetWinEventHook.
constexpr std::array<std::pair<DWORD, DWORD>, 5> kEvents{{
    {EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND},
    {EVENT_SYSTEM_MINIMIZESTART, EVENT_SYSTEM_MINIMIZEEND},
    {EVENT_OBJECT_DESTROY, EVENT_OBJECT_REORDER},  // destroy, show, hide, reorder
    {EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE},
    {EVENT_OBJECT_CLOAKED, EVENT_OBJECT_UNCLOAKED},
}};

bool HasClass(HWND window, std::initializer_list<const wchar_t*> names) {
    wchar_t name[64] = {};
    if (GetClassNameW(window, name, int(std::size(name))) == 0) {
        return false;
    }
    return std::any_of(names.begin(), names.end(),
                       [&](const wchar_t* known) { return wcscmp(name, known) == 0; });
}

// The task bars, of the main monitor and of the others: tool windows, and yet surfaces.
bool IsTaskBar(HWND window) {
    return HasClass(window, {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"});
}

// The desktop's own windows behind every other, which draw the wallpaper and icons.
bool IsDesktop(HWND window) {
    return window == GetShellWindow() || HasClass(window, {L"Progman", L"WorkerW"});
}

bool IsCloaked(HWND window) {
    DWORD cloaked = 0;
    return SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) &&
           cloaked != 0;
}

// The frame as the user sees it: DWM's bounds leave out the invisible borders that take the
// resizing grips; where DWM does not answer (Wine), the window's rectangle.
QRect Frame(HWND window) {
    RECT rect{};
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &rect, sizeof(rect))) &&
        !GetWindowRect(window, &rect)) {
        return {};
    }
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Whether the window covers the whole of its monitor. A maximised window with a title bar does
// on a monitor without a task bar, and is no full-screen window.
bool CoversItsMonitor(HWND window, const QRect& frame) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (IsZoomed(window) && (style & WS_CAPTION) == WS_CAPTION) {
        return false;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return false;
    }
    const RECT& m = monitor.rcMonitor;
    return frame.contains(QRect(m.left, m.top, m.right - m.left, m.bottom - m.top));
}

// The shell's word that a full-screen program runs: a busy one, a game in Direct3D's full
// screen, or the presentation settings.
bool ShellSaysFullScreen() {
    QUERY_USER_NOTIFICATION_STATE state{};
    if (FAILED(SHQueryUserNotificationState(&state))) {
        return false;
    }
    return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN ||
           state == QUNS_PRESENTATION_MODE;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

}  // namespace

class DesktopWindows::Impl {
  public:
    explicit Impl(DesktopWindows& owner);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    void Refresh();

    DesktopWindows& owner_;
    std::vector<HWINEVENTHOOK> hooks_;
    std::set<HWND> own_;
    std::vector<ScreenTops> tops_;
    QTimer refresh_;
    QTimer checks_;

  private:
    static void CALLBACK OnEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                 LONG child, DWORD thread, DWORD time);
    void Note(DWORD event, HWND window);
    WindowFrame Read(HWND window, HWND foreground, bool shellFullScreen) const;

    // The windows read last time, whose destruction (when they no longer answer) counts.
    std::set<HWND> listed_;
    // Every tracker of the thread: an event hook carries no pointer of its own.
    static std::vector<Impl*> trackers_;
};

std::vector<DesktopWindows::Impl*> DesktopWindows::Impl::trackers_;

DesktopWindows::Impl::Impl(DesktopWindows& owner) : owner_(owner) {
    // Out of context: the events come as messages to this thread, which Qt's loop dispatches.
    for (const auto& [first, last] : kEvents) {
        if (HWINEVENTHOOK hook =
                SetWinEventHook(first, last, nullptr, OnEvent, 0, 0, WINEVENT_OUTOFCONTEXT)) {
            hooks_.push_back(hook);
        }
    }
    if (hooks_.empty()) {
        return;
    }
    trackers_.push_back(this);
    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshMs);
    QObject::connect(&refresh_, &QTimer::timeout, &owner_, [this] { Refresh(); });
    QObject::connect(&checks_, &QTimer::timeout, &owner_, [this] { Refresh(); });
    checks_.start(kCheckMs);
    FollowScreens(owner_, [this] { refresh_.start(); });
}

DesktopWindows::Impl::~Impl() {
    for (HWINEVENTHOOK hook : hooks_) {
        UnhookWinEvent(hook);
    }
    trackers_.erase(std::remove(trackers_.begin(), trackers_.end(), this), trackers_.end());
}

void CALLBACK DesktopWindows::Impl::OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object,
                                            LONG child, DWORD, DWORD) {
    // The windows themselves, not their carets, cursors or scroll bars.
    if (object != OBJID_WINDOW || child != CHILDID_SELF || window == nullptr) {
        return;
    }
    for (Impl* tracker : trackers_) {
        tracker->Note(event, window);
    }
}

void DesktopWindows::Impl::Note(DWORD event, HWND window) {
    // The desktop window itself reports that its children, the top-level windows, restacked.
    const HWND desktop = GetDesktopWindow();
    const bool topLevel = event == EVENT_OBJECT_DESTROY
                              ? listed_.count(window) != 0
                              : window == desktop || GetAncestor(window, GA_PARENT) == desktop;
    if (!topLevel) {
        return;
    }
    // The system reports the windows' changes: no more checks.
    checks_.stop();
    // A timer already running is left to run: a steady stream of events still gets read.
    if (!refresh_.isActive()) {
        refresh_.start();
    }
}

WindowFrame DesktopWindows::Impl::Read(HWND window, HWND foreground, bool shellFullScreen) const {
    WindowFrame frame{Frame(window), WindowFrame::Role::Ignored};
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const bool shown = IsWindowVisible(window) && !IsIconic(window) && own_.count(window) == 0 &&
                       (!(exStyle & WS_EX_TOOLWINDOW) || IsTaskBar(window)) && !IsDesktop(window) &&
                       !IsCloaked(window);
    if (shown) {
        const bool fullScreen = window == foreground && !IsTaskBar(window) &&
                                (shellFullScreen || CoversItsMonitor(window, frame.frame));
        frame.role = fullScreen ? WindowFrame::Role::FullScreen : WindowFrame::Role::Surface;
    }
    return frame;
}

void DesktopWindows::Impl::Refresh() {
    // EnumWindows lists the top-level windows from the top down.
    std::vector<HWND> order;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&order));
    const HWND foreground = GetForegroundWindow();
    const bool shellFullScreen = ShellSaysFullScreen();
    std::vector<WindowFrame> frames;
    for (auto window = order.rbegin(); window != order.rend(); ++window) {
        frames.push_back(Read(*window, foreground, shellFullScreen));
    }
    listed_ = std::set<HWND>(order.begin(), order.end());

    std::vector<ScreenTops> tops = VisibleTops(frames, DeviceScreens());
    if (tops != tops_) {
        tops_ = std::move(tops);
        emit owner_.topsChanged();
    }
}

DesktopWindows::DesktopWindows(QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this)) {
    if (active()) {
        impl_->Refresh();
    }
}

DesktopWindows::~DesktopWindows() = default;

bool DesktopWindows::active() const {
    return !impl_->hooks_.empty();
}

void DesktopWindows::setOwnWindows(const std::vector<quintptr>& windows) {
    impl_->own_.clear();
    for (quintptr window : windows) {
        impl_->own_.insert(reinterpret_cast<HWND>(window));
    }
    if (active()) {
        impl_->refresh_.start();
    }
}

const std::vector<ScreenTops>& DesktopWindows::tops() const {
    return impl_->tops_;
}
