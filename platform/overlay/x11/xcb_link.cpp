/*
 * Gives the X11 code its own server connection, plus helpers that turn atom and property replies
 * into vectors. XcbLink connects only if Qt itself runs on X11, finds the default screen's root,
 * and lets a socket notifier call Drain, which passes queued events to the callback. Code that
 * waits for a reply on the link must call Drain itself afterwards.
 */
#include "platform/overlay/x11/xcb_link.h"

#include <QGuiApplication>
#include <cstring>

xcb_connection_t* QtXcbConnection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

std::vector<xcb_atom_t> InternAtoms(xcb_connection_t* xcb,
                                    std::initializer_list<const char*> names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* name : names) {
        cookies.push_back(xcb_intern_atom(xcb, 0, uint16_t(std::strlen(name)), name));
    }
    std::vector<xcb_atom_t> atoms;
    // Waiting starts only once all requests are out, so nine names cost about one wait, not nine.
    // Failures keep their place, since callers index the result by position.
    for (const xcb_intern_atom_cookie_t& cookie : cookies) {
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(xcb, cookie, nullptr));
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return atoms;
}

std::vector<uint32_t> PropertyValues(const xcb_get_property_reply_t* reply, xcb_atom_t type) {
    if (reply == nullptr || reply->type != type || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const uint32_t*>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(reply)));
    // The length is in bytes: 12 bytes make 3 values.
    return {values, values + xcb_get_property_value_length(reply) / 4};
}

std::vector<uint32_t> PropertyValues(xcb_connection_t* xcb, xcb_get_property_cookie_t cookie,
                                     xcb_atom_t type) {
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(xcb, cookie, nullptr));
    return PropertyValues(reply.get(), type);
}

XcbLink::XcbLink(EventHandler onEvent) : onEvent_(std::move(onEvent)) {
    // Off X11 (Wayland, say) a display named in $DISPLAY would be some other server's.
    if (QtXcbConnection() == nullptr) {
        return;
    }
    xcb_connection_t* xcb = xcb_connect(nullptr, &screenNumber_);
    if (xcb_connection_has_error(xcb) != 0) {
        // Even a failed xcb_connect returns an object that has to be released.
        xcb_disconnect(xcb);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    // A display such as ":0.1" gives screen number 1, so the iterator steps once.
    for (int i = 0; i < screenNumber_ && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(xcb);
        return;
    }
    // Set only after every check has passed, so ok() is false after any early return.
    xcb_ = xcb;
    root_ = screens.data->root;
    notifier_ =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(xcb_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

XcbLink::~XcbLink() {
    // The notifier goes first, because disconnecting closes the descriptor it watches.
    notifier_.reset();
    if (xcb_ != nullptr) {
        xcb_disconnect(xcb_);
    }
}

void XcbLink::Drain() {
    while (xcb_ != nullptr) {
        const XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(xcb_));
        if (!event) {
            break;
        }
        // The event is freed after this call, so the callback must copy what it wants to keep.
        onEvent_(*event);
    }
    // A lost connection stays readable for ever: stop listening rather than spin.
    if (xcb_ != nullptr && xcb_connection_has_error(xcb_) != 0 && notifier_) {
        notifier_->setEnabled(false);
    }
}
