// The yardstick for presenting on Windows: a plain Win32 program that does the show's drawing work
// with nothing but GDI, to measure the show against (scripts/measure-windows.sh).
//
// A borderless window covers the primary screen. Its pixels live in a DIB section selected into a
// memory DC. Every 10 ms, 401 white points move one row down and at most one column sideways over
// black, each erased at its last place; each 16x16 tile that changed is copied to the window's DC
// with one BitBlt, then GdiFlush once. WM_PAINT copies what it is asked for from the same DIB
// section. With DRIFTMERE_REPORT_FRAMES set it reports its frames to standard error as the show
// does ("driftmere: N frames after M ms", about once a second). It ends when its window is closed,
// on Escape, or after the number of seconds given as its argument.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPoints = 401;
constexpr int kTile = 16;
constexpr DWORD kFrameMs = 10;

struct Point {
    int x;
    int y;
};

struct Picture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
};

Picture g_picture;

bool MakePicture(HDC screen, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return false;
    g_picture.dc = CreateCompatibleDC(screen);
    SelectObject(g_picture.dc, bitmap);
    g_picture.bitmap = bitmap;
    g_picture.bits = static_cast<std::uint32_t*>(bits);
    g_picture.width = width;
    g_picture.height = height;
    return true;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            const RECT& r = paint.rcPaint;
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g_picture.dc, r.left,
                   r.top, SRCCOPY);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_KEYDOWN:
            if (wparam == VK_ESCAPE) DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
    const bool report = std::getenv("DRIFTMERE_REPORT_FRAMES") != nullptr;
    SetProcessDPIAware();
    timeBeginPeriod(1);

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    const bool made = MakePicture(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!made) {
        std::fprintf(stderr, "gdi_reference: no DIB section of %dx%d\n", width, height);
        return 1;
    }

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"GdiReference";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"GdiReference", L"GDI reference", WS_POPUP | WS_VISIBLE, 0, 0,
                                  width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "gdi_reference: no window\n");
        return 1;
    }

    const int columns = (width + kTile - 1) / kTile;
    const int rows = (height + kTile - 1) / kTile;
    std::vector<std::uint8_t> changed(static_cast<size_t>(columns) * rows);
    std::vector<int> changedList;
    changedList.reserve(2 * kPoints);
    auto mark = [&](int x, int y) {
        const int tile = (y / kTile) * columns + x / kTile;
        if (!changed[static_cast<size_t>(tile)]) {
            changed[static_cast<size_t>(tile)] = 1;
            changedList.push_back(tile);
        }
    };
    std::vector<Point> points(kPoints);
    std::srand(1);
    for (Point& p : points) {
        p = {std::rand() % width, std::rand() % height};
    }

    const DWORD start = timeGetTime();
    DWORD next = start;
    DWORD lastReport = start;
    int frames = 0;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                timeEndPeriod(1);
                return 0;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD now = timeGetTime();
        if (static_cast<int>(next - now) > 0) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, next - now, QS_ALLINPUT);
            continue;
        }
        next += kFrameMs;
        if (static_cast<int>(now - next) > static_cast<int>(kFrameMs)) next = now + kFrameMs;

        std::uint32_t* bits = g_picture.bits;
        for (Point& p : points) {
            bits[static_cast<size_t>(p.y) * width + p.x] = 0;
            mark(p.x, p.y);
            p.x = (p.x + width + std::rand() % 3 - 1) % width;
            p.y = p.y + 1 < height ? p.y + 1 : 0;
            bits[static_cast<size_t>(p.y) * width + p.x] = 0xffffff;
            mark(p.x, p.y);
        }
        HDC dc = GetDC(window);
        for (int tile : changedList) {
            const int x = (tile % columns) * kTile;
            const int y = (tile / columns) * kTile;
            BitBlt(dc, x, y, kTile, kTile, g_picture.dc, x, y, SRCCOPY);
            changed[static_cast<size_t>(tile)] = 0;
        }
        GdiFlush();
        ReleaseDC(window, dc);
        changedList.clear();
        ++frames;

        const DWORD after = timeGetTime();
        if (report && after - lastReport >= 1000) {
            lastReport = after;
            std::fprintf(stderr, "driftmere: %d frames after %lu ms\n", frames,
                         static_cast<unsigned long>(after - start));
            std::fflush(stderr);
        }
        if (seconds > 0 && after - start >= seconds * 1000) {
            DestroyWindow(window);
        }
    }
}
