#include <xcb/xfixes.h>

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>

#include "platform/overlay/overlay_window.h"
#include "platform/overlay/x11/xcb_link.h"

namespace {
enum Atom {
    kNetWmState,
    kAbove,
    kSticky,
    kSkipTaskbar,
    kSkipPager,
    kWindowType,
    kTypeNotification,
    kTypeDock,
    kWmProtocols,
    kTakeFocus,
    kDesktop,
    kAtomCount
};
constexpr int kFirstState = kAbove;
constexpr int kStateCount = kSkipPager - kAbove + 1;

// WM_HINTS (ICCCM): nine 32-bit fields, the first the flags, the second the input field.
constexpr uint32_t kInputHint = 1;
constexpr int kWmHintsFields = 9;
// _NET_WM_STATE's request to add states, from an ordinary application.
constexpr uint32_t kStateAdd = 1;
constexpr uint32_t kFromApplication = 1;
// _NET_WM_DESKTOP's value for every workspace, for window managers that keep stickiness there.
constexpr uint32_t kAllDesktops = 0xffffffff;

// The input region made empty: every click goes to whatever lies beneath.
void ClearInputRegion(xcb_connection_t* xcb, xcb_window_t window) {
    // XFixes answers only clients that stated their version first.
    static xcb_connection_t* stated = nullptr;
    if (stated != xcb) {
        free(xcb_xfixes_query_version_reply(xcb, xcb_xfixes_query_version(xcb, 2, 0), nullptr));
        stated = xcb;
    }
    const xcb_xfixes_region_t region = xcb_generate_id(xcb);
    xcb_xfixes_create_region(xcb, region, 0, nullptr);
    xcb_xfixes_set_window_shape_region(xcb, window, XCB_SHAPE_SK_INPUT, 0, 0, region);
    xcb_xfixes_destroy_region(xcb, region);
    xcb_flush(xcb);
}

// A window manager that frames the window copies its input region to the frame when the region
// changes, not when it takes the window: the region is set again each time the window is shown,
// by then inside its frame.
class InputRegionKeeper : public QObject {
  public:
    static constexpr const char* kName = "driftmere input region";
    explicit InputRegionKeeper(QWindow& window) : QObject(&window) {
        setObjectName(QString::fromLatin1(kName));
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()) {
            if (xcb_connection_t* xcb = QtXcbConnection()) {
                ClearInputRegion(xcb, xcb_window_t(window->winId()));
            }
        }
        return false;
    }
};

std::vector<uint32_t> ReadProperty(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t property,
                                   xcb_atom_t type) {
    return PropertyValues(xcb, xcb_get_property(xcb, 0, window, property, type, 0, 64), type);
}

void WriteProperty(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                   const std::vector<uint32_t>& values) {
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                        uint32_t(values.size()), values.data());
}

// A request to the window manager about a window it manages (EWMH's client messages).
void AskWindowManager(xcb_connection_t* xcb, xcb_window_t root, xcb_window_t window,
                      xcb_atom_t type, std::array<uint32_t, 4> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(xcb, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

// Above others, on every workspace, out of the task bar and the pager. On a window not yet shown
// the window manager reads the properties when it takes the window; once shown it takes requests.
void AddStates(xcb_connection_t* xcb, xcb_window_t root, xcb_window_t window, bool shown,
               const std::vector<xcb_atom_t>& atoms) {
    const auto first = atoms.begin() + kFirstState;
    if (shown) {
        for (int i = 0; i < kStateCount; i += 2) {
            AskWindowManager(
                xcb, root, window, atoms[kNetWmState],
                {kStateAdd, first[i], i + 1 < kStateCount ? first[i + 1] : 0, kFromApplication});
        }
        AskWindowManager(xcb, root, window, atoms[kDesktop], {kAllDesktops, kFromApplication});
        return;
    }
    std::vector<uint32_t> states = ReadProperty(xcb, window, atoms[kNetWmState], XCB_ATOM_ATOM);
    std::copy_if(first, first + kStateCount, std::back_inserter(states), [&](xcb_atom_t atom) {
        return std::find(states.begin(), states.end(), atom) == states.end();
    });
    WriteProperty(xcb, window, atoms[kNetWmState], XCB_ATOM_ATOM, states);
    WriteProperty(xcb, window, atoms[kDesktop], XCB_ATOM_CARDINAL, {kAllDesktops});
}

// Never focused: no input hint, and no WM_TAKE_FOCUS, so that the window manager never hands the
// keyboard to the window nor asks it to take it.
void RefuseFocus(xcb_connection_t* xcb, xcb_window_t window, const std::vector<xcb_atom_t>& atoms) {
    std::vector<uint32_t> hints = ReadProperty(xcb, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    hints.resize(kWmHintsFields, 0);
    hints[0] |= kInputHint;
    hints[1] = 0;
    WriteProperty(xcb, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints);
    std::vector<uint32_t> protocols = ReadProperty(xcb, window, atoms[kWmProtocols], XCB_ATOM_ATOM);
    protocols.erase(std::remove(protocols.begin(), protocols.end(), atoms[kTakeFocus]),
                    protocols.end());
    WriteProperty(xcb, window, atoms[kWmProtocols], XCB_ATOM_ATOM, protocols);
}
}  // namespace

int MakeOverlayWindow(QWidget& window) {
    xcb_connection_t* xcb = QtXcbConnection();
    if (xcb == nullptr) {
        return 0;
    }
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        // Qt picks a visual with alpha for a translucent window when it makes it.
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.setAttribute(Qt::WA_X11DoNotAcceptFocus);
        window.setWindowFlags(window.windowFlags() | Qt::Window | Qt::FramelessWindowHint |
                              Qt::WindowDoesNotAcceptFocus);
    }
    const auto id = xcb_window_t(window.winId());
    const std::vector<xcb_atom_t> atoms = InternAtoms(
        xcb, {"_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY",
              "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_WINDOW_TYPE",
              "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_DOCK", "WM_PROTOCOLS",
              "WM_TAKE_FOCUS", "_NET_WM_DESKTOP"});
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, id), nullptr));
    if (!geometry) {
        return 0;
    }
    ClearInputRegion(xcb, id);
    if (window.windowHandle()->findChild<QObject*>(QString::fromLatin1(InputRegionKeeper::kName),
                                                   Qt::FindDirectChildrenOnly) == nullptr) {
        new InputRegionKeeper(*window.windowHandle());
    }
    AddStates(xcb, geometry->root, id, window.isVisible(), atoms);
    // A notification where the window manager knows the type, else a dock: both are kept above
    // ordinary windows and out of the lists of windows.
    WriteProperty(xcb, id, atoms[kWindowType], XCB_ATOM_ATOM,
                  {atoms[kTypeNotification], atoms[kTypeDock]});
    RefuseFocus(xcb, id, atoms);
    xcb_flush(xcb);
    return geometry->depth;
}

bool OverlayNeedsCompositor() {
    return true;
}

int OverlayPresentIntervalMs() {
    return 40;
}
