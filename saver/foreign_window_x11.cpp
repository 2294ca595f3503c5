/*
 * Reaches another program's X window through the connection Qt already holds, so the window's
 * events arrive in Qt's own event loop. Create first asks the server for the window's structure
 * events, then reads its size and installs a native event filter that turns those events into the
 * two callbacks. Without such a connection, sizes come back empty, the root window is 0 and no
 * watch is made.
 */
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <cstdlib>

#include "saver/foreign_window.h"

namespace {
// Null before the application exists or when Qt runs on another platform. The connection stays
// Qt's, so nothing here closes it.
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The window's structure events, as they pass through Qt's event loop (Qt itself passes over
// events of windows that are not its own).
class X11Watch final : public ForeignWatch, public QAbstractNativeEventFilter {
  public:
    X11Watch(xcb_window_t window, QSize size, Gone gone, Resized resized)
        : window_(window), size_(size), gone_(std::move(gone)), resized_(std::move(resized)) {
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    }
    ~X11Watch() override {
        // The dispatcher may already be gone when the application ends before the watch does.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            dispatcher->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client: a sent ConfigureNotify arrives as 150,
        // and 150 & 0x7f is 22, the plain type.
        switch (event->response_type & 0x7f) {
            case XCB_CONFIGURE_NOTIFY: {
                const auto* configure =
                    reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                const QSize size(configure->width, configure->height);
                // Moving or restacking a window also brings this event, so only a size that
                // differs from the last one is passed on.
                if (configure->window == window_ && size != size_) {
                    size_ = size;
                    resized_(size);
                }
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
                if (destroy->window == window_ && gone_) {
                    // Moved out before the call, so that it runs at most once and stays alive even
                    // if it destroys this watch; no member is touched afterwards.
                    Gone gone = std::move(gone_);
                    gone_ = nullptr;
                    gone();
                }
                break;
            }
            default:
                break;
        }
        // False lets Qt and other filters see the event too.
        return false;
    }

  private:
    xcb_window_t window_;
    QSize size_;
    Gone gone_;
    Resized resized_;
};
}  // namespace

namespace foreign_window {
QSize ClientSize(quintptr window) {
    xcb_connection_t* xcb = Connection();
    if (xcb == nullptr || window == 0) {
        return {};
    }
    // Waits for the server's answer. An id that names no window gives a null reply; otherwise the
    // reply is ours to free.
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
        xcb, xcb_get_geometry(xcb, static_cast<xcb_window_t>(window)), nullptr);
    if (reply == nullptr) {
        return {};
    }
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

quintptr RootWindow() {
    xcb_connection_t* xcb = Connection();
    if (xcb == nullptr) {
        return 0;
    }
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    return screen.rem > 0 ? screen.data->root : 0;
}

void SetOwner(QWidget&, quintptr) {}
}  // namespace foreign_window

std::unique_ptr<ForeignWatch> ForeignWatch::Create(quintptr window, Gone gone, Resized resized) {
    xcb_connection_t* xcb = Connection();
    if (xcb == nullptr || QAbstractEventDispatcher::instance() == nullptr) {
        return nullptr;
    }
    const auto id = static_cast<xcb_window_t>(window);
    // Every client chooses its own events of a window, so this leaves the owner's as they are.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The checked request waits for the server, so a window that no longer exists shows here as an
    // error.
    xcb_generic_error_t* error = xcb_request_check(
        xcb, xcb_change_window_attributes_checked(xcb, id, XCB_CW_EVENT_MASK, &mask));
    if (error != nullptr) {
        std::free(error);
        return nullptr;
    }
    // The size is read after the events were asked for: a resize in between is either in this size
    // or still comes as an event.
    return std::make_unique<X11Watch>(id, foreign_window::ClientSize(window), std::move(gone),
                                      std::move(resized));
}
