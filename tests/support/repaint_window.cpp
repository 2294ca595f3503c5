// A Windows helper for the tests: asks the top-level window with the title given (of another
// program) to paint all of itself and its child windows again, as an exposure of the whole window
// does, and waits until it has. Exits 0 once the window has painted, 1 when there is no such window
// or it did not paint, 2 on a wrong call.
//
//   repaint_window.exe TITLE
#include <windows.h>

#include <cstdio>

namespace {
bool Painted(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) {
        return false;
    }
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (!Painted(child)) {
            return false;
        }
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: repaint_window.exe TITLE\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, argv[1]);
    if (window == nullptr) {
        std::fprintf(stderr, "repaint_window: no window \"%s\"\n", argv[1]);
        return 1;
    }
    // RDW_UPDATENOW has the window's own thread paint before RedrawWindow returns.
    if (!RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW)) {
        std::fprintf(stderr, "repaint_window: RedrawWindow failed (%lu)\n", GetLastError());
        return 1;
    }
    for (int i = 0; i < 50 && !Painted(window); ++i) {
        Sleep(100);
    }
    if (!Painted(window)) {
        std::fprintf(stderr, "repaint_window: \"%s\" did not paint\n", argv[1]);
        return 1;
    }
    return 0;
}
