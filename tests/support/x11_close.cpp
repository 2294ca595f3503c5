// Sends a window manager's close request (WM_DELETE_WINDOW) to every top-level window with the
// given name, as the close box of a window frame would. Usage: x11_close NAME
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Every window under this one with the given name. The whole tree is read before any request is
// sent: a window that closes at once takes its child windows with it.
void FindByName(Display* display, Window window, const char* name, std::vector<Window>& found) {
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title != nullptr) {
        if (std::strcmp(title, name) == 0) {
            found.push_back(window);
        }
        XFree(title);
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            FindByName(display, children[i], name, found);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
}

void SendClose(Display* display, Window window, Atom protocols, Atom del) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(del);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

// Windows of other programs may go away while the tree is read; that is no failure.
int IgnoreVanishedWindows(Display*, XErrorEvent* error) {
    if (error->error_code != BadWindow) {
        std::fprintf(stderr, "x11_close: X error %d\n", error->error_code);
    }
    return 0;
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
    XSetErrorHandler(IgnoreVanishedWindows);
    std::vector<Window> found;
    FindByName(display, DefaultRootWindow(display), argv[1], found);
    for (Window window : found) {
        SendClose(display, window, protocols, del);
    }
    const int sent = static_cast<int>(found.size());
    XSync(display, False);
    XCloseDisplay(display);
    return sent > 0 ? 0 : 1;
}
