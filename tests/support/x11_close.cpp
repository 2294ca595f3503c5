// Sends a window manager's close request (WM_DELETE_WINDOW) to every top-level window with the
// given name, as the close box of a window frame would. Usage: x11_close NAME
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

namespace {
int Close(Display* display, Window window, const char* name, Atom protocols, Atom del) {
    int sent = 0;
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title != nullptr) {
        if (std::strcmp(title, name) == 0) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(del);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, window, False, NoEventMask, &event);
            ++sent;
        }
        XFree(title);
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            sent += Close(display, children[i], name, protocols, del);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return sent;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11_close NAME\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_close: no display\n");
        return 2;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom del = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const int sent = Close(display, DefaultRootWindow(display), argv[1], protocols, del);
    XFlush(display);
    XCloseDisplay(display);
    return sent > 0 ? 0 : 1;
}
