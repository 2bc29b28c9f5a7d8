/*
 * Shows a long text from the program's resources in a window the user can resize. The constructor
 * loads the text first, then restyles, sizes and clips the window to the monitor, and only then
 * creates the memo to fill what is left. From there on WndProc keeps the memo as large as the
 * client area, and OnControlColor gives it the menu colours.
 */
#include "windows/forms/eula_form.h"

#include <algorithm>

#include "base/errors.h"
#include "platform/system_error.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/controls.h"
#include "windows/toolkit/global.h"
#include "windows/toolkit/win_text.h"
#include "windows/toolkit/window_placement.h"

namespace kv::win {

namespace {

enum : int { kMemo = 901 };

}  // namespace

std::string LoadRawResource(const wchar_t* name) {
    HMODULE module = TApplication::Get().Instance() ? TApplication::Get().Instance() : GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
    // Each step passes a null on to the next, so a failure at any of them ends in the one throw
    // below. The data has no closing zero, so the string takes its length from SizeofResource.
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) throw CRuntimeError("Resource " + WideToAnsi(name) + " not found");
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

TFormEULA::TFormEULA(HWND owner) : TTBForm(owner) {
    const std::string text = LoadRawResource(CustomGlobal() && CustomGlobal()->Spanish ? L"EULA_SPANISH" : L"EULA_ENGLISH");
    SetCaption(ResText(IDS_EULA_CAPTION) + L" - " + TApplication::Get().Title());
    // Sizeable, with the system menu and a maximise box only.
    SetWindowLongPtrW(Handle(), GWL_STYLE, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX);
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, WS_EX_CONTROLPARENT);
    // A changed style reaches the frame only with SWP_FRAMECHANGED. It comes before SetClientSize
    // because the outer size depends on the frame.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetClientSize(684, 331);
    FitInsideWorkArea(owner);
    RECT client{};
    GetClientRect(Handle(), &client);
    memo_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY,
                            0, 0, client.right, client.bottom, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMemo)),
                            TApplication::Get().Instance(), nullptr);
    SendMessageW(memo_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    // Zero asks for the largest limit the control supports, not for an empty text.
    SendMessageW(memo_, EM_SETLIMITTEXT, 0, 0);
    SetControlText(memo_, AnsiToWide(text));
    SetActiveControl(memo_);
    HTCenterForm(Handle(), owner);
}

// At a high DPI the designed size can exceed a small screen: the window then
// takes the work area's size (it is sizeable, and its text scrolls).
void TFormEULA::FitInsideWorkArea(HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // Without an owner the window's own monitor counts. If the query fails, the designed size
    // stays.
    if (!GetMonitorInfoW(MonitorFromWindow(owner ? owner : Handle(), MONITOR_DEFAULTTONEAREST), &monitor)) return;
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    const int width = std::min<int>(frame.right - frame.left, monitor.rcWork.right - monitor.rcWork.left);
    const int height = std::min<int>(frame.bottom - frame.top, monitor.rcWork.bottom - monitor.rcWork.top);
    SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TFormEULA::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Sizing messages arrive before the memo exists, while the constructor sets the window's size;
    // the null check skips those.
    if (message == WM_SIZE && memo_) MoveWindow(memo_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return TTBForm::WndProc(message, wParam, lParam);
}

HBRUSH TFormEULA::OnControlColor(HDC dc, HWND control) {
    if (control != memo_) return TTBForm::OnControlColor(dc, control);
    ::SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, GetSysColor(COLOR_MENU));
    // A system brush belongs to Windows, so nobody has to delete it.
    return GetSysColorBrush(COLOR_MENU);
}

}  // namespace kv::win
