#include <QTimer>
#include <algorithm>
#include <set>

#include "platform/overlay/desktop_windows.h"
#include "platform/overlay/device_screens.h"
#include "platform/overlay/x11/xcb_link.h"

namespace {
// The atoms the tracker reads, in this order.
enum Atom {
    kClientListStacking,
    kSupportingWmCheck,
    kWmState,
    kNetWmState,
    kFrameExtents,
    kWindowType,
    kStateHidden,
    kStateFullScreen,
    kTypeDesktop,
    kAtomCount
};

// WM_STATE's state of a minimised window (ICCCM).
constexpr uint32_t kIconicState = 3;

// Bursts of events (a window dragged across the screen) are read at most this often.
constexpr int kRefreshMs = 100;

// What one window's read takes: its requests' cookies, sent together and answered together.
struct WindowRead {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t extents;
    xcb_get_property_cookie_t wmState;
    xcb_get_property_cookie_t netState;
    xcb_get_property_cookie_t type;
};

bool Holds(const std::vector<uint32_t>& values, uint32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

class DesktopWindows::Impl {
  public:
    explicit Impl(DesktopWindows& owner);
    void Refresh();

    DesktopWindows& owner_;
    XcbLink link_;
    std::vector<xcb_atom_t> atoms_;
    std::vector<xcb_window_t> own_;
    std::vector<ScreenTops> tops_;
    QTimer refresh_;

  private:
    void OnEvent(const xcb_generic_event_t& event);
    std::vector<xcb_window_t> StackingOrder(bool& managed);
    WindowRead Ask(xcb_window_t window);
    bool Read(const WindowRead& read, bool managed, WindowFrame& frame);

    std::set<xcb_window_t> followed_;
};

DesktopWindows::Impl::Impl(DesktopWindows& owner)
    : owner_(owner), link_([this](const xcb_generic_event_t& event) { OnEvent(event); }) {
    if (!link_.ok()) {
        return;
    }
    atoms_ = InternAtoms(link_.xcb(), {"_NET_CLIENT_LIST_STACKING", "_NET_SUPPORTING_WM_CHECK",
                                       "WM_STATE", "_NET_WM_STATE", "_NET_FRAME_EXTENTS",
                                       "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE_HIDDEN",
                                       "_NET_WM_STATE_FULLSCREEN", "_NET_WM_WINDOW_TYPE_DESKTOP"});
    // The root's children come and go, move and restack; its properties carry the stacking list.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(link_.xcb(), link_.root(), XCB_CW_EVENT_MASK, &mask);
    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshMs);
    QObject::connect(&refresh_, &QTimer::timeout, &owner_, [this] { Refresh(); });
    FollowScreens(owner_, [this] { refresh_.start(); });
}

void DesktopWindows::Impl::OnEvent(const xcb_generic_event_t& event) {
    bool changed = false;
    switch (event.response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const xcb_atom_t atom =
                reinterpret_cast<const xcb_property_notify_event_t&>(event).atom;
            changed = std::find(atoms_.begin(), atoms_.begin() + kStateHidden, atom) !=
                      atoms_.begin() + kStateHidden;
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
            changed = true;
            break;
        default:
            break;  // errors about windows that went away while we read them, among others
    }
    // A timer already running is left to run: a steady stream of events still gets read.
    if (changed && !refresh_.isActive()) {
        refresh_.start();
    }
}

std::vector<xcb_window_t> DesktopWindows::Impl::StackingOrder(bool& managed) {
    xcb_connection_t* xcb = link_.xcb();
    const XcbReply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(xcb,
                               xcb_get_property(xcb, 0, link_.root(), atoms_[kClientListStacking],
                                                XCB_ATOM_WINDOW, 0, 1 << 16),
                               nullptr));
    managed = list && list->type == XCB_ATOM_WINDOW;
    if (managed) {
        return PropertyValues(list.get(), XCB_ATOM_WINDOW);
    }
    // No window manager: the root's children, bottom first, are the windows.
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(xcb, xcb_query_tree(xcb, link_.root()), nullptr));
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

WindowRead DesktopWindows::Impl::Ask(xcb_window_t window) {
    xcb_connection_t* xcb = link_.xcb();
    if (followed_.insert(window).second) {
        // Selected before the reads below, so no change slips between the two.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(xcb, window, XCB_CW_EVENT_MASK, &mask);
    }
    return {window,
            xcb_get_window_attributes(xcb, window),
            xcb_get_geometry(xcb, window),
            xcb_translate_coordinates(xcb, window, link_.root(), 0, 0),
            xcb_get_property(xcb, 0, window, atoms_[kFrameExtents], XCB_ATOM_CARDINAL, 0, 4),
            xcb_get_property(xcb, 0, window, atoms_[kWmState], atoms_[kWmState], 0, 2),
            xcb_get_property(xcb, 0, window, atoms_[kNetWmState], XCB_ATOM_ATOM, 0, 64),
            xcb_get_property(xcb, 0, window, atoms_[kWindowType], XCB_ATOM_ATOM, 0, 64)};
}

bool DesktopWindows::Impl::Read(const WindowRead& read, bool managed, WindowFrame& frame) {
    xcb_connection_t* xcb = link_.xcb();
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(xcb, read.attributes, nullptr));
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(xcb, read.geometry, nullptr));
    const XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(xcb, read.origin, nullptr));
    std::vector<uint32_t> extents = PropertyValues(xcb, read.extents, XCB_ATOM_CARDINAL);
    const std::vector<uint32_t> wmState = PropertyValues(xcb, read.wmState, atoms_[kWmState]);
    const std::vector<uint32_t> netState = PropertyValues(xcb, read.netState, XCB_ATOM_ATOM);
    const std::vector<uint32_t> type = PropertyValues(xcb, read.type, XCB_ATOM_ATOM);
    if (!attributes || !geometry || !origin) {
        return false;  // gone while we asked
    }
    // The client's outer corner in root coordinates, widened by its border and the frame the
    // window manager drew around it.
    extents.resize(4, 0);  // left, right, top, bottom
    const int border = geometry->border_width;
    frame.frame =
        QRect(origin->dst_x - border - int(extents[0]), origin->dst_y - border - int(extents[2]),
              geometry->width + 2 * border + int(extents[0] + extents[1]),
              geometry->height + 2 * border + int(extents[2] + extents[3]));

    const bool own = std::find(own_.begin(), own_.end(), read.window) != own_.end();
    // Menus and tooltips (override-redirect) are no windows of the desktop; a window manager
    // leaves them out of its list too.
    const bool shown = !own && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                       attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
                       (managed || attributes->override_redirect == 0) &&
                       (wmState.empty() || wmState[0] != kIconicState) &&
                       !Holds(netState, atoms_[kStateHidden]) && !Holds(type, atoms_[kTypeDesktop]);
    frame.role = !shown                                      ? WindowFrame::Role::Ignored
                 : Holds(netState, atoms_[kStateFullScreen]) ? WindowFrame::Role::FullScreen
                                                             : WindowFrame::Role::Surface;
    return true;
}

void DesktopWindows::Impl::Refresh() {
    bool managed = false;
    const std::vector<xcb_window_t> order = StackingOrder(managed);
    std::vector<WindowRead> reads;
    for (xcb_window_t window : order) {
        reads.push_back(Ask(window));
    }
    std::vector<WindowFrame> frames;
    for (const WindowRead& read : reads) {
        WindowFrame frame;
        if (Read(read, managed, frame)) {
            frames.push_back(frame);
        }
    }
    // Windows no longer listed drop out of the set; one listed again is followed anew.
    followed_ = std::set<xcb_window_t>(order.begin(), order.end());

    std::vector<ScreenTops> tops = VisibleTops(frames, DeviceScreens());
    const bool changed = tops != tops_;
    tops_ = std::move(tops);
    // Events that came in while we waited for the replies.
    link_.Drain();
    if (changed) {
        emit owner_.topsChanged();
    }
}

DesktopWindows::DesktopWindows(QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this)) {
    if (impl_->link_.ok()) {
        impl_->Refresh();
    }
}

DesktopWindows::~DesktopWindows() = default;

bool DesktopWindows::active() const {
    return impl_->link_.ok();
}

void DesktopWindows::setOwnWindows(const std::vector<quintptr>& windows) {
    impl_->own_.assign(windows.begin(), windows.end());
    if (active()) {
        impl_->refresh_.start();
    }
}

const std::vector<ScreenTops>& DesktopWindows::tops() const {
    return impl_->tops_;
}
