// A stand-in for a running program of the family, for the installer test:
//   kv_family_window CLASS TITLE LOG
// Shows a hidden top-level window of that class and title and appends to LOG
// "ready" once the window exists, then one line per quit request
// ("KestrelvaneKVFilesUpdateRequestMsg", which it ignores) and "WM_CLOSE",
// which ends it. It gives up by itself after 30 minutes.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string logPath;
UINT quitRequest = 0;
constexpr UINT_PTR kGiveUpTimer = 1;

void Log(const char* line) {
    if (FILE* file = std::fopen(logPath.c_str(), "a")) {
        std::fprintf(file, "%s\n", line);
        std::fclose(file);
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == quitRequest && quitRequest != 0) {
        Log("quit-request");
        return 0;
    }
    switch (message) {
        case WM_CLOSE:
            Log("WM_CLOSE");
            DestroyWindow(window);
            return 0;
        case WM_TIMER:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kv_family_window CLASS TITLE LOG\n");
        return 2;
    }
    logPath = argv[3];
    quitRequest = RegisterWindowMessageA("KestrelvaneKVFilesUpdateRequestMsg");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = argv[1];
    if (!RegisterClassA(&windowClass)) return 1;
    HWND window = CreateWindowA(argv[1], argv[2], WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    if (window == nullptr) return 1;
    SetTimer(window, kGiveUpTimer, 30 * 60 * 1000, nullptr);
    Log("ready");
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
