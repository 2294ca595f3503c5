/*
 * Tracks whether the X selection _NET_WM_CM_Sn, n being the screen number, has an owner, and
 * signals when that changes. News comes either as XFixes events through XcbLink's callback or from
 * a timer that calls Check; both end in Set, which holds the last state. The constructor runs
 * Check once for the starting state, after FollowEvents has asked for the events. Without a link
 * nothing is watched and running() stays false.
 */
#include <xcb/xfixes.h>

#include <QTimer>
#include <string>

#include "platform/overlay/compositor_watch.h"
#include "platform/overlay/x11/xcb_link.h"

namespace {
// Without XFixes' events, the selection's owner is asked this often.
constexpr int kCheckMs = 250;
}  // namespace

class CompositorWatch::Impl {
  public:
    Impl(CompositorWatch& owner, Follow follow);
    bool FollowEvents();
    void Check();
    void Set(bool running);

    CompositorWatch& owner_;
    XcbLink link_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    int selectionEvent_ = -1;  // XFixes' SelectionNotify, where the server sends it
    bool running_ = false;
    QTimer checks_;
};

CompositorWatch::Impl::Impl(CompositorWatch& owner, Follow follow)
    : owner_(owner), link_([this](const xcb_generic_event_t& event) {
          // The top bit marks events sent by another client and is masked off. While polling,
          // selectionEvent_ is -1, which no masked type (0 to 127) equals.
          if ((event.response_type & 0x7f) != selectionEvent_) {
              return;
          }
          const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
          if (notify.selection == selection_) {
              Set(notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                  notify.owner != XCB_WINDOW_NONE);
          }
      }) {
    if (!link_.ok()) {
        return;
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(link_.screenNumber());
    // One name gives one atom even when interning fails, so [0] is in range.
    selection_ = InternAtoms(link_.xcb(), {name.c_str()})[0];
    if (follow == Follow::Events && FollowEvents()) {
        return;
    }
    QObject::connect(&checks_, &QTimer::timeout, &owner_, [this] { Check(); });
    checks_.start(kCheckMs);
}

// Asks XFixes for the selection's changes of owner; false where the server lacks XFixes.
bool CompositorWatch::Impl::FollowEvents() {
    xcb_connection_t* xcb = link_.xcb();
    // XCB keeps this reply in its own cache, so it is not wrapped in XcbReply, which would free
    // it.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(xcb, &xcb_xfixes_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    // The client states its version before any other XFixes request.
    const XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        xcb, xcb_xfixes_query_version(xcb, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (!version || version->major_version < 1) {
        return false;
    }
    // The server assigns each extension its first event number at run time, so the sum can't be a
    // constant.
    selectionEvent_ = extension->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    // Only queued here; the constructor's Check flushes it ahead of its own query.
    xcb_xfixes_select_selection_input(xcb, link_.root(), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    return true;
}

// Reads the owner now; after selecting the events, so that no change falls between the two.
void CompositorWatch::Impl::Check() {
    xcb_connection_t* xcb = link_.xcb();
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, selection_), nullptr));
    // A failed reply counts as no owner.
    Set(owner && owner->owner != XCB_WINDOW_NONE);
    link_.Drain();
}

void CompositorWatch::Impl::Set(bool running) {
    // Polling repeats the same answer, so only a difference is passed on. The field is written
    // before the signal, so a slot that calls running() reads the new value.
    if (running != running_) {
        running_ = running;
        emit owner_.runningChanged(running);
    }
}

CompositorWatch::CompositorWatch(Follow follow, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this, follow)) {
    if (impl_->link_.ok()) {
        impl_->Check();
    }
}

CompositorWatch::~CompositorWatch() = default;

bool CompositorWatch::active() const {
    return impl_->link_.ok();
}

bool CompositorWatch::running() const {
    return impl_->running_;
}
