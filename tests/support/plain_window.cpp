// A Windows helper for the tests: a plain window of the desktop's, without a frame, at a known
// place and in one colour, for tests of what lies over it. It prints "shown" once it is on the
// screen and "press X Y" (client coordinates) each time the left button goes down on it, a line
// each, flushed at once; it ends when the file STOP appears (looked for ten times a second) or
// the window is closed. Exits 0 then, 2 on a wrong call.
//
//   plain_window.exe X Y WIDTH HEIGHT RRGGBB STOP
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr UINT_PTR kLookTimer = 1;
const char* stopFile = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            std::printf("press %d %d\n", static_cast<int>(static_cast<short>(LOWORD(lParam))),
                        static_cast<int>(static_cast<short>(HIWORD(lParam))));
            std::fflush(stdout);
            return 0;
        case WM_TIMER:
            if (wParam == kLookTimer && GetFileAttributesA(stopFile) != INVALID_FILE_ATTRIBUTES) {
                DestroyWindow(window);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: plain_window.exe X Y WIDTH HEIGHT RRGGBB STOP\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const unsigned long rgb = std::strtoul(argv[5], nullptr, 16);
    stopFile = argv[6];
    if (width <= 0 || height <= 0) {
        return 2;
    }

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = CreateSolidBrush(RGB(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff));
    windowClass.lpszClassName = L"DriftmerePlainWindow";
    if (RegisterClassW(&windowClass) == 0) {
        return 2;
    }
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"beneath", WS_POPUP | WS_VISIBLE, x, y,
                        width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        return 2;
    }
    UpdateWindow(window);
    SetTimer(window, kLookTimer, 100, nullptr);
    std::printf("shown\n");
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
