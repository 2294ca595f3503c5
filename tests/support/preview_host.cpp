// A Windows helper for the tests: plays Screen Saver Settings' part. It makes a window with a
// client area of 320x240 in magenta that clips its children, as the dialog's preview does, starts
// the screensaver with "/p <its handle>" (or, with the fourth argument "settings", with
// "/c:<its handle>", as the dialog's Settings button does), and pumps its messages. Once the file
// STOP appears it notes whether a window of the screensaver fills its client area (the preview),
// destroys its window, as the dialog does to end a preview, and waits up to three seconds for the
// screensaver to end. It writes what it saw to LOG, a line each:
//   client X Y W H           its client area on the screen
//   owned                    (settings) a window of the screensaver's came up, owned by this one
//   not owned                (settings) one came up, but after five seconds had no such owner
//   child W H                (preview) the screensaver's child window that fills it (or
//                            "no child")
//   ended MS                 the screensaver ended MS milliseconds after the window went
//   still running            it had not ended after three seconds (it is then ended)
// Exits 0 when the screensaver filled the window (or its window was owned) and it ended in time,
// 1 otherwise, 2 on a wrong call.
//
//   preview_host.exe SAVER LOG STOP [settings]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr UINT_PTR kLookTimer = 1;
// How long a window of the screensaver's may take to be given its owner.
constexpr DWORD kOwnerWait = 5000;

FILE* logFile = nullptr;
const char* stopFile = nullptr;
DWORD saverProcess = 0;
bool settings = false;
// Preview: the child filled the client area. Settings: the screensaver's window was owned.
bool filled = false;
// Settings: when a window of the screensaver's was first seen (0: not yet), and whether its
// owner has been written down.
DWORD seenAt = 0;
bool ownerNoted = false;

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

struct TopSearch {
    HWND owner = nullptr;
    HWND found = nullptr;
    bool owned = false;
};

// The screensaver's visible top-level windows: is one of them owned by the host?
BOOL CALLBACK FindSaverWindow(HWND window, LPARAM data) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == saverProcess && IsWindowVisible(window)) {
        auto* search = reinterpret_cast<TopSearch*>(data);
        search->found = window;
        if (GetWindow(window, GW_OWNER) == search->owner) {
            search->owned = true;
            return FALSE;
        }
    }
    return TRUE;
}

// Settings: writes down once whether the screensaver's window is owned by the host.
void LookForOwnedWindow(HWND host) {
    if (ownerNoted) {
        return;
    }
    TopSearch search;
    search.owner = host;
    EnumWindows(FindSaverWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return;
    }
    if (seenAt == 0) {
        seenAt = GetTickCount();
    }
    if (search.owned || GetTickCount() - seenAt > kOwnerWait) {
        filled = search.owned;
        std::fprintf(logFile, filled ? "owned\n" : "not owned\n");
        std::fflush(logFile);
        ownerNoted = true;
    }
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_TIMER:
            if (wparam == kLookTimer && settings) {
                LookForOwnedWindow(window);
            }
            if (wparam == kLookTimer && GetFileAttributesA(stopFile) != INVALID_FILE_ATTRIBUTES) {
                KillTimer(window, kLookTimer);
                if (settings) {
                    DestroyWindow(window);
                    return 0;
                }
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
    settings = argc == 5 && std::strcmp(argv[4], "settings") == 0;
    if (argc != 4 && !settings) {
        std::fprintf(stderr, "usage: preview_host.exe SAVER LOG STOP [settings]\n");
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

    const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(host));
    std::string command =
        std::string("\"") + argv[1] + (settings ? "\" /c:" + handle : "\" /p " + handle);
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
