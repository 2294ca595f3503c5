// A Windows helper for the tests: the plainest program that draws in a window of another program,
// started as the screensaver's preview is ("foreign_child.exe /p <hwnd>"). It makes a WS_CHILD
// window that fills that window's client area and paints it red both ways a program can: FillRect
// when Windows asks it to paint (WM_PAINT), and, twenty times a second, a BitBlt from a red DIB
// section through GetDC and GdiFlush, as the screensaver's frames reach its window. It ends once
// that window is gone, looked at ten times a second. tst_windows_saver runs it in
// tests/support/preview_host.cpp's window to learn whether the desktop it runs on shows such
// drawing at all. Exits 0 when the window went, 2 on a wrong call or a handle of no window.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {
constexpr UINT_PTR kDrawTimer = 1;
constexpr UINT_PTR kLookTimer = 2;
const COLORREF kRed = RGB(255, 0, 0);

HWND parentWindow = nullptr;
HDC redPicture = nullptr;

// A red DIB section as large as the child, in a memory DC.
HDC MakeRedPicture(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        return nullptr;
    }
    auto* pixels = static_cast<DWORD*>(bits);
    for (int i = 0; i < width * height; ++i) {
        pixels[i] = 0x00ff0000u;  // blue, green, red, unused: red
    }
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    return dc;
}

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            HBRUSH red = CreateSolidBrush(kRed);
            FillRect(dc, &paint.rcPaint, red);
            DeleteObject(red);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_TIMER:
            if (wparam == kLookTimer && !IsWindow(parentWindow)) {
                PostQuitMessage(0);
            } else if (wparam == kDrawTimer && redPicture != nullptr) {
                RECT client;
                GetClientRect(window, &client);
                HDC dc = GetDC(window);
                BitBlt(dc, 0, 0, client.right, client.bottom, redPicture, 0, 0, SRCCOPY);
                GdiFlush();
                ReleaseDC(window, dc);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wparam, lparam);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "/p") != 0) {
        return 2;
    }
    parentWindow = reinterpret_cast<HWND>(std::strtoull(argv[2], nullptr, 10));
    RECT client;
    if (!IsWindow(parentWindow) || !GetClientRect(parentWindow, &client)) {
        return 2;
    }
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ChildProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "DriftmereForeignChild";
    RegisterClassA(&windowClass);
    HWND child =
        CreateWindowExA(0, windowClass.lpszClassName, "foreign child", WS_CHILD | WS_VISIBLE, 0, 0,
                        client.right, client.bottom, parentWindow, nullptr, instance, nullptr);
    if (child == nullptr) {
        return 2;
    }
    redPicture = MakeRedPicture(client.right, client.bottom);
    SetTimer(child, kDrawTimer, 50, nullptr);
    SetTimer(child, kLookTimer, 100, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        DispatchMessageA(&message);
    }
    return 0;
}
