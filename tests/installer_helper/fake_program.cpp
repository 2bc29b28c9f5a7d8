/*
 * Runs a window on a thread of its own and counts the quit requests and WM_CLOSE messages that
 * reach it. The constructor starts the thread and waits until Serve has tried to create the
 * window; WindowProc then finds its object through the window's user data and hands messages to
 * it. Settle queues a marker behind earlier posts and waits for its turn, so counts are read after
 * it. The destructor posts WM_QUIT, joins the thread and only then closes the events that the
 * thread signals.
 */
#include "tests/installer_helper/fake_program.h"

#include <algorithm>
#include <vector>

namespace kv::test {
namespace {

constexpr char kQuitRequestName[] = "KestrelvaneKVFilesUpdateRequestMsg";
// A thread message: it queues behind everything posted before it.
constexpr UINT kSettleMessage = WM_APP + 1;

// The programs alive now; only the test's thread creates and destroys them.
std::vector<FakeProgram*> g_programs;

}  // namespace

FakeProgram::FakeProgram(std::string windowClass, std::string title, int quitOnRequest)
    : windowClass_(std::move(windowClass)),
      title_(std::move(title)),
      quitOnRequest_(quitOnRequest),
      quitRequestMessage_(RegisterWindowMessageA(kQuitRequestName)),
      ready_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      settled_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
    // Started in the body, when the events and the message number that the thread uses are already
    // set.
    thread_ = std::thread(&FakeProgram::Serve, this);
    // Serve signals after storing threadId_ and window_, which makes these plain members readable
    // from here on. It also signals when no window could be created, so this wait ends in that
    // case too.
    WaitForSingleObject(ready_, INFINITE);
    g_programs.push_back(this);
}

FakeProgram::~FakeProgram() {
    g_programs.erase(std::find(g_programs.begin(), g_programs.end(), this));
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
    CloseHandle(settled_);
}

void FakeProgram::Settle() {
    PostThreadMessageA(threadId_, kSettleMessage, 0, 0);
    // Destroying a window may send messages to other threads' windows; the
    // caller's must not block them.
    while (MsgWaitForMultipleObjects(1, &settled_, FALSE, INFINITE, QS_SENDMESSAGE) !=
           WAIT_OBJECT_0) {
        MSG message;
        // PeekMessage delivers pending sent messages to their window procedures as a side effect.
        // PM_NOREMOVE leaves posted messages in the queue for the caller's own loop.
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void FakeProgram::Serve() {
    threadId_ = GetCurrentThreadId();
    window_ = CreateProgramWindow();
    running_ = window_ != nullptr;
    SetEvent(ready_);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // The marker belongs to no window, so DispatchMessage would drop it and Settle would wait
        // forever.
        if (message.hwnd == nullptr && message.message == kSettleMessage) {
            SetEvent(settled_);
            continue;
        }
        DispatchMessageA(&message);
    }
    // False once WM_DESTROY has been handled, so the window is not destroyed twice. This has to
    // happen here, as only the creating thread may destroy a window.
    if (running_) {
        DestroyWindow(window_);
    }
}

HWND FakeProgram::CreateProgramWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &FakeProgram::WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = windowClass_.c_str();
    // The class stays registered for the next program of the same kind.
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, windowClass_.c_str(), title_.c_str(), WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT, CW_USEDEFAULT, 200, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), this);
}

void FakeProgram::SettleOwnerOf(HWND window) {
    for (FakeProgram* program : g_programs) {
        if (program->window_ == window) {
            program->Settle();
        }
    }
}

LRESULT CALLBACK FakeProgram::WindowProc(HWND window, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* program = reinterpret_cast<FakeProgram*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Still null for messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO; these get
    // the default handling.
    if (program != nullptr) {
        if (message == program->quitRequestMessage_) {
            return program->OnQuitRequest(window);
        }
        switch (message) {
        case WM_CLOSE:
            return program->OnClose(window);
        case WM_DESTROY:
            return program->OnDestroy();
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT FakeProgram::OnQuitRequest(HWND window) {
    // With quitOnRequest_ 2 the first request makes the count 1 and is ignored, and the second
    // makes it 2 and destroys the window. The count is at least 1 here, so 0 never matches.
    if (++quitRequests_ == quitOnRequest_) {
        DestroyWindow(window);
    }
    return 0;
}

LRESULT FakeProgram::OnClose(HWND window) {
    ++closeRequests_;
    DestroyWindow(window);
    return 0;
}

LRESULT FakeProgram::OnDestroy() {
    // There is no PostQuitMessage: the thread keeps serving after its window is gone, so that
    // Settle still gets its answer.
    running_ = false;
    return 0;
}

}  // namespace kv::test
