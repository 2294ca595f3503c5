#pragma once

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// A reply or event from XCB, freed with free() as XCB asks.
struct XcbFree {
    void operator()(void* memory) const { std::free(memory); }
};
template <class T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// The Qt application's own XCB connection; null when it does not run on X11.
xcb_connection_t* QtXcbConnection();

// The atoms of the names, interned in one round trip; XCB_ATOM_NONE for any that failed.
std::vector<xcb_atom_t> InternAtoms(xcb_connection_t* xcb,
                                    std::initializer_list<const char*> names);

// A 32-bit property's values (atoms, windows, cardinals); empty when the window lacks it or it is
// of another type.
std::vector<uint32_t> PropertyValues(const xcb_get_property_reply_t* reply, xcb_atom_t type);
// The same for the reply to a GetProperty request (taken, whatever its type).
std::vector<uint32_t> PropertyValues(xcb_connection_t* xcb, xcb_get_property_cookie_t cookie,
                                     xcb_atom_t type);

// A connection of our own to the X server the application runs on, whose events are handed to a
// callback as they arrive (a socket notifier on the event loop). Not made when the application
// does not run on X11.
class XcbLink {
  public:
    using EventHandler = std::function<void(const xcb_generic_event_t&)>;
    explicit XcbLink(EventHandler onEvent);
    ~XcbLink();
    XcbLink(const XcbLink&) = delete;
    XcbLink& operator=(const XcbLink&) = delete;

    bool ok() const { return xcb_ != nullptr; }
    xcb_connection_t* xcb() const { return xcb_; }
    xcb_window_t root() const { return root_; }
    int screenNumber() const { return screenNumber_; }
    // Hands every event XCB holds or the socket has to the callback. Call it after waiting for a
    // reply too: events read meanwhile sit in XCB's queue, where the socket notifier cannot see
    // them.
    void Drain();

  private:
    xcb_connection_t* xcb_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int screenNumber_ = 0;
    EventHandler onEvent_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
