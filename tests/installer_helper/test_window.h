#pragma once
// A hidden top-level window of the test's own, standing in for the installer's
// window (the owner of the warning).
#include <windows.h>

namespace kv::test {

class TestWindow {
public:
    TestWindow()
        : handle_(CreateWindowExA(0, "STATIC", "Setup", WS_OVERLAPPED, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 300, 200, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr)) {}
    ~TestWindow() { DestroyWindow(handle_); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return handle_; }

private:
    HWND handle_;
};

}  // namespace kv::test
