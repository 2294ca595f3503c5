// A Windows helper for the tests: plays Screen Saver Settings' part in a preview. It makes a
// window with a client area of 320x240 in magenta, starts the screensaver with "/p <its handle>",
// and waits. Once the file STOP appears it notes whether a window of the screensaver fills its
// client area, destroys its window, as the settings dialog does to end a preview, and waits up
// to three seconds for the screensaver to end. It writes what it saw to LOG, a line each:
//   client X Y W H           its client area on the screen
//   child W H                the screensaver's child window that fills it (or "no child")
//   ended MS                 the screensaver ended MS milliseconds after the window went
//   still running            it had not ended after three seconds (it is then ended)
// Exits 0 when the screensaver filled the window and ended in time, 1 otherwise, 2 on a wrong
// call.
//
//   preview_host.exe SAVER LOG STOP
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr UINT_PTR kLookTimer = 1;

FILE* logFile = nullptr;
const char* stopFile = nullptr;
DWORD saverProcess = 0;
bool filled = false;

struct Search {
    HWND found = nullptr;
};

BOOL CALLBACK FindSaverChild(HWND child, LPARAM data) {
    DWORD process = 0;
    GetWindowThreadProcessId(child, &process);
    RECT rect;
    if (process == saverProcess && IsWindowVisible(child) && GetWindowRect(child, &rect) &&
        GetParent(child) == GetAncestor(child, GA_PARENT)) {
        auto* search = reinterpret_cast<Search*>(data);
        if (rect.right - rect.left == kWidth && rect.bottom - rect.top == kHeight &&
            search->found == nullptr) {
            search->found = child;
        }
    }
    return TRUE;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_TIMER:
            if (wparam == kLookTimer && GetFileAttributesA(stopFile) != INVALID_FILE_ATTRIBUTES) {
                KillTimer(window, kLookTimer);
                Search search;
                EnumChildWindows(window, FindSaverChild, reinterpret_cast<LPARAM>(&search));
                filled = search.found != nullptr;
                if (filled) {
                    std::fprintf(logFile, "child %d %d\n", kWidth, kHeight);
                } else {
                    std::fprintf(logFile, "no child\n");
                }
                std::fflush(logFile);
                DestroyWindow(window);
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: preview_host.exe SAVER LOG STOP\n");
        return 2;
    }
    logFile = std::fopen(argv[2], "w");
    if (logFile == nullptr) {
        return 2;
    }
    stopFile = argv[3];
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    windowClass.lpszClassName = "DriftmerePreviewHost";
    RegisterClassA(&windowClass);
    HWND host = CreateWindowExA(0, windowClass.lpszClassName, "Driftmere preview host",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, kWidth, kHeight,
                                nullptr, nullptr, instance, nullptr);
    if (host == nullptr) {
        return 2;
    }
    UpdateWindow(host);
    POINT corner = {0, 0};
    ClientToScreen(host, &corner);
    RECT client;
    GetClientRect(host, &client);
    std::fprintf(logFile, "client %ld %ld %ld %ld\n", corner.x, corner.y, client.right,
                 client.bottom);
    std::fflush(logFile);

    std::string command =
        std::string("\"") + argv[1] + "\" /p " + std::to_string(reinterpret_cast<uintptr_t>(host));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(logFile, "could not start the screensaver\n");
        return 1;
    }
    saverProcess = process.dwProcessId;
    SetTimer(host, kLookTimer, 100, nullptr);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    const DWORD gone = GetTickCount();
    const bool ended = WaitForSingleObject(process.hProcess, 3000) == WAIT_OBJECT_0;
    if (ended) {
        std::fprintf(logFile, "ended %lu\n", GetTickCount() - gone);
    } else {
        std::fprintf(logFile, "still running\n");
        TerminateProcess(process.hProcess, 1);
    }
    std::fclose(logFile);
    return filled && ended ? 0 : 1;
}
