#pragma once
// The base of every window of ours: one registered window class whose window
// procedure hands each message to its own small virtual handler. Controls are
// child windows of the system's classes; forms and drawn pictures derive from
// this class.
#include <windows.h>

#include <string>

namespace kv::win {

class TWindow {
public:
    TWindow() = default;
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    HWND Handle() const { return handle_; }
    // The object behind one of our windows; null for other windows.
    static TWindow* FromHandle(HWND window);

protected:
    // Creates the window; `frame` is the outer rectangle in screen pixels (or
    // in the parent's client area for WS_CHILD).
    void CreateHandle(DWORD exStyle, DWORD style, const std::wstring& caption, HWND parent, const RECT& frame);
    // Destroys the window; OnDestroying runs first while it still exists.
    void DestroyHandle();
    virtual void OnDestroying() {}

    // Dispatches to the handlers below; unhandled messages go to DefaultProc.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

    virtual void OnCommand(int /*id*/, int /*code*/, HWND /*control*/) {}
    // true: the close is handled here (the window stays).
    virtual bool OnClose() { return false; }
    virtual void OnTimer(UINT_PTR /*id*/) {}
    virtual void OnPaint(HDC /*dc*/, const RECT& /*client*/) {}
    virtual bool PaintsItself() const { return false; }
    // A colour for a static or read-only control; null: the system's.
    virtual HBRUSH OnControlColor(HDC /*dc*/, HWND /*control*/) { return nullptr; }
    // The default button's id for the keyboard's Enter; 0 for none.
    virtual int DefaultButtonId() const { return 0; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgCommand(WPARAM wParam, LPARAM lParam);
    LRESULT MsgClose(WPARAM wParam, LPARAM lParam);
    LRESULT MsgPaint(WPARAM wParam, LPARAM lParam);
    LRESULT MsgControlColor(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT MsgGetDefId();
    LRESULT MsgNcDestroy(WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
};

// The class name of our windows.
const wchar_t* WindowClassName();
// Registers the class once per process.
void RegisterWindowClass(HINSTANCE instance);

}  // namespace kv::win
