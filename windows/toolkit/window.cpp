/*
 * Ties a C++ object to a system window and routes the window's messages to virtual handlers.
 * CreateHandle stores the object in the window's user data and then installs Procedure, which
 * reads it back and calls WndProc. The link is cut from either side: DestroyHandle when the object
 * ends the window, MsgNcDestroy when the system does. Both clear the handle and the user data, so
 * neither side is left pointing at the other.
 */
#include "windows/toolkit/window.h"

#include "base/errors.h"
#include "platform/system_error.h"
#include "windows/toolkit/application.h"

namespace kv::win {

namespace {

constexpr wchar_t kClassName[] = L"KVDecryptWindow";

}  // namespace

const wchar_t* WindowClassName() { return kClassName; }

void RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW info{};
    // Makes repeated calls harmless, as CreateHandle calls this for every window.
    if (GetClassInfoExW(instance, kClassName, &info)) return;
    info.cbSize = sizeof(info);
    info.style = CS_DBLCLKS;
    info.lpfnWndProc = DefWindowProcW;  // replaced per window once its object is known
    // Room for the dialog manager's data: keyboard navigation uses it.
    info.cbWndExtra = DLGWINDOWEXTRA;
    info.hInstance = instance;
    info.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    info.lpszClassName = kClassName;
    if (!RegisterClassExW(&info)) throw CWin32Error(static_cast<int>(GetLastError()));
}

// By now the derived part is gone, so OnDestroying resolves to the base's empty version. A derived
// class that needs its own must call DestroyHandle in its own destructor.
TWindow::~TWindow() { DestroyHandle(); }

TWindow* TWindow::FromHandle(HWND window) {
    // The procedure is compared first because other windows may keep unrelated values in their
    // user data.
    if (!window || GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Procedure)) return nullptr;
    return reinterpret_cast<TWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void TWindow::CreateHandle(DWORD exStyle, DWORD style, const std::wstring& caption, HWND parent, const RECT& frame) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterWindowClass(instance);
    HWND window = CreateWindowExW(exStyle, kClassName, caption.c_str(), style, frame.left, frame.top,
                                  frame.right - frame.left, frame.bottom - frame.top, parent, nullptr, instance, nullptr);
    if (!window) throw CWin32Error(static_cast<int>(GetLastError()));
    handle_ = window;
    // The object is stored before the procedure is switched. Messages sent during CreateWindowExW,
    // WM_CREATE among them, went to DefWindowProcW, so handlers don't see them; set-up work
    // belongs after this call.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

void TWindow::DestroyHandle() {
    if (!handle_) return;
    OnDestroying();
    HWND window = handle_;
    // Unlinking comes before DestroyWindow: the messages it sends then find no object and get
    // default handling, and a nested DestroyHandle returns at once.
    handle_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

LRESULT CALLBACK TWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    // Nothing may unwind through the system's code: a failing handler is
    // shown, and the window goes on.
    try {
        return self->WndProc(message, wParam, lParam);
    } catch (...) {
        TApplication::Get().HandleException();
        return 0;
    }
}

LRESULT TWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT TWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: return MsgCommand(wParam, lParam);
        case WM_CLOSE: return MsgClose(wParam, lParam);
        case WM_PAINT: return MsgPaint(wParam, lParam);
        case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: return MsgControlColor(message, wParam, lParam);
        case DM_GETDEFID: return MsgGetDefId();
        case WM_NCDESTROY: return MsgNcDestroy(wParam, lParam);
        default: return DefaultProc(message, wParam, lParam);
    }
}

LRESULT TWindow::MsgCommand(WPARAM wParam, LPARAM lParam) {
    OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    return 0;
}

LRESULT TWindow::MsgClose(WPARAM wParam, LPARAM lParam) {
    // Otherwise the default handling destroys the window, which comes back through MsgNcDestroy.
    if (OnClose()) return 0;
    return DefaultProc(WM_CLOSE, wParam, lParam);
}

LRESULT TWindow::MsgPaint(WPARAM wParam, LPARAM lParam) {
    if (!PaintsItself()) return DefaultProc(WM_PAINT, wParam, lParam);
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it the system would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(handle_, &paint);
    RECT client;
    GetClientRect(handle_, &client);
    OnPaint(dc, client);
    EndPaint(handle_, &paint);
    return 0;
}

LRESULT TWindow::MsgControlColor(UINT message, WPARAM wParam, LPARAM lParam) {
    HBRUSH brush = OnControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    // The system does not delete a brush returned here, so it stays the handler's to keep alive
    // and free.
    if (brush) return reinterpret_cast<LRESULT>(brush);
    return DefaultProc(message, wParam, lParam);
}

LRESULT TWindow::MsgGetDefId() {
    const int id = DefaultButtonId();
    // The id goes in the low word and the DC_HASDEFID mark in the high word; a plain 0 tells the
    // dialog manager there is no default button.
    return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
}

LRESULT TWindow::MsgNcDestroy(WPARAM wParam, LPARAM lParam) {
    // Reached when the window goes without DestroyHandle, for instance along with its parent;
    // OnDestroying does not run on this path. The handle is copied first because DefaultProc would
    // use the cleared member.
    HWND window = handle_;
    handle_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, WM_NCDESTROY, wParam, lParam);
}

}  // namespace kv::win
